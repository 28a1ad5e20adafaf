// Case-insensitive comparison in each code page.
#include <map>
#include <string>
#include <vector>

#include "text/code_page_fixture.h"

namespace zurav::text {
namespace {

using TextCompareTest = CodePageTest;

struct CompareCase {
  int code_page;
  std::string a;
  std::string b;
  int expected;  // -1, 0 or 1
};

TEST_F(TextCompareTest, FoldsCaseOfTheWholeCodePage) {
  // UTF-8 texts are written as UTF-8 literals; the other code pages as bytes.
  const std::vector<CompareCase> cases = {
      {kUtf8, "", "", 0},
      {kUtf8, "", "a", -1},
      {kUtf8, "Abc", "aBC", 0},
      {kUtf8, "abc", "ABD", -1},
      {kUtf8, "abc", "ABCD", -1},
      {kUtf8, "a", "B", -1},
      // Folding is to lower case: punctuation between the two alphabets
      // sorts before the letters.
      {kUtf8, "_", "a", -1},
      {kUtf8, "_", "A", -1},
      {kUtf8, "[", "a", -1},
      {kUtf8, "M\u00fcller", "M\u00dcLLER", 0},
      {kUtf8, "\u00c4rger", "\u00e4rger", 0},
      {kUtf8, "stra\u00dfe", "STRASSE", 0},  // full folding: ß = ss
      {kUtf8, "ss", "\u00df", 0},
      {kUtf8, "st", "\u00df", 1},
      {kUtf8, "\u03a3\u038a\u03a3\u03a5\u03a6\u039f\u03a3", "\u03c3\u03af\u03c3\u03c5\u03c6\u03bf\u03c2", 0},
      {kUtf8, "\u041c\u043e\u0441\u043a\u0432\u0430", "\u041c\u041e\u0421\u041a\u0412\u0410", 0},
      {kUtf8, "\u212a", "k", 0},  // Kelvin sign
      {kUtf8, "\uff21\uff22\uff23", "\uff41\uff42\uff43", 0},
      {kUtf8, "\U00010400", "\U00010428", 0},  // outside the BMP
      {kUtf8, "e", "\u00e9", -1},
      {kUtf8, "\u00e9", "f", 1},
      {kUtf8, "abc\u00e9", "ABC\u00c9", 0},
      {kUtf8, "abc\u00e9", "ABCF", 1},
      {kUtf8, "abc", "abc\u00e9", -1},
      // Code point order, as the bytes of UTF-8 sort.
      {kUtf8, "\uff61", "\U0001F600", -1},
      // Undecodable bytes stay distinct from each other and from U+FFFD.
      {kUtf8, "\xFF", "\xFF", 0},
      {kUtf8, "a\xFF", "A\xFF", 0},
      {kUtf8, "\xFE", "\xFF", -1},
      {kUtf8, "\xFF", "\uFFFD", -1},
      {kWestern, "M\xFCller", "M\xDCLLER", 0},
      {kWestern, "stra\xDF" "e", "STRASSE", 0},
      {kWestern, "\x8A", "\x9A", 0},  // Š š
      {kWestern, "\x8C", "\x9C", 0},  // Œ œ
      {kWestern, "\x9F", "\xFF", 0},  // Ÿ ÿ
      {kWestern, "\xE9", "\xC9", 0},
      {kWestern, "e", "\xE9", -1},
      {kWestern, "\xE0", "\xC1", -1},  // à before Á
      {kWestern, "\x81", "\x8D", -1},  // undefined bytes
      {kJapanese, "\x82\x60", "\x82\x81", 0},  // full-width A a
      {kJapanese, "\x83\x9F", "\x83\xBF", 0},  // Greek Alpha alpha
      {kJapanese, "\x84\x40", "\x84\x70", 0},  // Cyrillic A a
      // The trail bytes 41 and 61 are not the letters A and a.
      {kJapanese, "\x83\x41", "\x83\x61", -1},
      {kJapanese, "A\x83\x41", "a\x83\x41", 0},
      {kJapanese, "\x82\xA0", "\x83\x41", -1},  // hiragana and katakana differ
      {kJapanese, "Abc", "aBC", 0},
      {kSimplifiedChinese, "\xA3\xC1", "\xA3\xE1", 0},
      {kSimplifiedChinese, "\xA6\xA1", "\xA6\xC1", 0},
      {kSimplifiedChinese, "\x81\x41", "\x81\x61", -1},
      {kKorean, "\xA3\xC1", "\xA3\xE1", 0},
      {kKorean, "\xAC\xA1", "\xAC\xD1", 0},
      {kKorean, "\x81\x41", "\x81\x61", -1},
      {kTraditionalChinese, "\xA2\xCF", "\xA2\xE9", 0},
      {kTraditionalChinese, "\xA3\x44", "\xA3\x5C", 0},  // trail byte 5C is a backslash
      {kTraditionalChinese, "\xA4\x41", "\xA4\x61", -1},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_page) + " " + show_bytes(c.a) + " / " + show_bytes(c.b));
    ASSERT_TRUE(set_code_page(c.code_page));
    EXPECT_EQ(compare_ci(c.a, c.b), c.expected);
    EXPECT_EQ(compare_ci(c.b, c.a), -c.expected);
    EXPECT_EQ(detail::compare_ci_folded(c.a, c.b), c.expected);
  }
}

TEST_F(TextCompareTest, AsciiShortcutAgreesWithTheFullComparison) {
  std::vector<std::string> texts = {"",   "a",  "A",   "ab", "aB", "abc", "Abd", "a_", "a[",
                                    "a`", "a{", "Z",   "z",  "@",  " a",  "a ",  "ZZ", "zz0"};
  for (int c = 0; c < 0x80; ++c) texts.push_back(std::string(1, static_cast<char>(c)));
  for (int cp : {kUtf8, kWestern, kJapanese, kSimplifiedChinese, kKorean, kTraditionalChinese}) {
    SCOPED_TRACE(cp);
    ASSERT_TRUE(set_code_page(cp));
    for (const std::string& a : texts) {
      for (const std::string& b : texts) {
        ASSERT_EQ(compare_ci(a, b), detail::compare_ci_folded(a, b))
            << show_bytes(a) << " / " << show_bytes(b);
      }
    }
  }
}

TEST_F(TextCompareTest, TrimmedComparisonIgnoresSurroundingWhiteSpace) {
  EXPECT_TRUE(equal_trimmed_ci(" M\u00fcller\t", "M\u00dcLLER\r\n"));
  EXPECT_TRUE(equal_trimmed_ci("abc", "  ABC  "));
  EXPECT_TRUE(equal_trimmed_ci("", " \t "));
  EXPECT_FALSE(equal_trimmed_ci("a b", "ab"));
  EXPECT_EQ(compare_trimmed_ci("  b", "A  "), 1);
  EXPECT_EQ(compare_trimmed_ci("  a", "B  "), -1);
  ASSERT_TRUE(set_code_page(kWestern));
  EXPECT_TRUE(equal_trimmed_ci(" M\xFCller ", "M\xDCLLER"));
}

TEST_F(TextCompareTest, CaseInsensitiveLessMergesKeysThatDifferInCase) {
  std::map<std::string, int, CaseInsensitiveLess> names;
  names["M\u00fcller"] = 1;
  names["M\u00dcLLER"] = 2;
  names["apple"] = 3;
  names["Banana"] = 4;
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names.at("m\u00fcller"), 2);
  auto it = names.begin();
  EXPECT_EQ(it->first, "apple");
  EXPECT_EQ((++it)->first, "Banana");
  EXPECT_EQ((++it)->first, "M\u00fcller");
}

}  // namespace
}  // namespace zurav::text
