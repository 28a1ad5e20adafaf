// The classes of the control. Each returns its class table; registration
// (registration.cpp) walks the list of all of them.
#pragma once

#include "objects/class_def.h"

namespace zurav::control {

const ClassDef& main_control_class();
// The main control's document members, by the files that serve them: the
// row protocol, the readers and the attached lists of documents; and the
// writers of layouts and their placed designs.
std::vector<Member> main_control_document_members();
std::vector<Member> main_control_layout_members();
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
const ClassDef& server_class();
const ClassDef& resource_class();
const ClassDef& counter_class();
const ClassDef& autonumber_class();
const ClassDef& user_fields_class();
const ClassDef& unit_type_class();
const ClassDef& pred_user_fields_class();
const ClassDef& pred_user_field_value_class();
const ClassDef& hier_style_class();
const ClassDef& design_class();
const ClassDef& design_user_field_class();
const ClassDef& design_style_class();
const ClassDef& design_print_item_class();
const ClassDef& thumbnail_class();
const ClassDef& blob_class();
const ClassDef& layout_class();
const ClassDef& layout_design_class();
const ClassDef& layout_design_style_class();
const ClassDef& search_condition_class();

class Object;
// A unit-type object with the unit type `id` as its current row, carrying
// `from`'s Login and Connection, owned by the caller; null when it is not
// stored (unit_type.cpp).
Object* unit_type_object(Object& from, store::Connection& connection, int64_t id);
// An ILayout object with the stored layout `layout_id` as its current row,
// carrying `from`'s Login and Connection, owned by the caller; null when it
// is not stored (layout.cpp).
Object* layout_object(Object& from, store::Connection& connection, int64_t layout_id);

}  // namespace zurav::control
