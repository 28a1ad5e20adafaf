// The check of a record field before it is written to the control: a
// terminator within the field, a text that decodes in the code page.
#include <cstring>
#include <string>
#include <vector>

#include "text/code_page_fixture.h"

namespace zurav::text {
namespace {

using TextFieldCheckTest = CodePageTest;

struct FieldCase {
  int code_page;
  std::size_t capacity;
  std::string bytes;  // the field's bytes; shorter than capacity: zeros follow
  const char* refusal;  // nullptr when the field passes
};

TEST_F(TextFieldCheckTest, RefusesAFieldWithoutTerminatorOrThatDoesNotDecode) {
  const std::string full_ascii(8, 'a');
  const std::vector<FieldCase> cases = {
      {kUtf8, 8, "", nullptr},
      {kUtf8, 8, "abcdefg", nullptr},
      {kUtf8, 8, full_ascii, "has no terminator within its 8 bytes"},
      {kUtf8, 8, "abcdef\xC3\xA9", "has no terminator within its 8 bytes"},
      {kUtf8, 8, "abcd\xE2\x82\xAC", nullptr},           // three-byte character, terminated
      {kUtf8, 8, std::string("ab\0\xFF\xFF", 5), nullptr},  // past the terminator is not text
      {kUtf8, 50, std::string(49, '\xFF'), "does not decode in code page 65001 (byte 0xFF at offset 0)"},
      {kUtf8, 8, "ab\xE2\x82", "does not decode in code page 65001 (byte 0xE2 at offset 2)"},
      {kWestern, 8, "M\xFCller", nullptr},
      {kWestern, 8, "a\x81", "does not decode in code page 1252 (byte 0x81 at offset 1)"},
      {kJapanese, 8, "\x82\xA0\x82\xA0\x82\xA0\x82\xA0", "has no terminator within its 8 bytes"},
      {kJapanese, 8, "\x82\xA0\x82\xA0\x82\xA0", nullptr},
      {kJapanese, 8, "abc\x82", "does not decode in code page 932 (byte 0x82 at offset 3)"},
      {kSimplifiedChinese, 8, "\xC4\xE3\xBA\xC3", nullptr},
      {kSimplifiedChinese, 8, "\xFF", "does not decode in code page 936 (byte 0xFF at offset 0)"},
      {kKorean, 8, "\xC7\xD1\xB1\xDB", nullptr},
      {kKorean, 8, "x\xC7", "does not decode in code page 949 (byte 0xC7 at offset 1)"},
      {kTraditionalChinese, 8, "\xA4\xA4\xA4\xE5", nullptr},
      {kTraditionalChinese, 8, "\xA4\xA4\x82\xA0", "does not decode in code page 950 (byte 0x82 at offset 2)"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_page) + " " + show_bytes(c.bytes));
    ASSERT_TRUE(set_code_page(c.code_page));
    std::vector<char> field(c.capacity, '\0');
    std::memcpy(field.data(), c.bytes.data(), c.bytes.size());
    std::string why;
    const bool passed = check_field(field.data(), field.size(), &why);
    EXPECT_EQ(passed, c.refusal == nullptr);
    EXPECT_EQ(why, c.refusal == nullptr ? "" : c.refusal);
  }
}

// What passes the check converts for the control and comes back as it was.
TEST_F(TextFieldCheckTest, WhatPassesConverts) {
  const std::vector<std::pair<int, std::string>> texts = {
      {kUtf8, "Stra\xC3\x9F" "e \xF0\x9F\x98\x80"}, {kWestern, "\x80\xA0\xFF"},
      {kJapanese, "\xB1\x82\xA0"},                 {kSimplifiedChinese, "\x80\xC4\xE3"},
      {kKorean, "\xC7\xD1"},                       {kTraditionalChinese, "\xA1\x40"},
  };
  for (const auto& [code_page, text] : texts) {
    SCOPED_TRACE(std::to_string(code_page) + " " + show_bytes(text));
    ASSERT_TRUE(set_code_page(code_page));
    ASSERT_TRUE(check_field(text.c_str(), text.size() + 1, nullptr));
    const std::optional<std::u16string> wide = to_utf16(text);
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(show_bytes(from_utf16(*wide)), show_bytes(text));
  }
}

}  // namespace
}  // namespace zurav::text
