// What the main control's members share: the default connection, failures
// recorded as the last error (what GetError answers), and the reading of
// arguments by the methods' descriptions.
#pragma once

#include <array>
#include <cstdint>
#include <new>
#include <string>

#include "contract/member.h"
#include "objects/call.h"
#include "objects/object.h"
#include "site/status.h"

namespace zurav::control {

// A failure of a main-control member: recorded as the last error.
inline int16_t main_failure(int16_t status, int32_t code, const std::string& text) {
  Site::instance().set_error(code, text);
  return status;
}
inline int16_t main_failure(int16_t status, const std::string& text) {
  return main_failure(status, error_code::kFailure, text);
}

// Runs `work` on the default connection (opening the site when needed);
// store and settings failures become statuses and the last error.
template <class Work>
int16_t on_default(Object& self, Work&& work) {
  return self.answer([&](store::Connection*& used) -> int16_t {
    used = &Site::instance().connection();
    return work(*used);
  });
}

// The description of the main control's method `id`.
const contract::MemberDesc& main_control_method(DISPID id);

// The arguments of one main-control call, read by the method's description
// (contract/classes/main_control.h), every one before the member does
// anything. What it takes of each:
// - In: I2, I4 (also NullableI4) and R8 converted as the automation layer
//   converts them; a value that does not convert, or does not fit, is an
//   automation failure of the call. A Text decodes (no half of a surrogate
//   pair), holds no NUL and has at most capacity - 1 characters; a CutText
//   decodes and holds no NUL, loses the blanks around it and is cut to
//   capacity - 1 characters. A Date is an automation date or a date text
//   year-month-day. Bytes are a one-dimensional byte array. Unused is not
//   read.
// - Ref: an I4 or a Text read as given (a reader's key values and key).
// - Out: not read; the member writes it.
// A refused text or date is status 4 with the last error naming it. The
// first automation failure answers the call, else the first refusal.
class MethodArgs {
 public:
  MethodArgs(const Call& call, const contract::MemberDesc& method);
  ~MethodArgs();
  MethodArgs(const MethodArgs&) = delete;
  MethodArgs& operator=(const MethodArgs&) = delete;

  // The value of argument i, as its description reads it (an In or Ref
  // argument; an output has none).
  int16_t i2(uint32_t i) const { return static_cast<int16_t>(values_[i].number); }
  int32_t i4(uint32_t i) const { return values_[i].number; }
  double r8(uint32_t i) const { return values_[i].real; }
  double date(uint32_t i) const { return values_[i].real; }
  const std::string& text(uint32_t i) const {
    return i >= read_ || values_[i].text < 0 ? kNoText : text_at(values_[i].text);
  }
  const uint8_t* bytes(uint32_t i, std::size_t* size) const {
    *size = values_[i].size;
    return values_[i].data;
  }

  // Refuses the call (status 4) with `problem`, unless an argument was
  // refused before.
  void refuse(std::string problem) {
    if (problem_.empty()) problem_ = std::move(problem);
  }
  HRESULT hr() const { return hr_; }
  const std::string& problem() const { return problem_; }
  // True when an argument failed or was refused; finish() then answers.
  bool failed() const { return FAILED(hr_) || !problem_.empty(); }
  // The automation failure, or S_OK with status 4 answered and the problem
  // as the last error.
  HRESULT finish(Call& call) const;

  static constexpr std::size_t kMostArgs = 19;
  static constexpr std::size_t kMostTexts = 8;
  static const std::string kNoText;

 private:
  // Made for the arguments of each call: no more is set up than the method
  // has.
  struct Value {
    int32_t number;
    double real;
    const uint8_t* data;
    std::size_t size;
    int8_t text;  // the text's place in texts_, -1 for none
  };
  void read(const Call& call, uint32_t i, const contract::ArgDesc& arg, Value& v);
  // A place for the text of `v`.
  std::string& text_of(Value& v);
  void take(HRESULT hr) {
    if (SUCCEEDED(hr_) && FAILED(hr)) hr_ = hr;
  }

  const std::string& text_at(int8_t at) const {
    return *std::launder(reinterpret_cast<const std::string*>(texts_[at]));
  }

  std::array<Value, kMostArgs> values_;
  uint32_t read_ = 0;  // the arguments read (the method's read_args)
  // The texts, made as they are read.
  alignas(std::string) unsigned char texts_[kMostTexts][sizeof(std::string)];
  std::size_t text_count_ = 0;
  HRESULT hr_ = S_OK;
  std::string problem_;
};

// Answers `status` as the member's result; S_OK.
inline HRESULT answer_status(Call& call, int16_t status) {
  result_i2(call, status);
  return S_OK;
}

}  // namespace zurav::control
