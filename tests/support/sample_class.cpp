// ISample in the control and its table and record.
#include "support/sample_class.h"

#include <string>

#include "control/objects/class_def.h"
#include "control/objects/object.h"
#include "control/site/site.h"

namespace zurav::testing::sample {
namespace {

using namespace zurav::control;

HRESULT echo(Object&, Call& call) {
  result_i4(call, 7);
  return S_OK;
}

const ClassDef& sample_class() {
  static const ClassOutline outline{&m::kClass, "sample", Shape::Entity, "zv_sample", nullptr,
                                    nullptr};
  static const ClassDef def(outline, {
                                         key(m::Id, Key::Given),
                                         custom(m::Echo, &echo),
                                     });
  return def;
}

}  // namespace

void register_class() {
  automation::register_class(m::kClass.clsid, &factory<sample_class>);
}

void create_table() {
  store::Connection& c = Site::instance().connection();
  c.exec("CREATE TABLE zv_sample (id INTEGER PRIMARY KEY, small INTEGER NOT NULL, "
         "flag INTEGER NOT NULL, ratio " + c.dialect().column_type(store::ColumnType::Double) +
         " NOT NULL, label TEXT NOT NULL, count INTEGER, note TEXT NOT NULL)");
}

}  // namespace zurav::testing::sample
