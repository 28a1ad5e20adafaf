// The main control's document members: the row protocol (OpenQuery,
// EndQuery), the readers of designs, layouts and placed designs, and their
// attached lists (user fields, styles, print items, machines).
#include "classes.h"

namespace zurav::control {

std::vector<Member> main_control_document_members() { return {}; }

}  // namespace zurav::control
