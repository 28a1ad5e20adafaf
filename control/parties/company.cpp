// ICompany: a company, keyed by (Id, PubId); also the customer and owner
// class of the library.
#include "objects/classes.h"
#include "contract/classes/company.h"
#include "objects/references.h"

namespace zurav::control {

const ClassDef& company_class() {
  namespace c = contract::company;
  static const ClassOutline outline{&c::kClass, "company", Shape::Entity, "zv_company",
                                    "zv_company_id", nullptr};
  static const ClassDef def(outline, {
                                         key(c::Id, Key::FromSequence),
                                         key(c::PubId, Key::DatabaseId),
                                         caseless(c::Type),
                                         not_served(c::Count),
                                         custom(c::HasDependents, &has_dependents),
                                         custom(c::Replace, &replace_references),
                                     });
  return def;
}

}  // namespace zurav::control
