// Conversion between each code page and UTF-16.
#include <string>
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

struct DecodeCase {
  int code_page;
  std::string bytes;
  std::u16string wide;
};

TEST_F(TextConvertTest, UndecodableBytesBecomeReplacementCharacters) {
  const std::vector<DecodeCase> cases = {
      {kUtf8, "a\xFF" "b", u"a\ufffd" "b"},
      {kUtf8, "\xE2\x82", u"\ufffd\ufffd"},  // truncated at the end, byte by byte
      {kUtf8, "\xE2\x82" "b", u"\ufffd\ufffd" "b"},
      {kUtf8, "\xED\xA0\x80", u"\ufffd\ufffd\ufffd"},  // encoded surrogate
      {kUtf8, "\xC0\xAF", u"\ufffd\ufffd"},          // overlong
      {kWestern, "a\x81" "b", u"a\ufffd" "b"},
      {kJapanese, "a\x82", u"a\ufffd"},           // lead byte at the end
      {kJapanese, "\x82 x", u"\ufffd x"},         // lead byte without trail byte
      {kJapanese, "\x85\x40" "b", u"\ufffd" "b"},  // unassigned pair: one character
      {kSimplifiedChinese, "a\xFF", u"a\ufffd"},
      {kKorean, "\xC7", u"\ufffd"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_page) + " " + show_bytes(c.bytes));
    ASSERT_TRUE(set_code_page(c.code_page));
    const std::u16string got = to_utf16(c.bytes);
    EXPECT_TRUE(got == c.wide) << "got " << got.size() << " units";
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
  const std::u16string back = to_utf16(from_utf16(wide));
  EXPECT_TRUE(back == wide);
  EXPECT_EQ(from_utf16(wide).size(), 5000u * (3 + 1 + 4));

  ASSERT_TRUE(set_code_page(kJapanese));
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += "\x82\xA0\xFF" "a";
  const std::u16string decoded = to_utf16(bytes);
  ASSERT_EQ(decoded.size(), 15000u);
  EXPECT_EQ(decoded[0], u'\u3042');
  EXPECT_EQ(decoded[1], u'\ufffd');
  EXPECT_EQ(decoded[14999], u'a');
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
    const std::u16string wide_sample = to_utf16(sample);
    for (int b = 1; b < 0x80; ++b) {
      SCOPED_TRACE(std::to_string(code_page) + " byte " + std::to_string(b));
      const std::string ascii(1, static_cast<char>(b));
      const std::u16string shortcut = to_utf16(ascii);
      const std::u16string converted = to_utf16(ascii + sample);  // through the converter
      ASSERT_EQ(shortcut.size(), 1u);
      EXPECT_EQ(shortcut[0], converted[0]);
      const std::u16string wide = shortcut + wide_sample;
      EXPECT_EQ(from_utf16(shortcut), from_utf16(wide).substr(0, 1));
    }
  }
}

}  // namespace
}  // namespace zurav::text
