// The one case folding of the control: full Unicode case folding of UTF-8
// text (ß and SS fold alike, final sigma like sigma). A text compared
// without regard to case is stored beside its fold, and the fold is what
// keys and references are compared by, so both stores give the same answer.
#pragma once

#include <string>
#include <string_view>

namespace zurav::control {

// The folded text; invalid UTF-8 sequences become U+FFFD. Throws
// store::StoreError(Misuse) when ICU refuses the text.
std::string fold_case(std::string_view utf8);

// fold_case into `out` without throwing: false when the text cannot be
// folded (too long for ICU, or ICU reports an error).
bool fold_case_into(std::string_view utf8, std::string& out);

}  // namespace zurav::control
