// ICompanyType: a company type, keyed by its code (compared without regard
// to case).
#include "classes.h"
#include "references.h"

namespace zurav::control {

// Builds the table for company types on the first call and returns that one object afterwards. No
// sequence is named because the key, Code, is put by the caller; with Key::GivenCaseless, "Abc"
// and "ABC" are the same key.
const ClassDef& company_type_class() {
  static const ClassOutline outline{"{7A1C403F-ED4E-4DE2-A450-8860588782F9}", "ICompanyType",
                              "company type", Shape::Entity, "zv_company_type", nullptr, nullptr};
  // Replace takes exactly one argument here, matching the single key column, where the two-column
  // company key takes two.
  static const ClassDef def(
      outline, {
                action(1, "Execute", Role::Execute),
                action(2, "ErrorText", Role::ErrorText),
                action(3, "Reset", Role::Reset),
                action(4, "Next", Role::Next),
                login(7),
                data(9, "Code", Type::Text, "code", 20, Key::GivenCaseless),
                data(10, "Description", Type::Text, "description", 40),
                custom(11, "HasDependents", Kind::Method, Type::I4, &has_dependents),
                custom(12, "Replace", Kind::Method, Type::I2, &replace_references, 1, 1),
                connection(kConnectionDispid),
            });
  return def;
}

}  // namespace zurav::control
