// IFlute: a flute (the profile of a corrugation), keyed by Id from its
// sequence. Its code is kept to 4 characters (the capacity of its
// description); a medium uses a flute (HasDependents).
#include "contract/classes/flute.h"

#include "objects/classes.h"
#include "objects/references.h"
#include "objects/rows.h"
#include "catalogue/table_file.h"

namespace zurav::control {
namespace {

int16_t flute_actions(Object& self, store::Connection& connection, int16_t action) {
  return table_file_action(self, connection, action, contract::flute::XmlFilePath.id,
                           &select_all_rows);
}

}  // namespace

const ClassDef& flute_class() {
  namespace c = contract::flute;
  static const ClassOutline outline{&c::kClass, "flute",       Shape::Entity,
                                    "zv_flute", "zv_flute_id", &flute_actions};
  static const ClassDef def(outline, {
                                         key(c::Id, Key::FromSequence),
                                         kept(c::XmlFilePath),
                                         custom(c::HasDependents, &has_dependents),
                                     });
  return def;
}

}  // namespace zurav::control
