// Conversion between each code page and UTF-16.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/code_page_fixture.h"

namespace zurav::text {
namespace {

using TextConvertTest = CodePageTest;

struct RoundTripCase {
  int code_page;
  std::string bytes;
  std::u16string wide;
};

TEST_F(TextConvertTest, ConvertsBothWaysInEveryCodePage) {
  const std::vector<RoundTripCase> cases = {
      {kUtf8, "", u""},
      {kUtf8, "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80", u"M\u00fcller \u20ac \U0001F600"},
      {kWestern, "M\xFCller \x80 \x9F", u"M\u00fcller \u20ac \u0178"},
      {kWestern, "plain ASCII", u"plain ASCII"},
      {kJapanese, "\x82\xA0\x83\x41\xB1\x95\x5C", u"\u3042\u30a2\uff71\u8868"},  // あアｱ表
      {kJapanese, "id=\x82\x60", u"id=\uff21"},
      {kSimplifiedChinese, "\xC4\xE3\xBA\xC3", u"\u4f60\u597d"},  // 你好
      {kKorean, "\xC7\xD1\xB1\xDB", u"\ud55c\uae00"},  // 한글
      {kTraditionalChinese, "\xA4\xA4\xA4\xE5", u"\u4e2d\u6587"},  // 中文
      {kTraditionalChinese, "\xA3\x44\xA3\x5C", u"\u0391\u03b1"},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_page) + " " + show_bytes(c.bytes));
    ASSERT_TRUE(set_code_page(c.code_page));
    EXPECT_TRUE(to_utf16(c.bytes) == c.wide);
    EXPECT_EQ(show_bytes(from_utf16(c.wide)), show_bytes(c.bytes));
  }
}

// Whether a text decodes, and where the first byte that does not is. Such a
// text is refused as a whole: nothing stands in for the bad bytes.
struct DecodeCase {
  int code_page;
  std::string bytes;
  std::size_t bad_offset;  // npos: the text decodes
};

constexpr std::size_t kDecodes = std::string_view::npos;

TEST_F(TextConvertTest, UndecodableTextsAreRefusedNotReplaced) {
  const std::vector<DecodeCase> cases = {
      {kUtf8, "M\xC3\xBCller \xF0\x9F\x98\x80", kDecodes},
      {kUtf8, "\xEF\xBF\xBD", kDecodes},  // U+FFFD itself is a character
      {kUtf8, "a\xFF" "b", 1},
      {kUtf8, std::string(50, '\xFF'), 0},
      {kUtf8, "ab\xE2\x82", 2},            // cut off at the end
      {kUtf8, "\xE2\x82" "b", 0},
      {kUtf8, "x\xED\xA0\x80", 1},        // encoded surrogate
      {kUtf8, "\xC0\xAF", 0},              // overlong
      {kUtf8, "\xF4\x90\x80\x80", 0},     // past U+10FFFF
      {kWestern, "M\xFCller \x80 \xFF", kDecodes},
      {kWestern, "a\x81" "b", 1},           // unassigned
      {kWestern, "abc\x9D", 3},
      {kJapanese, "\x82\xA0\xB1\x95\x5C", kDecodes},
      {kJapanese, "a\x82", 1},              // lead byte at the end
      {kJapanese, "\x82 x", 0},             // lead byte without trail byte
      {kJapanese, "b\x85\x40", 1},          // unassigned pair
      {kJapanese, "\xFF", 0},
      {kSimplifiedChinese, "\xC4\xE3\xBA\xC3", kDecodes},
      {kSimplifiedChinese, "a\xFF", 1},
      {kSimplifiedChinese, "\xC4\xE3\xC4", 2},
      {kKorean, "\xC7\xD1\xB1\xDB", kDecodes},
      {kKorean, "\xC7", 0},
      {kKorean, "ab\xC9\x41", 2},
      {kTraditionalChinese, "\xA4\xA4\xA4\xE5", kDecodes},
      {kTraditionalChinese, "\xA4\xA4\x82\xA0", 2},
      {kTraditionalChinese, "\xFF\xFF", 0},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_page) + " " + show_bytes(c.bytes));
    ASSERT_TRUE(set_code_page(c.code_page));
    EXPECT_EQ(find_undecodable(c.bytes), c.bad_offset);
    const std::optional<std::u16string> wide = to_utf16(c.bytes);
    EXPECT_EQ(wide.has_value(), c.bad_offset == kDecodes);
    if (wide) {
      EXPECT_EQ(show_bytes(from_utf16(*wide)), show_bytes(c.bytes));
    }
  }
}

struct EncodeCase {
  int code_page;
  std::u16string wide;
  std::string bytes;
};

TEST_F(TextConvertTest, UnrepresentableCharactersBecomeQuestionMarks) {
  const std::vector<EncodeCase> cases = {
      {kWestern, u"a\u4f60" "b", "a?b"},
      {kWestern, u"\U0001F600", "?"},  // a surrogate pair is one character
      {kWestern, u"\u00e9\u0100", "\xE9?"},
      {kJapanese, u"\u20ac", "?"},
      {kJapanese, u"\u3042\u00e9", "\x82\xA0?"},
      {kSimplifiedChinese, u"\uac00", "?"},
      {kKorean, u"\U0001F600x", "?x"},
      {kTraditionalChinese, u"\U0001F600", "?"},
      {kUtf8, u"\xd800x", "?x"},  // lone high surrogate
      {kUtf8, u"x\xdc00", "x?"},  // lone low surrogate
      {kUtf8, u"x\xd800", "x?"},  // high surrogate at the end
      {kWestern, u"\xdc00\U0001F600\xd800", "???"},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.code_page);
    ASSERT_TRUE(set_code_page(c.code_page));
    EXPECT_EQ(show_bytes(from_utf16(c.wide)), show_bytes(c.bytes));
  }
}

TEST_F(TextConvertTest, LongTextsConvertCompletely) {
  // Longer than any buffer the conversion starts with, with characters that
  // need more bytes in the code page than units in UTF-16.
  std::u16string wide;
  for (int i = 0; i < 5000; ++i) wide += u"\u3042a\U0001F600";
  const std::optional<std::u16string> back = to_utf16(from_utf16(wide));
  EXPECT_TRUE(back == wide);
  EXPECT_EQ(from_utf16(wide).size(), 5000u * (3 + 1 + 4));

  ASSERT_TRUE(set_code_page(kJapanese));
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += "\x82\xA0" "a";
  const std::optional<std::u16string> decoded = to_utf16(bytes);
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->size(), 10000u);
  EXPECT_EQ((*decoded)[0], u'\u3042');
  EXPECT_EQ((*decoded)[9999], u'a');
  // A bad byte far into a long text is found where it is.
  EXPECT_EQ(find_undecodable(bytes + "\xFF" + bytes), bytes.size());
}

}  // namespace
}  // namespace zurav::text

namespace zurav::text {
namespace {

// ASCII texts take a shortcut past the converter; every ASCII character must
// come out as the converter would give it, in every code page.
TEST_F(TextConvertTest, AsciiShortcutAgreesWithTheConverter) {
  const std::vector<std::pair<int, std::string>> samples = {
      {kUtf8, "\xC3\xBC"},           {kWestern, "\xFC"},
      {kJapanese, "\x82\xA0"},       {kSimplifiedChinese, "\xC4\xE3"},
      {kKorean, "\xC7\xD1"},         {kTraditionalChinese, "\xA4\xA4"},
  };
  for (const auto& [code_page, sample] : samples) {
    ASSERT_TRUE(set_code_page(code_page));
    const std::u16string wide_sample = to_utf16(sample).value();
    for (int b = 1; b < 0x80; ++b) {
      SCOPED_TRACE(std::to_string(code_page) + " byte " + std::to_string(b));
      const std::string ascii(1, static_cast<char>(b));
      const std::u16string shortcut = to_utf16(ascii).value();
      const std::u16string converted = to_utf16(ascii + sample).value();  // through the converter
      ASSERT_EQ(shortcut.size(), 1u);
      EXPECT_EQ(shortcut[0], converted[0]);
      const std::u16string wide = shortcut + wide_sample;
      EXPECT_EQ(from_utf16(shortcut), from_utf16(wide).substr(0, 1));
    }
  }
}

}  // namespace
}  // namespace zurav::text
