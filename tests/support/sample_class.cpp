// ISample in the control and its table and record.
#include "support/sample_class.h"

#include <cstring>

#include "class_def.h"
#include "object.h"
#include "site.h"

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
                                         data(m::Id, "id", Key::Given),
                                         data(m::Small, "small"),
                                         data(m::Flag, "flag"),
                                         data(m::Ratio, "ratio"),
                                         data(m::Label, "label"),
                                         data(m::Count, "count"),
                                         data(m::Note, "note"),
                                         custom(m::Echo, &echo),
                                         action(m::Execute, Role::Execute),
                                         action(m::ErrorText, Role::ErrorText),
                                         action(m::Reset, Role::Reset),
                                         action(m::Next, Role::Next),
                                         login(m::Login),
                                         connection(m::Connection),
                                     });
  return def;
}

using frame::FieldKind;
using frame::Unit;
constexpr frame::FieldMap kReadSteps[] = {
    ZURAV_FIELD(Record, id, m::Id, FieldKind::Int32),
    ZURAV_FIELD(Record, small_wide, m::Small, FieldKind::Int16),
    ZURAV_FIELD(Record, small, m::Small, FieldKind::Short),
    ZURAV_FIELD(Record, flag, m::Flag, FieldKind::Bool),
    ZURAV_FIELD_UNIT(Record, ratio, m::Ratio, FieldKind::Double, Unit::Length),
    ZURAV_FIELD_UNIT(Record, ratio_single, m::Ratio, FieldKind::Float, Unit::LengthSingle),
    ZURAV_FIELD(Record, label, m::Label, FieldKind::Text),
    ZURAV_FIELD(Record, note, m::Note, FieldKind::TextUntrimmed),
    ZURAV_FIELD(Record, count, m::Count, FieldKind::Int32),
    ZURAV_FIELD(Record, echo, m::Echo, FieldKind::Int32),
};
constexpr frame::FieldMap kWriteSteps[] = {
    ZURAV_FIELD(Record, id, m::Id, FieldKind::Int32),
    ZURAV_FIELD(Record, small, m::Small, FieldKind::Short),
    ZURAV_FIELD(Record, flag, m::Flag, FieldKind::Bool),
    ZURAV_FIELD(Record, ratio, m::Ratio, FieldKind::Double),
    ZURAV_FIELD(Record, label, m::Label, FieldKind::TextUntrimmed),
    ZURAV_FIELD(Record, count, m::Count, FieldKind::Int32),
    ZURAV_FIELD(Record, note, m::Note, FieldKind::TextUntrimmed),
};

}  // namespace

const frame::Sequence kRead = frame::sequence(kReadSteps);
const frame::Sequence kWrite = frame::sequence(kWriteSteps);

void register_class() {
  automation::register_class(m::kClass.clsid, &factory<sample_class>);
}

void create_table() {
  store::Connection& c = Site::instance().connection();
  const bool pg = std::strcmp(c.dialect().name(), "postgresql") == 0;
  c.exec(std::string("CREATE TABLE zv_sample (id INTEGER PRIMARY KEY, small INTEGER NOT NULL, "
                     "flag INTEGER NOT NULL, ratio ") +
         (pg ? "DOUBLE PRECISION" : "REAL") +
         " NOT NULL, label TEXT NOT NULL, count INTEGER, note TEXT NOT NULL)");
}

}  // namespace zurav::testing::sample
