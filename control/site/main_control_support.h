// What the main control's members share: the default connection, failures
// recorded as the last error (what GetError answers), and the reading of
// arguments with the refusal of texts that are too long or do not decode.
#pragma once

#include <cstdint>
#include <string>

#include "objects/call.h"
#include "objects/object.h"
#include "objects/status.h"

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

// The arguments of one main-control call, read in turn. A reader answers
// false when the argument cannot be used: an automation failure (a number
// that does not convert, a missing argument) or a refused text (status 4,
// recorded as the last error, naming the argument). `finish()` then gives
// what the member answers.
class MemberArgs {
 public:
  explicit MemberArgs(Call& call) : call_(call) {}

  bool i2(uint32_t i, int16_t* out) { return ok(arg_i2(call_, i, out)); }
  bool i4(uint32_t i, int32_t* out) { return ok(arg_i4(call_, i, out)); }
  // A text of at most `capacity` - 1 characters (a record field's capacity,
  // terminator included) that decodes and holds no NUL.
  bool text(uint32_t i, const char* name, int capacity, std::string* out);
  // The same, but blanks around it are dropped and a longer text is cut to
  // `capacity` - 1 characters (then trimmed again).
  bool cut_text(uint32_t i, const char* name, int capacity, std::string* out);

  // Refuses the call: status 4 with `text` as the last error.
  bool refuse(const std::string& text);

  // After a reader answered false: the automation failure, or S_OK with
  // status 4 answered.
  HRESULT finish();

 private:
  bool ok(HRESULT hr) {
    hr_ = hr;
    return SUCCEEDED(hr);
  }
  bool decoded(uint32_t i, const char* name, std::string* out);

  Call& call_;
  HRESULT hr_ = S_OK;
  bool refused_ = false;
};

// Answers `status` as the member's result; S_OK.
inline HRESULT answer_status(Call& call, int16_t status) {
  result_i2(call, status);
  return S_OK;
}

}  // namespace zurav::control
