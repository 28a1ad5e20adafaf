// Code-page setting and character boundaries of each code page.
#include <string>
#include <vector>

#include "text/code_page_fixture.h"

namespace zurav::text {
namespace {

using TextCodePageTest = CodePageTest;

// Runs without the fixture, so nothing has called set_code_page on its behalf: run first or alone,
// it sees the initial value of g_current. After other tests it passes because the fixture's
// TearDown puts UTF-8 back.
TEST(TextCodePageDefault, StartsInUtf8) { EXPECT_EQ(code_page(), kUtf8); }

TEST_F(TextCodePageTest, AcceptsEverySupportedCodePage) {
  // UTF-8 comes last because SetUp has already selected it; placed here, it checks a real switch
  // back from another page.
  for (int cp : {kWestern, kJapanese, kSimplifiedChinese, kKorean, kTraditionalChinese, kUtf8}) {
    SCOPED_TRACE(cp);
    EXPECT_TRUE(is_supported_code_page(cp));
    // Needs more than the table lookup above: set_code_page also opens the iconv descriptors, so
    // this fails on a system whose iconv knows none of the names listed for the page.
    EXPECT_TRUE(set_code_page(cp));
    EXPECT_EQ(code_page(), cp);
  }
}

TEST_F(TextCodePageTest, RejectsUnknownCodePagesAndKeepsTheCurrentOne) {
  // A page other than the default, so that a rejected call that fell back to UTF-8 would be
  // noticed.
  ASSERT_TRUE(set_code_page(kJapanese));
  // 0 also marks a free slot in the converter cache; it is refused by the table lookup, before the
  // cache is asked. 65000 and 65002 are the neighbours of 65001, UTF-8.
  for (int cp : {0, -1, 1, 437, 1200, 1250, 20932, 51932, 65000, 65002, 0x7FFFFFFF}) {
    SCOPED_TRACE(cp);
    EXPECT_FALSE(is_supported_code_page(cp));
    EXPECT_FALSE(set_code_page(cp));
    EXPECT_EQ(code_page(), kJapanese);
  }
}

// The rows build bytes from a literal without a length, so a NUL byte would end the text early.
// expected holds when all of bytes is available.
struct LengthCase {
  int code_page;
  std::string bytes;
  std::size_t expected;
};

TEST_F(TextCodePageTest, CharLengthFollowsTheEncoding) {
  const std::vector<LengthCase> cases = {
      {kUtf8, "a", 1},
      {kUtf8, "\xC3\xA9", 2},              // é
      {kUtf8, "\xE2\x82\xAC", 3},          // €
      {kUtf8, "\xF0\x9F\x98\x80", 4},      // U+1F600
      {kUtf8, "\xC3", 1},                  // truncated
      {kUtf8, "\xE2\x82", 1},              // truncated
      {kUtf8, "\xF0\x9F\x98", 1},          // truncated
      {kUtf8, "\xC3\x41", 1},              // trail byte missing
      {kUtf8, "\x80\x80", 1},              // stray continuation byte
      {kUtf8, "\xC0\x80", 1},              // overlong
      {kUtf8, "\xE0\x9F\x80", 1},          // overlong
      {kUtf8, "\xED\xA0\x80", 1},          // surrogate
      {kUtf8, "\xF4\x90\x80\x80", 1},      // past U+10FFFF
      {kUtf8, "\xF5\x80\x80\x80", 1},
      {kJapanese, "\x82\xA0", 2},          // あ
      {kJapanese, "\x81\x40", 2},          // lead range 81-9F
      {kJapanese, "\x9F\x40", 2},
      {kJapanese, "\xE0\x40", 2},          // lead range E0-FC
      {kJapanese, "\xFC\x40", 2},
      {kJapanese, "\x80\x40", 1},
      {kJapanese, "\xA0\xA1", 1},          // A0 is no lead byte in 932
      {kJapanese, "\xB1\xB2", 1},          // half-width katakana
      {kJapanese, "\xFD\x40", 1},
      {kJapanese, "\x82", 1},              // lead byte without trail byte
      {kSimplifiedChinese, "\x81\x40", 2},
      {kSimplifiedChinese, "\xA0\xA1", 2},
      {kSimplifiedChinese, "\xFE\xFE", 2},
      {kSimplifiedChinese, "\x80\x40", 1},
      {kSimplifiedChinese, "\xFF\x40", 1},
      {kKorean, "\xC7\xD1", 2},
      {kKorean, "\xFE\x41", 2},
      {kKorean, "\xFF\x41", 1},
      {kTraditionalChinese, "\xA4\x40", 2},
      {kTraditionalChinese, "\x80\x40", 1},
      {kWestern, "\xE9\xE9", 1},
      {kWestern, "\x82\xA0", 1},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_page) + " " + show_bytes(c.bytes));
    // char_length reads the page from the shared setting, so a failed switch would judge the row
    // by the wrong encoding; ASSERT ends the whole test there.
    ASSERT_TRUE(set_code_page(c.code_page));
    EXPECT_EQ(char_length(c.bytes.data(), c.bytes.size()), c.expected);
    EXPECT_EQ(char_length(c.bytes.data(), 0), 0u);
    // Holds for every row, as none is empty: a lead byte whose trail bytes lie outside the
    // available length counts as one byte.
    EXPECT_EQ(char_length(c.bytes.data(), 1), 1u);
  }
}

// max_bytes may exceed the size of bytes; expected is the number of bytes kept.
struct CutCase {
  int code_page;
  std::string bytes;
  std::size_t max_bytes;
  std::size_t expected;
};

// In UTF-8 the cut looks backwards: for a, E2 82 AC, b with limit 3 it skips 82, finds E2 at
// offset 1, and 1 + 3 > 3 gives 1. A double-byte page walks forwards: 82 9F 9F 40 with limit 3
// accepts the first pair, then 2 + 2 > 3 stops at 2. A lone lead byte at the end is dropped there
// even when the limit is large, whereas a truncated UTF-8 sequence is kept if the whole text fits.
TEST_F(TextCodePageTest, CutLengthNeverSplitsACharacter) {
  const std::vector<CutCase> cases = {
      {kUtf8, "a\xC3\xA9", 0, 0},
      {kUtf8, "a\xC3\xA9", 1, 1},
      {kUtf8, "a\xC3\xA9", 2, 1},
      {kUtf8, "a\xC3\xA9", 3, 3},
      {kUtf8, "a\xC3\xA9", 10, 3},
      {kUtf8, "a\xE2\x82\xAC" "b", 2, 1},
      {kUtf8, "a\xE2\x82\xAC" "b", 3, 1},
      {kUtf8, "a\xE2\x82\xAC" "b", 4, 4},
      {kUtf8, "x\xF0\x9F\x98\x80", 4, 1},
      {kUtf8, "x\xF0\x9F\x98\x80", 5, 5},
      {kUtf8, "\xC3\xA9\xC3\xA9", 3, 2},
      {kUtf8, "\xE2\x82\xAC\xE2\x82\xAC", 5, 3},
      // Invalid and truncated sequences count byte by byte.
      {kUtf8, "\xE2\x82" "b", 1, 1},
      {kUtf8, "\xE2\x82" "b", 2, 2},
      {kUtf8, "a\x80\x80\x80\x80", 3, 3},
      {kUtf8, "a\xE2\x82", 2, 2},
      {kUtf8, "a\xE2\x82", 10, 3},
      {kUtf8, "\xF0\x9F\x98\x80\x80", 4, 4},
      {kJapanese, "a\x82\xA0", 2, 1},
      {kJapanese, "a\x82\xA0", 3, 3},
      // The trail byte 9F is also a lead byte: only a walk from the start
      // tells them apart.
      {kJapanese, "\x82\x9F" "A", 2, 2},
      {kJapanese, "\x82\x9F\x9F\x40", 3, 2},
      {kJapanese, "\x82\x9F\x9F\x40", 4, 4},
      {kJapanese, "\x82\x9F\x82\x9F\x82", 5, 4},
      {kJapanese, "ab\x82", 10, 2},  // lead byte at the very end is dropped
      {kJapanese, "ab\x82", 3, 2},
      {kJapanese, "\xB1\xB2\xB3", 2, 2},
      {kJapanese, "\xA0\xA1", 1, 1},
      {kSimplifiedChinese, "\xA0\xA1" "A", 1, 0},
      {kSimplifiedChinese, "\xA0\xA1" "A", 2, 2},
      {kSimplifiedChinese, "\x80\x41", 1, 1},
      {kSimplifiedChinese, "\xC4\xE3\xBA\xC3", 3, 2},
      {kSimplifiedChinese, "\xFF\x41", 1, 1},
      {kKorean, "\xC7\xD1\xB1\xDB", 3, 2},
      {kKorean, "\xC7\xD1\xB1\xDB", 1, 0},
      {kKorean, "\xC7", 1, 0},
      {kTraditionalChinese, "\xA4\xA4\xA4\xE5", 3, 2},
      {kTraditionalChinese, "\xA4\x40", 1, 0},
      {kTraditionalChinese, "a\xA4\x40" "b", 4, 4},
      {kWestern, "\xE9\xE9\xE9", 2, 2},
      {kWestern, "\x82\xA0", 1, 1},
      {kWestern, "\xE9\xE9", 5, 2},
  };
  for (const CutCase& c : cases) {
    // The limit is part of the trace because several rows share the same page and bytes.
    SCOPED_TRACE(std::to_string(c.code_page) + " " + show_bytes(c.bytes) + " max " +
                 std::to_string(c.max_bytes));
    ASSERT_TRUE(set_code_page(c.code_page));
    EXPECT_EQ(cut_length(c.bytes.data(), c.bytes.size(), c.max_bytes), c.expected);
  }
}

}  // namespace
}  // namespace zurav::text
