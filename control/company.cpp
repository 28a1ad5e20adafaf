// ICompany: a company, keyed by (Id, PubId); also the customer and owner
// class of the library.
#include "classes.h"
#include "references.h"

namespace zurav::control {

// Builds the company's table once, on the first call, and returns the same object from then on;
// C++ runs that construction a single time even when threads arrive together. The caller puts
// neither key column for an insert: id comes from the sequence named in the outline and pub_id
// from the site's database id.
const ClassDef& company_class() {
  // The sequence name serves Id, which is marked Key::FromSequence below. The closing null means
  // that Execute has no actions of the class's own beyond 1 to 4.
  static const ClassOutline outline{"{7AA92644-2F3F-4F34-8BF7-5194E500BA18}", "ICompany", "company",
                              Shape::Entity, "zv_company", "zv_company_id", nullptr};
  // Cells are numbered in table order, so Id is cell 0 and PubId cell 1 although their dispatch
  // ids are 2 and 1. Replace has 2 as both minimum and maximum: two arguments, as many as the key
  // has columns.
  static const ClassDef def(
      outline, {
                // id  name        type        column      capacity key
                data(2, "Id", Type::I4, "id", 0, Key::FromSequence),
                data(1, "PubId", Type::I4, "pub_id", 0, Key::DatabaseId),
                data(3, "Number", Type::Text, "number", 50),
                data(4, "Name", Type::Text, "name", 50),
                data(5, "Location", Type::Text, "location", 50),
                data(6, "Addr1", Type::Text, "addr1", 50),
                data(7, "Addr2", Type::Text, "addr2", 50),
                data(8, "City", Type::Text, "city", 30),
                data(9, "State", Type::Text, "state", 20),
                data(10, "Zip", Type::Text, "zip", 14),
                data(11, "Country", Type::Text, "country", 20),
                data(12, "Phone", Type::Text, "phone", 20),
                data(13, "Fax", Type::Text, "fax", 20),
                data(14, "Category", Type::I2, "category"),
                data(15, "Type", Type::Text, "type", 40),
                action(17, "Execute", Role::Execute),
                action(18, "ErrorText", Role::ErrorText),
                action(19, "Reset", Role::Reset),
                action(20, "Next", Role::Next),
                login(23),
                custom(26, "HasDependents", Kind::Method, Type::I4, &has_dependents),
                custom(27, "Replace", Kind::Method, Type::I2, &replace_references, 2, 2),
                connection(kConnectionDispid),
            });
  return def;
}

}  // namespace zurav::control
