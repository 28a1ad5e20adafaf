// Test fixture for the text module: every test starts and ends in UTF-8, so a
// test that switches the code page cannot leak it into the next one.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "text/text.h"

namespace zurav::text {

class CodePageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(set_code_page(kUtf8)); }
  void TearDown() override { EXPECT_TRUE(set_code_page(kUtf8)); }
};

// Readable names of byte strings in failure messages.
inline std::string show_bytes(const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace zurav::text
