// The key scheme of the control's trees (tree_keys.h).
#include "objects/tree_keys.h"

#include "site/status.h"

namespace zurav::control::tree {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

// Fills the text from its last digit backwards, taking the low four bits each round, so short
// values come out zero-padded: 26 gives "0000001A". Bits above the low 32 do not fit and are
// dropped.
std::string segment(int64_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text(kSegment, '0');
  for (std::size_t i = kSegment; i-- > 0; value >>= 4) text[i] = kDigits[value & 0xF];
  return text;
}

int16_t child_key(Object& self, store::Connection& connection, const std::string& parent_key,
                  std::size_t longest, const char* tree, std::string* key) {
  return child_key(self, connection, self.def().outline().sequence, parent_key, longest, tree, key);
}

int16_t child_key(Object& self, store::Connection& connection, const char* sequence,
                  const std::string& parent_key, std::size_t longest, const char* tree,
                  std::string* key) {
  // Tested before the sequence is asked, so a key refused for its length uses up no value. With
  // `longest` 24, a parent of 16 characters still gets a child (16 + 8 = 24) and one of 24 does
  // not.
  if (parent_key.size() + kSegment > longest) {
    return self.fail(status::kFailure, std::string("the ") + tree + " is too deep below \"" +
                                           parent_key + "\": a key has at most " +
                                           std::to_string(longest) + " characters");
  }
  const int64_t next = connection.next_sequence_value(sequence);
  // 0xFFFFFFFF is the largest value eight digits can show; a larger one would lose its high digits
  // in segment() and could repeat an older key. `*key` is left untouched here.
  if (next <= 0 || next > 0xFFFFFFFFLL) {
    return self.fail(status::kFailure, std::string("the ") + tree + " has used up its keys");
  }
  *key = parent_key + segment(next);
  return status::kOk;
}

int16_t check_blanks(Object& self, const char* name, const std::string& text) {
  // The test for an empty text comes first because front() and back() need a character; an empty
  // key passes.
  if (!text.empty() && (is_blank(text.front()) || is_blank(text.back()))) {
    return self.fail(status::kFailure, std::string(name) + " must not begin or end with a blank");
  }
  return status::kOk;
}

}  // namespace zurav::control::tree
