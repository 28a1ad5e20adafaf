// ISearchCondition: one condition of a search filter, a value object whose
// members are all put. The filter compiler reads what was put through
// read_condition.
#include <cstdint>

#include "objects/classes.h"
#include "contract/classes/search_condition.h"
#include "objects/object.h"
#include "search/search_filter.h"

namespace zurav::control {
namespace {

namespace c = contract::search_condition;

// Parameter(index, value): index 1 is param1, an int32. Any other index is
// DISP_E_BADINDEX; a value that does not convert to int32 is a type mismatch
// (an out-of-range number an overflow).
HRESULT put_parameter(Object& self, Call& call) {
  if (call.count() != 2) return DISP_E_BADPARAMCOUNT;
  // Arguments in their natural order: the index, then the value.
  int32_t index = 0;
  if (HRESULT hr = arg_i4(call, 0, &index); FAILED(hr)) return hr;
  if (index != 1) return DISP_E_BADINDEX;
  int32_t value = 0;
  if (HRESULT hr = arg_i4(call, 1, &value); FAILED(hr)) return hr;
  self.kept() = value;
  return S_OK;
}

}  // namespace

const ClassDef& search_condition_class() {
  static const ClassOutline outline{&c::kClass, "search condition", Shape::Entity,
                                    nullptr,    nullptr,            nullptr};
  static const ClassDef def(outline, {
                                         custom(c::Parameter, &put_parameter),
                                     });
  return def;
}

bool read_condition(IDispatch* object, ConditionValues* out) {
  Object* condition = dynamic_cast<Object*>(object);
  if (condition == nullptr || &condition->def() != &search_condition_class()) return false;
  ConditionValues v;
  // Members never put keep the defaults of a condition: category 3,
  // property 1, operator 1, connector 1, param1 0.
  auto number = [&](const MemberDesc& m, int32_t* target) {
    const Cell& cell = condition->cell_by_id(m.id);
    if (cell.put) *target = static_cast<int32_t>(cell.number);
  };
  number(c::Category, &v.category);
  number(c::Property, &v.property);
  number(c::Operator, &v.op);
  number(c::Connector, &v.connector);
  if (const int32_t* param1 = std::any_cast<int32_t>(&condition->kept())) v.param1 = *param1;
  const Cell& value = condition->cell_by_id(c::Value.id);
  v.value_put = value.put;
  v.value = value.text;
  v.search_type = condition->cell_by_id(c::SearchType.id).text;
  *out = std::move(v);
  return true;
}

}  // namespace zurav::control
