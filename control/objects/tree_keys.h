// The keys of the control's trees (the board hierarchy, the characteristic
// tree). The control assigns each node a key when it is inserted: the key
// of its parent followed by a segment of its own, eight upper-case
// hexadecimal digits of the tree's sequence; a root node's key is its
// segment alone, its parent key is empty and its level 0, and a child's
// level is its parent's plus one. A segment is never given twice, so a key
// names one node at most, ever. The nodes below a node are the keys it
// begins; listing keys in code point order lists the tree with every parent
// before its children, siblings in the order they were inserted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "objects/object.h"

namespace zurav::control::tree {

constexpr std::size_t kSegment = 8;

// The segment of a sequence value.
std::string segment(int64_t value);

// A new key for a child of `parent_key` (empty: a root) from `sequence`: 0
// with `*key` set, else status 4 on `self` (the tree is too deep for a key
// of at most `longest` characters, or the sequence is used up). `tree`
// names the tree in messages ("board hierarchy").
int16_t child_key(Object& self, store::Connection& connection, const std::string& parent_key,
                  std::size_t longest, const char* tree, std::string* key);
// The same from the tree's `sequence` named, for an object of another class
// (the main control's AddStyle).
int16_t child_key(Object& self, store::Connection& connection, const char* sequence,
                  const std::string& parent_key, std::size_t longest, const char* tree,
                  std::string* key);

// Keys and parent keys are used exactly as given, and the library trims the
// texts it reads: a key with blanks around it is refused (status 4 on
// `self`, naming the property `name`).
int16_t check_blanks(Object& self, const char* name, const std::string& text);

}  // namespace zurav::control::tree
