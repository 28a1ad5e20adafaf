// Arguments of the main control's members, read by their descriptions.
#include "frame/main_control_support.h"

#include <stdexcept>

#include "contract/classes/main_control.h"
#include "text/utf.h"
#include "util/strings.h"

namespace zurav::control {

namespace {

using contract::ArgType;
using contract::Dir;

}  // namespace

const std::string MethodArgs::kNoText;

const contract::MemberDesc& main_control_method(DISPID id) {
  for (const contract::MemberDesc* m : contract::main_control::kMembers) {
    if (m->id == id) return *m;
  }
  throw std::logic_error("the main control has no method " + std::to_string(id));
}

MethodArgs::MethodArgs(const Call& call, const contract::MemberDesc& method) {
  if (method.max_args > kMostArgs) {
    throw std::logic_error(std::string(method.name) + " has more arguments than are read");
  }
  // Outputs are passed over: only their text place is set (none). The
  // outputs after the last argument read are not looked at.
  read_ = method.read_args;
  uint32_t i = 0;
  for (; i < read_ && SUCCEEDED(hr_); ++i) {
    const contract::ArgDesc& arg = method.args[i];
    Value& v = values_[i];
    v.text = -1;
    if (arg.dir == Dir::Out || arg.type == ArgType::Unused) continue;
    // The arguments every reader takes, read here; the others by read().
    if (arg.type == ArgType::I4) {
      take(arg_i4(call, i, &v.number));
    } else if (arg.dir == Dir::Ref && arg.type == ArgType::Text) {
      take(arg_text(call, i, &text_of(v)));  // a key: looked up as given
    } else {
      v = Value{0, 0.0, nullptr, 0, -1};
      read(call, i, arg, v);
    }
  }
  // After an automation failure the arguments not read have no value.
  for (; i < read_; ++i) values_[i] = Value{0, 0.0, nullptr, 0, -1};
}

MethodArgs::~MethodArgs() {
  for (std::size_t t = 0; t < text_count_; ++t) {
    std::launder(reinterpret_cast<std::string*>(texts_[t]))->~basic_string();
  }
}

std::string& MethodArgs::text_of(Value& v) {
  if (text_count_ >= kMostTexts) throw std::logic_error("a method has more texts than are read");
  v.text = static_cast<int8_t>(text_count_);
  return *new (texts_[text_count_++]) std::string();
}

void MethodArgs::read(const Call& call, uint32_t i, const contract::ArgDesc& arg, Value& v) {
  switch (arg.type) {
    case ArgType::I2: {
      int16_t n = 0;
      take(arg_i2(call, i, &n));
      v.number = n;
      return;
    }
    case ArgType::I4:
    case ArgType::NullableI4:
      take(arg_i4(call, i, &v.number));
      return;
    case ArgType::R8:
      take(arg_r8(call, i, &v.real));
      return;
    case ArgType::Bool: {
      VARIANT b;
      const HRESULT hr = coerce(call.arg(i), VT_BOOL, &b);
      take(hr);
      v.number = SUCCEEDED(hr) && b.boolVal != VARIANT_FALSE ? 1 : 0;
      return;
    }
    case ArgType::Date: {
      bool is_date = true;
      std::string given;
      take(arg_date(call, i, &v.real, &is_date, &given));
      if (SUCCEEDED(hr_) && !is_date) {
        refuse(std::string(arg.name) + " \"" + given +
               "\" is not a date year-month-day (\"2009-3-7\")");
      }
      return;
    }
    case ArgType::Bytes:
      take(arg_bytes(call, i, &v.data, &v.size));
      return;
    case ArgType::Text:
    case ArgType::CutText: {
      std::string& text = text_of(v);
      if (!arg_decodes(call, i)) {
        refuse(std::string(arg.name) +
               " does not decode: it holds half of a UTF-16 surrogate pair");
        return;
      }
      take(arg_text(call, i, &text));
      if (FAILED(hr_)) return;
      if (arg.type == ArgType::CutText) {
        std::string problem = text_problem(arg.name, text, 0);
        if (!problem.empty()) return refuse(std::move(problem));
        const std::string_view whole = util::trim_blanks(text);
        text = std::string(util::trim_blanks(
            utf8_prefix(whole, static_cast<std::size_t>(arg.capacity) - 1)));
        return;
      }
      std::string problem = text_problem(arg.name, text, arg.capacity);
      if (!problem.empty()) refuse(std::move(problem));
      return;
    }
    case ArgType::Unused:
      return;
  }
}

HRESULT MethodArgs::finish(Call& call) const {
  if (FAILED(hr_)) return hr_;
  if (!problem_.empty()) result_i2(call, main_failure(status::kFailure, problem_));
  return S_OK;
}

}  // namespace zurav::control
