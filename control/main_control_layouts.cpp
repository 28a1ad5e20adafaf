// The main control's writers of layouts and of the designs placed in them.
#include "classes.h"

namespace zurav::control {

std::vector<Member> main_control_layout_members() { return {}; }

}  // namespace zurav::control
