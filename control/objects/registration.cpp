// The list of the control's classes and their registration; the testing
// entries that act on the whole control.
#include "objects/registration.h"

#include "objects/classes.h"
#include "objects/object.h"
#include "site/site.h"
#include "testing/testing.h"

namespace zurav::control {
namespace {

struct Registered {
  const ClassDef& (*def)();
  automation::ClassFactory factory;
};

// Every class of the control. A family of records adds its classes here.
const Registered kClasses[] = {
    {&main_control_class, &factory<main_control_class>},
    {&login_class, &factory<login_class>},
    {&connection_class, &factory<connection_class>},
    {&company_class, &factory<company_class>},
    {&company_type_class, &factory<company_type_class>},
    {&person_class, &factory<person_class>},
    {&board_class, &factory<board_class>},
    {&flute_class, &factory<flute_class>},
    {&medium_class, &factory<medium_class>},
    {&board_folder_class, &factory<board_folder_class>},
    {&board_hierarchy_class, &factory<board_hierarchy_class>},
    {&server_class, &factory<server_class>},
    {&resource_class, &factory<resource_class>},
    {&counter_class, &factory<counter_class>},
    {&autonumber_class, &factory<autonumber_class>},
    {&user_fields_class, &factory<user_fields_class>},
    {&unit_type_class, &factory<unit_type_class>},
    {&pred_user_fields_class, &factory<pred_user_fields_class>},
    {&pred_user_field_value_class, &factory<pred_user_field_value_class>},
    {&hier_style_class, &factory<hier_style_class>},
    {&design_class, &factory<design_class>},
    {&design_user_field_class, &factory<design_user_field_class>},
    {&design_style_class, &factory<design_style_class>},
    {&design_print_item_class, &factory<design_print_item_class>},
    {&thumbnail_class, &factory<thumbnail_class>},
    {&blob_class, &factory<blob_class>},
    {&layout_class, &factory<layout_class>},
    {&layout_design_class, &factory<layout_design_class>},
    {&layout_design_style_class, &factory<layout_design_style_class>},
    {&search_condition_class, &factory<search_condition_class>},
};

}  // namespace

bool register_classes() {
  bool all = true;
  for (const Registered& c : kClasses) all &= automation::register_class(c.def().clsid(), c.factory);
  return all;
}

std::vector<const ClassDef*> all_classes() {
  std::vector<const ClassDef*> list;
  for (const Registered& c : kClasses) list.push_back(&c.def());
  return list;
}

namespace testing {

void register_classes() { control::register_classes(); }

void reset_site() { Site::instance().reset(); }

void create_site() {
  Site::instance().create();
  Site::instance().close();
}

}  // namespace testing
}  // namespace zurav::control
