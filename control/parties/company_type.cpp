// ICompanyType: a company type, keyed by its code (compared without regard
// to case, by its stored fold).
#include "objects/classes.h"
#include "contract/classes/company_type.h"
#include "objects/references.h"

namespace zurav::control {

const ClassDef& company_type_class() {
  namespace c = contract::company_type;
  static const ClassOutline outline{&c::kClass, "company type", Shape::Entity, "zv_company_type",
                                    nullptr, nullptr};
  static const ClassDef def(outline, {
                                         caseless(c::Code, Key::GivenCaseless),
                                         custom(c::HasDependents, &has_dependents),
                                         custom(c::Replace, &replace_references),
                                     });
  return def;
}

}  // namespace zurav::control
