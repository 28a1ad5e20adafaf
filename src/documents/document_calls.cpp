#include "documents/document_calls.h"

#include <algorithm>
#include <string_view>


#include "util/automation_date.h"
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
  // An ASCII text is the same in every code page: a short one is copied
  // through a buffer on the stack, without a conversion or an allocation.
  const std::u16string_view wide(value_ == nullptr ? u"" : value_, SysStringLen(value_));
  char narrow[512];
  if (wide.size() <= sizeof narrow &&
      std::all_of(wide.begin(), wide.end(), [](char16_t c) { return c < 0x80; })) {
    std::copy(wide.begin(), wide.end(), narrow);
    text::trimmed_copy(field, capacity, std::string_view(narrow, wide.size()));
    return;
  }
  text::trimmed_copy(field, capacity, automation::from_bstr(value_));
}

Query::Query(CVorbinCADdb& control, const char* name) : control_(control) {
  MethodArgs args(contract::main_control::OpenQuery);
  args.out_text(&key_).text(name);
  try {
    status_ = control_.call(args);
  } catch (...) {
    SysFreeString(key_);
    throw;
  }
}

Query::~Query() {
  release_key_copy();
  SysFreeString(key_);
}

void Query::add_key(MethodArgs& args) {
  passed_ = key_;
  args.out_text(&passed_);
}

int Query::call(MethodArgs& args) {
  try {
    const int status = control_.call(args);
    release_key_copy();
    return status;
  } catch (...) {
    release_key_copy();
    throw;
  }
}

void Query::release_key_copy() {
  // The control may write a string of its own over the key it was given;
  // that one is the caller's to free, the key stays for the next row.
  if (passed_ != key_) SysFreeString(passed_);
  passed_ = key_;
}

void Query::end() {
  control_.call(contract::main_control::EndQuery);
}

int32_t null_preset() { return null_integer_value(); }

int32_t stored_integer(int32_t delivered) {
  return delivered == null_integer_value() ? 0 : delivered;
}

std::string date_text_of(double automation_date) {
  // The control has no date where it answers 0.
  if (automation_date == 0.0) return std::string();
  return format_date_text(automation_date);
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
