// IPredUserFields.Values: reading the value objects of a put array, and
// answering a set's values as new value objects.
#include "config/pred_values.h"

#include <new>

#include "objects/classes.h"
#include "objects/element_objects.h"
#include "objects/object_array.h"
#include "contract/classes/pred_user_field_value.h"
#include "contract/classes/pred_user_fields.h"
#include "site/status.h"
#include "text/utf.h"

namespace zurav::control {
namespace {

namespace v = contract::pred_user_field_value;

// A failed ID read skips the text, and the first failing result is the one returned; out may then
// be partly filled.
HRESULT read_value(IDispatch* object, PredValue* out) {
  HRESULT hr = read_number(object, v::Id.id, &out->id);
  if (SUCCEEDED(hr)) hr = read_text(object, v::Value.id, &out->text);
  return hr;
}

HRESULT put_values(Object& self, Call& call) {
  if (call.count() != 1) return DISP_E_BADPARAMCOUNT;
  std::vector<PredValue> values;
  // The objects are read into a local vector, so a put that fails part way returns before kept()
  // changes and the earlier put stands.
  if (HRESULT hr = read_objects(call.arg(0), &read_value, &values); FAILED(hr)) return hr;
  // An empty vector is kept as a put as well: kept_values then answers non-null, and a get gives
  // an empty array instead of the stored values.
  self.kept() = std::move(values);
  return S_OK;
}

// The stored values of set `set`, in order.
std::vector<PredValue> stored_values(store::Connection& connection, int64_t set) {
  std::vector<PredValue> values;
  store::StatementLease read =
      connection.prepare("SELECT id, value FROM zv_pred_value WHERE set_id = ? ORDER BY id");
  read->bind_int(1, set);
  while (read->step()) values.push_back(PredValue{read->column_int(0), read->column_text(1)});
  return values;
}

// A new array of new value objects.
SAFEARRAY* value_objects(const std::vector<PredValue>& values) {
  return new_object_array(pred_user_field_value_class(), values.size(),
                          [&](Object& object, std::size_t i) {
                            object.cell_by_id(v::Id.id).number = values[i].id;
                            object.cell_by_id(v::Value.id).text = values[i].text;
                          });
}

HRESULT get_values(Object& self, Call& call) {
  self.error_text().clear();
  std::vector<PredValue> values;
  // Values that were put win over the stored ones and need neither a login nor the store.
  if (const std::vector<PredValue>* put = kept_values(self)) {
    values = *put;
  } else {
    if (!self.logged_in()) {
      // The status from fail is dropped: the caller sees S_OK with no result and finds the reason
      // in ErrorText.
      self.fail(status::kFailure, "not logged in");
      return S_OK;  // VT_EMPTY
    }
    const int64_t set = self.cell_by_id(contract::pred_user_fields::Id.id).number;
    const int16_t s = self.guarded([&](store::Connection& connection) -> int16_t {
      values = stored_values(connection, set);
      return status::kOk;
    });
    // A store failure ends like a missing login: S_OK, no array.
    if (s != status::kOk) return S_OK;
  }
  SAFEARRAY* array = value_objects(values);
  if (array == nullptr) return E_OUTOFMEMORY;
result_array(call, VT_DISPATCH, array);
  return S_OK;
}

}  // namespace

const std::vector<PredValue>* kept_values(Object& self) {
  // The pointer form of any_cast gives null instead of throwing when no such vector is held. The
  // result points into kept(), so the next put invalidates it.
  return std::any_cast<std::vector<PredValue>>(&self.kept());
}

int16_t check_values(Object& self, const std::vector<PredValue>& values) {
  // Checking stops at the first bad value, so ErrorText describes that one alone.
  for (const PredValue& value : values) {
    const std::string problem = text_problem("a value", value.text, v::Value.capacity);
    if (!problem.empty()) return self.fail(status::kFailure, problem);
  }
  return status::kOk;
}

HRESULT set_values(Object& self, Call& call) {
  if ((call.flags & DISPATCH_PROPERTYPUT) != 0) return put_values(self, call);
  if (call.count() != 0) return DISP_E_BADPARAMCOUNT;
  return get_values(self, call);
}

}  // namespace zurav::control
