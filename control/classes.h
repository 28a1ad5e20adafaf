// The classes of the control. Each returns its class table; registration
// (registration.cpp) walks the list of all of them.
#pragma once

#include "class_def.h"

namespace zurav::control {

const ClassDef& main_control_class();
const ClassDef& login_class();
const ClassDef& connection_class();
const ClassDef& company_class();
const ClassDef& company_type_class();
const ClassDef& person_class();
const ClassDef& board_class();
const ClassDef& flute_class();
const ClassDef& medium_class();
const ClassDef& board_folder_class();
const ClassDef& board_hierarchy_class();

}  // namespace zurav::control
