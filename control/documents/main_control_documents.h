// The files that serve the main control's document members, each answering
// its rows of the main control's table (main_control_documents.cpp gathers
// them).
#pragma once

#include <vector>

#include "objects/class_def.h"

namespace zurav::control {

// OpenQuery, EndQuery and the readers of the row protocol (document_readers.cpp).
std::vector<Member> document_reader_members();
// The writers of the attached lists: user fields, styles, print items (document_lists.cpp).
std::vector<Member> document_list_members();
// The machines of layouts (machines.cpp).
std::vector<Member> machine_members();
// DeleteDesign and GetAutoNumFile (document_actions.cpp).
std::vector<Member> document_action_members();

}  // namespace zurav::control
