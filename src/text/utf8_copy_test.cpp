// The record rule for texts delivered as UTF-8: trimmed_copy_utf8 must leave
// every field byte for byte as converting the text first and then taking the
// trimmed copy does, cuts inside multibyte characters included.
#include <cstring>
#include <string>
#include <vector>

#include "text/code_page_fixture.h"

namespace zurav::text {
namespace {

using TextUtf8CopyTest = CodePageTest;

constexpr std::size_t kGuard = 4;

// UTF-8 samples: ASCII, characters of one to four bytes, characters that only
// some code pages have, white space around, invalid bytes.
std::vector<std::string> samples() {
  const std::string long_mixed = std::string(40, 'a') + "\xE4\xB8\xAD\xE6\x96\x87" + "tail";
  return {
      "",
      "   \t\r\n",
      "plain ascii",
      "  padded  ",
      "M\xC3\xBCller",                                          // u-umlaut (1252, not 93x)
      " \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 ",               // five e-acute
      "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",                     // euro signs
      "\xE3\x81\x82\xE3\x82\xA2\xE8\xA1\xA8",                     // Japanese
      "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\xAD\xE6\x96\x87",         // Chinese
      "\xED\x95\x9C\xEA\xB8\x80 x",                              // Korean
      "ab\xF0\x9F\x98\x80" "cd",                                 // four-byte character
      "abc\xC3\xA9",                                             // ASCII, then a character
      "\xC2\xA0nbsp\xC2\xA0",                                    // no-break space is no white space
      "bad \xFF byte",                                           // not UTF-8
      "cut \xE2\x82",                                            // a sequence cut off
      long_mixed,
      "  " + long_mixed + "  ",
  };
}

TEST_F(TextUtf8CopyTest, AgreesWithConvertingFirst) {
  const int code_pages[] = {kUtf8, kWestern, kJapanese, kSimplifiedChinese, kKorean,
                            kTraditionalChinese};
  for (int code_page : code_pages) {
    ASSERT_TRUE(set_code_page(code_page));
    for (const std::string& utf8 : samples()) {
      const std::string converted = from_utf8(utf8);
      for (std::size_t capacity = 1; capacity <= converted.size() + 2; ++capacity) {
        SCOPED_TRACE(std::to_string(code_page) + " capacity " + std::to_string(capacity) + " " +
                     show_bytes(utf8));
        std::vector<char> expected(capacity + kGuard, 'X');
        std::vector<char> got(capacity + kGuard, 'X');
        trimmed_copy(expected.data(), capacity, converted);
        trimmed_copy_utf8(got.data(), capacity, utf8);
        EXPECT_EQ(show_bytes(std::string(got.begin(), got.end())),
                  show_bytes(std::string(expected.begin(), expected.end())));
      }
    }
  }
}

struct FromUtf8Case {
  int code_page;
  std::string utf8;
  std::string bytes;
};

// The conversion the agreement above leans on, against known bytes.
TEST_F(TextUtf8CopyTest, FromUtf8GivesTheCodePageBytes) {
  const std::vector<FromUtf8Case> cases = {
      {kUtf8, "M\xC3\xBCller \xFF", "M\xC3\xBCller \xFF"},  // taken as it is
      {kWestern, "M\xC3\xBCller \xE2\x82\xAC", "M\xFCller \x80"},
      {kWestern, "\xE4\xBD\xA0!", "?!"},                     // not in 1252
      {kWestern, "a\xFF" "b", "a?b"},                        // not UTF-8
      {kWestern, "a\xE2\x82", "a??"},                        // cut off: byte by byte
      {kJapanese, "\xE3\x81\x82\xEF\xBD\xB1", "\x82\xA0\xB1"},
      {kJapanese, "\xF0\x9F\x98\x80x", "?x"},                // a character is one '?'
      {kSimplifiedChinese, "\xE4\xBD\xA0\xE5\xA5\xBD", "\xC4\xE3\xBA\xC3"},
      {kKorean, "\xED\x95\x9C\xEA\xB8\x80", "\xC7\xD1\xB1\xDB"},
      {kTraditionalChinese, "\xE4\xB8\xAD\xE6\x96\x87", "\xA4\xA4\xA4\xE5"},
  };
  for (const FromUtf8Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_page) + " " + show_bytes(c.utf8));
    ASSERT_TRUE(set_code_page(c.code_page));
    EXPECT_EQ(show_bytes(from_utf8(c.utf8)), show_bytes(c.bytes));
  }
}

TEST_F(TextUtf8CopyTest, CutsWithinTheFieldWithoutSplittingACharacter) {
  struct Case {
    int code_page;
    std::size_t capacity;
    std::string utf8;
    std::string field;  // the text left in the field
  };
  const std::vector<Case> cases = {
      {kUtf8, 4, "ab\xC3\xA9", "ab"},                          // e-acute would end at byte 4
      {kUtf8, 5, " ab\xC3\xA9 ", "ab\xC3\xA9"},
      {kWestern, 3, "\xC3\xA9\xC3\xA9\xC3\xA9", "\xE9\xE9"},
      {kJapanese, 4, "a\xE3\x81\x82\xE3\x81\x82", "a\x82\xA0"},  // second character does not fit
      {kJapanese, 3, "\xE3\x81\x82\xE3\x81\x82", "\x82\xA0"},
      {kKorean, 2, "\xED\x95\x9C", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_page) + " " + show_bytes(c.utf8));
    ASSERT_TRUE(set_code_page(c.code_page));
    std::vector<char> field(c.capacity, 'X');
    trimmed_copy_utf8(field.data(), c.capacity, c.utf8);
    EXPECT_EQ(field[c.capacity - 1], '\0');
    EXPECT_EQ(show_bytes(std::string(field.data())), show_bytes(c.field));
  }
}

}  // namespace
}  // namespace zurav::text
