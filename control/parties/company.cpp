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
  // Columns in the order the library's full read asks for them, so that
  // ReadRows hands a listed row over in one copy.
  static const ClassDef def(outline, {
                                         data(c::Id, "id", Key::FromSequence),
                                         data(c::PubId, "pub_id", Key::DatabaseId),
                                         data(c::Name, "name"),
                                         data(c::Location, "location"),
                                         data(c::Addr1, "addr1"),
                                         data(c::Addr2, "addr2"),
                                         data(c::City, "city"),
                                         data(c::State, "state"),
                                         data(c::Zip, "zip"),
                                         data(c::Country, "country"),
                                         data(c::Phone, "phone"),
                                         data(c::Fax, "fax"),
                                         caseless(c::Type, "type", "type_folded"),
                                         data(c::Category, "category"),
                                         data(c::Number, "number"),
                                         custom(c::HasDependents, &has_dependents),
                                         custom(c::Replace, &replace_references),
                                     });
  return def;
}

}  // namespace zurav::control
