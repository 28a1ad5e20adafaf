// Registration of every class of the control in the automation registry.
#pragma once

namespace zurav::control {

// True when every class was registered.
bool register_classes();

}  // namespace zurav::control
