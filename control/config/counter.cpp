// ICounter: a named running number, keyed by ID from its sequence. Autonumber
// rules draw on it (autonumber.cpp advances it).
#include "contract/classes/counter.h"

#include "objects/classes.h"

namespace zurav::control {

const ClassDef& counter_class() {
  namespace c = contract::counter;
  static const ClassOutline outline{&c::kClass, "counter", Shape::Entity, "zv_counter",
                                    "zv_counter_id", nullptr};
  static const ClassDef def(outline, {
                                         key(c::Id, Key::FromSequence),
                                     });
  return def;
}

}  // namespace zurav::control
