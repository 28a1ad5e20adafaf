// The search filter: a safe array of ISearchCondition objects of the
// database control, one per condition of the expanded list.
#include "projects/search_filter.h"

#include <exception>
#include <string>

#include "automation/driver.h"
#include "contract/classes/search_condition.h"
#include "text/text.h"
#include "zurav/search.h"

namespace zurav::projects {
namespace {

namespace sc = contract::search_condition;

const FilterArrayFunctions kPlatformArrays{&SafeArrayCreateVector, &SafeArrayPutElement};
FilterArrayFunctions g_arrays = kPlatformArrays;

// A safe array that destroys itself (and releases its objects) unless handed on.
struct ArrayGuard {
  SAFEARRAY* array = nullptr;
  ~ArrayGuard() {
    if (array != nullptr) SafeArrayDestroy(array);
  }
  SAFEARRAY* release() {
    SAFEARRAY* a = array;
    array = nullptr;
    return a;
  }
};

bool decodes(const std::string& s) { return text::find_undecodable(s) == std::string::npos; }

// The texts a condition puts: its value (when it has exactly one) and its
// search type. Checked for the whole list before the first object is made.
bool texts_decode(DBSearchParam* p) {
  const std::vector<std::string>& values = *p->GetValueArray();
  if (values.size() == 1 && !decodes(values[0])) return false;
  return decodes(p->GetSearchType());
}

// Puts the members of one condition, in the order Category, Property,
// Operator, Value, Parameter, Connector, SearchType.
void put_condition(automation::Driver& object, DBSearchParam* p) {
  object.put_i4(sc::Category.id, p->GetCategory());
  object.put_i4(sc::Property.id, p->GetProperty());
  object.put_i4(sc::Operator.id, p->GetOperator());
  const std::vector<std::string>& values = *p->GetValueArray();
  if (values.size() == 1) object.put_text(sc::Value.id, values[0].c_str());
  automation::Args parameter;
  parameter.i4(1).i4(p->GetParam1());  // Parameter(1) = param1
  object.invoke(sc::Parameter.id, DISPATCH_PROPERTYPUT, parameter, nullptr);
  object.put_i4(sc::Connector.id, p->GetConnector());
  const std::string searchType = p->GetSearchType();
  object.put_text(sc::SearchType.id, searchType.c_str());
}

SAFEARRAY* build_filter(DBSearchParams& expanded) {
  const int count = expanded.GetCount();
  for (int i = 0; i < count; ++i) {
    if (!texts_decode(expanded.ElementAt(i))) return nullptr;
  }
  ArrayGuard guard;
  guard.array = g_arrays.create(VT_DISPATCH, 0, static_cast<uint32_t>(count));
  if (guard.array == nullptr) return nullptr;
  guard.array->fFeatures |= FADF_FIXEDSIZE;
  for (int i = 0; i < count; ++i) {
    IDispatch* made = nullptr;
    if (FAILED(automation::create_object(sc::kClass.clsid, &made)) || made == nullptr) {
      return nullptr;
    }
    // The array takes a reference of its own; this one goes with `condition`.
    automation::Ref condition = automation::Ref::adopt(made);
    automation::Driver object(made, sc::kClass.clsid);
    put_condition(object, expanded.ElementAt(i));
    const int32_t index = i;
    if (FAILED(g_arrays.put(guard.array, &index, made))) return nullptr;
  }
  return guard.release();
}

}  // namespace

namespace testing {
void set_array_functions(const FilterArrayFunctions& functions) { g_arrays = functions; }
void restore_array_functions() { g_arrays = kPlatformArrays; }
}  // namespace testing

}  // namespace zurav::projects

SAFEARRAY* DBSearchParams::CreateSearchFilterSafeArray() {
  if (GetCount() == 0) return nullptr;
  try {
    DBSearchParams expanded;
    expanded.Copy(this);
    expanded.ExpandForDB();
    return zurav::projects::build_filter(expanded);
  } catch (const CDispatchException&) {
    throw;  // the automation layer's own failure goes to the host
  } catch (const std::exception&) {
    return nullptr;  // a list that cannot be expanded, or no memory
  }
}
