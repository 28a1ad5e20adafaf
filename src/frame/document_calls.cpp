#include "frame/document_calls.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "frame/module.h"
#include "frame/operation.h"
#include "text/text.h"

namespace zurav::frame::documents {

int status_of_current_exception() noexcept {
  try {
    throw;
  } catch (const CDispatchException& e) {
    return e.code() == E_INVALIDARG ? CODE_BAD_ARGUMENT : STATUS_FAILED;
  } catch (...) {
    return STATUS_FAILED;
  }
}

std::string OutText::text() const {
  return std::string(text::trim(automation::from_bstr(value_)));
}

void OutText::copy_to(char* field, std::size_t capacity) const {
  text::trimmed_copy(field, capacity, automation::from_bstr(value_));
}

Query::Query(CVorbinCADdb& control, const char* name) : control_(control) {
  automation::Args args;
  args.out_text(&key_).text(name);
  try {
    status_ = control_.call_status(contract::main_control::OpenQuery.id, args);
  } catch (...) {
    SysFreeString(key_);
    throw;
  }
}

Query::~Query() {
  release_key_copy();
  SysFreeString(key_);
}

void Query::add_key(automation::Args& args) {
  passed_ = key_;
  args.out_text(&passed_);
}

void Query::release_key_copy() {
  // The control may write a string of its own over the key it was given;
  // that one is the caller's to free, the key stays for the next row.
  if (passed_ != key_) SysFreeString(passed_);
  passed_ = key_;
}

void Query::end() {
  automation::Args none;
  control_.call_status(contract::main_control::EndQuery.id, none);
}

int32_t null_preset() { return null_integer_value(); }

int32_t stored_integer(int32_t delivered) {
  return delivered == null_integer_value() ? 0 : delivered;
}

std::string date_text_of(double automation_date) {
  if (automation_date == 0.0 || !std::isfinite(automation_date)) return std::string();
  // Days since 30 December 1899 to a civil date (proleptic Gregorian).
  const double whole = std::floor(automation_date);
  if (std::fabs(whole) > 3.0e6) return std::string();
  long long z = static_cast<long long>(whole) - 25569 + 719468;  // days since 0000-03-01
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  char out[64];
  std::snprintf(out, sizeof out, "%lld-%lld-%lld", y, m, d);
  return out;
}

std::string date_text(const VARIANT& value) {
  const VARIANT& v = (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal != nullptr) ? *value.pvarVal : value;
  switch (v.vt) {
    case VT_BSTR:
      return std::string(text::trim(automation::from_bstr(v.bstrVal)));
    case VT_DATE:
      return date_text_of(v.date);
    case VT_R8:
      return date_text_of(v.dblVal);
    default:
      return std::string();
  }
}

CVorbinCADdb* control() { return main_control(); }

}  // namespace zurav::frame::documents
