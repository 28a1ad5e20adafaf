// The exception record: the bounded copy of its texts, and how it is thrown.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/operation.h"
#include "text/text.h"
#include "zurav/error.h"

namespace zurav::frame {
namespace {

struct CutCase {
  const char* name;
  int code_page;
  std::string entity;
  std::string message;
  std::string stored_entity;
  std::string stored_message;
};
// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class ErrorRecordTest : public ::testing::TestWithParam<CutCase> {
 protected:
  void TearDown() override { text::set_code_page(text::kUtf8); }
};

TEST_P(ErrorRecordTest, TextsAreCutToTheirFields) {
  const CutCase& c = GetParam();
  ASSERT_TRUE(text::set_code_page(c.code_page));
  CDBCException record;
  std::memset(static_cast<void*>(&record), 0x5A, sizeof record);  // whatever was there before
  fill_error(&record, c.entity.c_str(), 5, "companyObject->Execute(ACTION_SELECT)",
             c.message.c_str());
  EXPECT_EQ(std::string(record.entity), c.stored_entity);
  EXPECT_EQ(std::string(record.message), c.stored_message);
  EXPECT_EQ(record.status, 5);
  EXPECT_STREQ(record.context, "companyObject->Execute(ACTION_SELECT)");
  // The last byte of each field is its terminator, whatever the source.
  EXPECT_EQ(record.entity[sizeof record.entity - 1], '\0');
  EXPECT_EQ(record.message[sizeof record.message - 1], '\0');
}

const std::string k299(299, 'm');
const std::string k300(300, 'm');
// Shift-JIS: 298 single bytes, then a two-byte character whose lead byte is the 299th.
const std::string kLeadAt299 = std::string(298, 'm') + "\x82\xa0";

INSTANTIATE_TEST_SUITE_P(
    Cuts, ErrorRecordTest,
    ::testing::Values(
        CutCase{"LongEntity", text::kUtf8, std::string(40, 'E'), "", std::string(29, 'E'), ""},
        CutCase{"EntityOf29", text::kUtf8, std::string(29, 'E'), "x", std::string(29, 'E'), "x"},
        CutCase{"MessageOf299", text::kUtf8, "Company", k299, "Company", k299},
        CutCase{"MessageOf300", text::kUtf8, "Company", k300, "Company", k300.substr(0, 299)},
        CutCase{"DoubleByteAtTheCut", text::kJapanese, "Company", kLeadAt299, "Company",
                std::string(298, 'm')},
        CutCase{"DoubleByteBeforeTheCut", text::kJapanese, "Company",
                std::string(297, 'm') + "\x82\xa0", "Company",
                std::string(297, 'm') + "\x82\xa0"}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST(ThrowError, ThrowsTheFilledRecordByValue) {
  try {
    throw_error("Login", CODE_CREATE_FAILED, "dbLogin->CreateDispatch", "");
    FAIL() << "nothing was thrown";
  } catch (const CDBCException& e) {
    EXPECT_STREQ(e.entity, "Login");
    EXPECT_EQ(e.status, 201);
    EXPECT_STREQ(e.context, "dbLogin->CreateDispatch");
    EXPECT_STREQ(e.message, "");
    // A bitwise copy is a whole record.
    CDBCException copy;
    std::memcpy(static_cast<void*>(&copy), &e, sizeof copy);
    EXPECT_STREQ(copy.context, "dbLogin->CreateDispatch");
  }
}

}  // namespace
}  // namespace zurav::frame
