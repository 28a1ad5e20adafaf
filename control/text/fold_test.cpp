// The control's case folding: full Unicode case folding, the same for every
// store.
#include "text/fold.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zurav::control {
namespace {

TEST(FoldCase, FollowsUnicodeFullCaseFolding) {
  const std::vector<std::pair<std::string, std::string>> same = {
      {"Müller", "MÜLLER"},
      {"Straße", "STRASSE"},     // ß folds to ss
      {"ΣΊΣΥΦΟΣ", "σίσυφος"},    // final sigma folds like sigma
      {"İstanbul", "i̇stanbul"},  // dotted capital I keeps its dot
      {"plain ascii 123", "PLAIN ASCII 123"},
  };
  for (const auto& [a, b] : same) EXPECT_EQ(fold_case(a), fold_case(b)) << a << " / " << b;
  EXPECT_EQ(fold_case("Straße"), "strasse");
  EXPECT_NE(fold_case("Muller"), fold_case("Müller"));
  EXPECT_NE(fold_case("KEY "), fold_case("KEY")) << "folding keeps blanks";
  // An invalid UTF-8 sequence becomes U+FFFD instead of failing.
  EXPECT_EQ(fold_case("a\xff" "B"), "a\xEF\xBF\xBD" "b");
}

}  // namespace
}  // namespace zurav::control
