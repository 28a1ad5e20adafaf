// Registration of every class of the control in the automation registry.
#pragma once

#include <vector>

namespace zurav::control {

class ClassDef;

// True when every class was registered.
bool register_classes();

// Every class of the control, in registration order.
std::vector<const ClassDef*> all_classes();

}  // namespace zurav::control
