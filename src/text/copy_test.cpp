// Bounded copies into record fields, trimming, and the trimmed copy.
#include <cstring>
#include <string>
#include <vector>

#include "text/code_page_fixture.h"

namespace zurav::text {
namespace {

using TextCopyTest = CodePageTest;

// Longer than the longest character (four bytes), so a copy that finished a split character past
// the capacity would still land in bytes the test owns and checks.
constexpr std::size_t kGuard = 8;
// Neither zero nor a character of any source text here, so a byte that was never written can be
// told from copied text and from a terminator.
constexpr char kFill = 'X';

// A field of `capacity` bytes followed by guard bytes, all filled, so that a
// test sees what the copy wrote and that it wrote nothing past the field.
struct Field {
  // Even with capacity 0 the vector holds the guard bytes, so data() points at real memory.
  explicit Field(std::size_t capacity) : capacity(capacity), bytes(capacity + kGuard, kFill) {}
  char* data() { return bytes.data(); }
  // Reads up to the first zero byte, so it relies on the copy having terminated the field.
  // Whatever follows that zero is not seen here.
  std::string text() const { return std::string(bytes.data()); }
  bool guard_untouched() const {
    for (std::size_t i = capacity; i < bytes.size(); ++i) {
      if (bytes[i] != kFill) return false;
    }
    return true;
  }
  std::size_t capacity;
  std::vector<char> bytes;
};

// Shared by the bounded and the trimmed copy tests. The source must hold no zero byte, because the
// pointer form would stop there while the view form would go on.
struct CopyCase {
  const char* name;
  int code_page;
  std::size_t capacity;
  std::string source;
  std::string expected;
};

std::string repeat(std::size_t n, char c = 'm') { return std::string(n, c); }

TEST_F(TextCopyTest, BoundedCopyKeepsWholeCharactersWithinTheField) {
  // At most capacity - 1 bytes are kept. With capacity 300, 297 letters and a three-byte character
  // make 300 bytes, one more than the 299 allowed, so the whole character goes and 297 remain. The
  // 0x9F row has a trail byte that could also be a lead byte, so the boundary must be found from
  // the start of the text. Literals are split where a letter such as c would otherwise be read as
  // part of the hex escape.
  const std::vector<CopyCase> cases = {
      {"empty source", kUtf8, 10, "", ""},
      {"capacity one", kUtf8, 1, "abc", ""},
      {"fits with terminator", kUtf8, 4, "abc", "abc"},
      {"one byte too long", kUtf8, 3, "abc", "ab"},
      {"29-byte label", kUtf8, 30, repeat(29, 'L'), repeat(29, 'L')},
      {"40-byte label", kUtf8, 30, repeat(40, 'L'), repeat(29, 'L')},
      {"299-byte message", kUtf8, 300, repeat(299), repeat(299)},
      {"300-byte message", kUtf8, 300, repeat(300), repeat(299)},
      {"lead byte as 299th byte", kJapanese, 300, repeat(298) + "\x82\xA0", repeat(298)},
      {"double-byte character ends at 299", kJapanese, 300, repeat(297) + "\x82\xA0",
       repeat(297) + "\x82\xA0"},
      {"double-byte character ends at 299, more follows", kJapanese, 300,
       repeat(297) + "\x82\xA0" + "tail", repeat(297) + "\x82\xA0"},
      {"trail byte in lead range before the cut", kJapanese, 5, "ab\x82\x9F" "cd",
       "ab\x82\x9F"},
      {"936 lead byte at the cut", kSimplifiedChinese, 300, repeat(298) + "\xC4\xE3",
       repeat(298)},
      {"949 lead byte at the cut", kKorean, 4, "ab\xC7\xD1" "c", "ab"},
      {"950 lead byte at the cut", kTraditionalChinese, 4, "ab\xA4\xA4", "ab"},
      {"950 character fits", kTraditionalChinese, 5, "ab\xA4\xA4" "c", "ab\xA4\xA4"},
      {"UTF-8 two-byte character at the cut", kUtf8, 300, repeat(298) + "\xC3\xA9",
       repeat(298)},
      {"UTF-8 two-byte character fits", kUtf8, 300, repeat(297) + "\xC3\xA9",
       repeat(297) + "\xC3\xA9"},
      {"UTF-8 three-byte character across the cut", kUtf8, 300, repeat(297) + "\xE2\x82\xAC",
       repeat(297)},
      {"UTF-8 four-byte character across the cut", kUtf8, 6, "ab\xF0\x9F\x98\x80",
       "ab"},
      // Characters reaching past the end of the field itself.
      {"UTF-8 three-byte character past the field", kUtf8, 300, repeat(298) + "\xE2\x82\xAC",
       repeat(298)},
      {"UTF-8 four-byte character past the field", kUtf8, 6, "abcd\xF0\x9F\x98\x80", "abcd"},
      {"932 character past the field", kJapanese, 300, repeat(299) + "\x82\xA0", repeat(299)},
      {"UTF-8 invalid bytes cut byte by byte", kUtf8, 4, "a\xFF\xFE\xFD\xFC", "a\xFF\xFE"},
      {"1252 single bytes", kWestern, 300, repeat(298) + "\xE9\xE9", repeat(298) + "\xE9"},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(set_code_page(c.code_page));
    // Both overloads answer the same; the pointer form measures the source
    // only a few bytes past the field.
    for (bool as_pointer : {false, true}) {
      SCOPED_TRACE(as_pointer ? "const char*" : "string_view");
      // A fresh field for each form, so that bytes left by the first copy cannot hide what the
      // second one failed to write.
      Field field(c.capacity);
      if (as_pointer) {
        bounded_copy(field.data(), c.capacity, c.source.c_str());
      } else {
        bounded_copy(field.data(), c.capacity, std::string_view(c.source));
      }
      EXPECT_EQ(show_bytes(field.text()), show_bytes(c.expected));
      EXPECT_TRUE(field.guard_untouched());
      // A source this long does not fit with its terminator, so the copy clears everything from
      // the cut to the end of the field. A shorter source gets just its terminator, and the fill
      // after it stays.
      if (c.source.size() >= c.capacity) {
        EXPECT_EQ(field.bytes[c.capacity - 1], '\0') << "last byte of the field";
      }
    }
  }
}

TEST_F(TextCopyTest, NullSourceEmptiesTheField) {
  Field field(10);
  bounded_copy(field.data(), 10, static_cast<const char*>(nullptr));
  EXPECT_EQ(field.bytes[0], '\0');
  EXPECT_TRUE(field.guard_untouched());
}

TEST_F(TextCopyTest, CapacityZeroWritesNothing) {
  // The pointer is valid here, so it is the capacity alone that must stop the copies, and the
  // guard check covers every byte of the vector.
  Field field(0);
  bounded_copy(field.data(), 0, "abc");
  bounded_copy(field.data(), 0, std::string_view("abc"));
  trimmed_copy(field.data(), 0, " abc ");
  EXPECT_TRUE(field.guard_untouched());
}

TEST_F(TextCopyTest, SourceInsideTheFieldIsCopiedCorrectly) {
  char cut[16] = "abcdef";
  // Six bytes are measured before anything is written; three are kept and the zero replaces the d.
  bounded_copy(cut, 4, cut);
  EXPECT_STREQ(cut, "abc");

  char trimmed[16] = "   abc  ";
  // The trimmed text starts at offset 3 and moves to offset 0. Its terminator then lands on offset
  // 3, where the source began, so it must be written after the move.
  trimmed_copy(trimmed, sizeof trimmed, trimmed);
  EXPECT_STREQ(trimmed, "abc");
}

TEST_F(TextCopyTest, TrimRemovesAsciiWhiteSpaceAtBothEnds) {
  // No code page is set, since trim only compares bytes with the six white-space characters.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {" ", ""},
      {" \t\r\n\v\f", ""},
      {"abc", "abc"},
      {"  abc  ", "abc"},
      {"\t\r\na b\v\f", "a b"},
      {"a  b", "a  b"},
      // The ideographic space of 932 (81 40) is a character, not white space.
      {"\x81\x40" "a\x81\x40", "\x81\x40" "a\x81\x40"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(show_bytes(in));
    EXPECT_EQ(std::string(trim(in)), out);
  }
}

TEST_F(TextCopyTest, TrimmedCopyTrimsBeforeCutting) {
  // Trimming happens once, before the cut: "ab  cd" has nothing to trim, and its first three bytes
  // end in a space that stays. In the euro row seven bytes remain after trimming and five may be
  // kept; the second sign would end at byte seven, so four are left.
  const std::vector<CopyCase> cases = {
      {"both ends", kUtf8, 30, "  M\xC3\xBCller \t", "M\xC3\xBCller"},
      {"only white space", kUtf8, 30, " \t\r\n\v\f", ""},
      {"empty", kUtf8, 30, "", ""},
      {"inner spaces kept", kUtf8, 30, " a b ", "a b"},
      {"cut after trimming", kUtf8, 5, "   abcdefg  ", "abcd"},
      {"no second trim after the cut", kUtf8, 4, "ab  cd", "ab "},
      {"leading spaces do not count", kUtf8, 4, "      abc", "abc"},
      {"UTF-8 character at the cut", kUtf8, 6, "  x\xE2\x82\xAC\xE2\x82\xAC  ",
       "x\xE2\x82\xAC"},
      {"932 lead byte at the cut", kJapanese, 4, "  ab\x82\xA0  ", "ab"},
      {"932 character fits after trimming", kJapanese, 5, "  ab\x82\xA0  ", "ab\x82\xA0"},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(set_code_page(c.code_page));
    Field field(c.capacity);
    trimmed_copy(field.data(), c.capacity, c.source);
    EXPECT_EQ(show_bytes(field.text()), show_bytes(c.expected));
    EXPECT_TRUE(field.guard_untouched());
  }
}

}  // namespace
}  // namespace zurav::text
