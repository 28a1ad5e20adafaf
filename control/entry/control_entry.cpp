// The entry of libzurav-control.so: the automation registry calls it once
// after loading the library, and it registers every class of the control.
#include "registration.h"

extern "C" __attribute__((visibility("default"))) int zurav_control_register() {
  return zurav::control::register_classes() ? 0 : 1;
}
