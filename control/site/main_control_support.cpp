// Arguments of the main control's members.
#include "site/main_control_support.h"

#include "documents/layout_rows.h"
#include "text/utf.h"
#include "util/strings.h"

namespace zurav::control {

// Reads text arguments and keeps the outcome of one call. A reader that fails leaves either a
// failed HRESULT or the refused flag, and finish() turns that into the answer, the HRESULT first.
// Both text readers go through decoded() before they apply their own length rule.
bool MemberArgs::refuse(const std::string& text) {
  main_failure(status::kFailure, text);
  refused_ = true;
  return false;
}

HRESULT MemberArgs::finish() {
  if (FAILED(hr_)) return hr_;
  if (refused_) result_i2(call_, status::kFailure);
  return S_OK;
}

bool MemberArgs::decoded(uint32_t i, const char* name, std::string* out) {
  if (i < call_.count()) {
    const VARIANT& a = call_.arg(i);
    // Other variant types give null here and are left to arg_text to convert.
    const BSTR raw = a.vt == VT_BSTR                                         ? a.bstrVal
                     : a.vt == (VT_BYREF | VT_BSTR) && a.pbstrVal != nullptr ? *a.pbstrVal
                                                                             : nullptr;
    if (!bstr_decodes(raw)) {
      return refuse(std::string(name) +
                    " does not decode: it holds half of a UTF-16 surrogate pair");
    }
  }
  if (!ok(arg_text(call_, i, out))) return false;
  const std::string problem = layouts::text_problem(name, *out, 0);
  return problem.empty() || refuse(problem);
}

bool MemberArgs::text(uint32_t i, const char* name, int capacity, std::string* out) {
  if (!decoded(i, name, out)) return false;
  const std::string problem = layouts::text_problem(name, *out, capacity);
  return problem.empty() || refuse(problem);
}

bool MemberArgs::cut_text(uint32_t i, const char* name, int capacity, std::string* out) {
  if (!decoded(i, name, out)) return false;
  // `whole` views *out, so a new string is built before the assignment replaces that text. With
  // capacity 5, " ab  cd" trims to "ab  cd", is cut to "ab  " and ends as "ab".
  const std::string_view whole = util::trim_blanks(*out);
  *out = std::string(util::trim_blanks(utf8_prefix(whole, static_cast<std::size_t>(capacity) - 1)));
  return true;
}

}  // namespace zurav::control
