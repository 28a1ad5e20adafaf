// One entity operation against the real control: its login, its object, the
// status rules, and the release of everything it made on every path.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "frame/frame_test_util.h"
#include "contract/classes.h"
#include "settings/settings.h"

namespace zurav::frame::test {
namespace {

// The fixture adds just one helper to the shared one: a key for which the control finds nothing,
// so a test can get an answer from Execute without creating a row first.
class OperationTest : public FrameTest {
 protected:
  // Puts a key that has no row.
  static void put_missing_key(Operation& op) {
    op.object().put_i4(kCompanyId, 987654);
    op.object().put_i4(kCompanyPubId, 987654);
  }
};

// Without a third argument, execute_checked hands the no-row status back instead of throwing. The
// ExecuteStatusTest cases below cover the flag that turns it into a failure.
TEST_F(OperationTest, SelectOfAMissingRowAnswersNoRow) {
  Operation op(kCompany);
  op.reset();
  op.put_login();
  put_missing_key(op);
  EXPECT_EQ(op.execute_checked(ACTION_SELECT, "companyObject->Execute(ACTION_SELECT)"),
            STATUS_NO_ROW);
}

// The key is put but put_login is left out, so the refusal comes from the control's own Execute
// and not from an arranged failure.
TEST_F(OperationTest, AnObjectWithoutItsLoginIsRefused) {
  Operation op(kCompany);
  op.reset();
  put_missing_key(op);
  const CDBCException e = thrown_by(
      [&] { op.execute_checked(ACTION_SELECT, "companyObject->Execute(ACTION_SELECT)"); });
  EXPECT_EQ(e.status, STATUS_FAILED);
  EXPECT_STRNE(e.message, "");  // the control says why
  // `op` is still in scope here, so its destructor can't have lowered the count: execute_checked
  // itself must have released the object and the login.
  EXPECT_EQ(control_testing::live_objects(), live_at_start()) << "released before the throw";
}

// The constructor throws, so the destructor of Operation never runs. What was made before the
// failure has to go while the constructor unwinds.
TEST_F(OperationTest, ObjectCreationFailureIs201AndReleasesTheLogin) {
  control_testing::fail_creation(kCompanyClsid);
  const CDBCException e = thrown_by([] { Operation op(kCompany); });
  expect_record(e, "Company", 201, "dbCompany->CreateDispatch", "");
  EXPECT_EQ(control_testing::live_objects(), live_at_start());
}

// Both creation failures carry 201; the entity and the context tell which of the two objects could
// not be made.
TEST_F(OperationTest, LoginCreationFailureIs201) {
  control_testing::fail_creation(contract::login::kClass.clsid);
  const CDBCException e = thrown_by([] { Operation op(kCompany); });
  expect_record(e, "Login", 201, "dbLogin->CreateDispatch", "");
  EXPECT_EQ(control_testing::live_objects(), live_at_start());
}

// The text given to the failing method must not reach the caller: the record's message is expected
// to be empty although the control said "refused".
TEST_F(OperationTest, RefusedLoginIs202WithAnEmptyMessage) {
  control_testing::fail_method(contract::login::kClass.clsid, 2, 1, "refused");
  const CDBCException e = thrown_by([] { Operation op(kCompany); });
  expect_record(e, "Login", 202, "dbLogin->VerifyLogin", "");
  EXPECT_EQ(control_testing::live_objects(), live_at_start());
}

// The first operation has to run before the settings change, because it creates the site with the
// old credentials. Its own braces release it, so it doesn't count in the check at the end.
TEST_F(OperationTest, CredentialsTheSiteDoesNotKnowAre202) {
  { Operation first(kCompany); }  // creates the site with the configured credentials
  std::string error;
  // An assertion and not an expectation: with the old settings still in place the login would
  // succeed and the checks below would mean nothing.
  ASSERT_TRUE(settings::write(site().settings_path(),
                              {{"database", site().database()},
                               {"login.name", "Other01"},
                               {"login.key", "Other02"},
                               {"login.hash_cost", "minimum"}},
                              true, &error))
      << error;
  const CDBCException e = thrown_by([] { Operation op(kCompany); });
  expect_record(e, "Login", 202, "dbLogin->VerifyLogin", "");
  EXPECT_EQ(control_testing::live_objects(), live_at_start());
}

// Unlike the other 202 cases, this one carries a message. It has to name the file and the command
// that helps, but neither the login name nor the key.
TEST_F(OperationTest, AGroupReadableSettingsFileIsRefusedWithItsFix) {
  ASSERT_EQ(chmod(site().settings_path().c_str(), 0644), 0);
  const CDBCException e = thrown_by([] { Operation op(kCompany); });
  EXPECT_STREQ(e.entity, "Login");
  EXPECT_EQ(e.status, 202);
  EXPECT_STREQ(e.context, "dbLogin->VerifyLogin");
  const std::string message = e.message;
  EXPECT_NE(message.find(site().settings_path()), std::string::npos) << message;
  EXPECT_NE(message.find("chmod 600"), std::string::npos) << message;
  EXPECT_EQ(message.find(site().login_name()), std::string::npos) << "a credential in " << message;
  EXPECT_EQ(message.find(site().login_key()), std::string::npos) << "a credential in " << message;
  EXPECT_EQ(control_testing::live_objects(), live_at_start());

  // Fixed, the same file is read again.
  ASSERT_EQ(chmod(site().settings_path().c_str(), 0600), 0);
  // A second operation in the same process succeeds, which shows that the earlier refusal is not
  // remembered.
  Operation op(kCompany);
  EXPECT_NE(op.login(), nullptr);
}

// `no_row_fails` is passed on as the third argument of execute_checked; `throws` is the outcome
// expected for that pair.
struct StatusCase {
  int16_t status;
  bool no_row_fails;
  bool throws;
};
// Test names must be unique within a suite. Status 11 appears twice, so the flag is part of the
// name: "Status11_NoRowFails" and "Status11".
std::string name_of(const StatusCase& c) {
  return "Status" + std::to_string(c.status) + (c.no_row_fails ? "_NoRowFails" : "");
}
void PrintTo(const StatusCase& c, std::ostream* os) { *os << name_of(c); }

// OperationTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class ExecuteStatusTest : public OperationTest,
                          public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ExecuteStatusTest, FailuresThrowWithTheObjectsErrorText) {
  const StatusCase c = GetParam();
  control_testing::fail_execute(kCompanyClsid, ACTION_UPDATE, c.status, "the row is locked");
  Operation op(kCompany);
  op.reset();
  op.put_login();
  if (c.throws) {
    const CDBCException e = thrown_by([&] {
      op.execute_checked(ACTION_UPDATE, "companyObject->Execute(ACTION_UPDATE)", c.no_row_fails);
    });
    expect_record(e, "Company", c.status, "companyObject->Execute(ACTION_UPDATE)",
                  "the row is locked");
    // The object and the login went before the throw.
    EXPECT_EQ(control_testing::live_objects(), live_at_start());
    // The pointer is cleared as well as released, so a caller that catches the exception doesn't
    // find a dead login in `op`.
    EXPECT_EQ(op.login(), nullptr);
  } else {
    // A status that is not a failure comes back unchanged, so the caller can tell 0, 1 and 11
    // apart.
    EXPECT_EQ(op.execute_checked(ACTION_UPDATE, "companyObject->Execute(ACTION_UPDATE)",
                                 c.no_row_fails),
              c.status);
  }
}

// 4 and 5 throw even with the flag off, 11 throws just when the flag is on, and 0 and 1 pass even
// with it on.
INSTANTIATE_TEST_SUITE_P(Statuses, ExecuteStatusTest,
                         ::testing::Values(StatusCase{4, false, true}, StatusCase{5, false, true},
                                           StatusCase{11, true, true}, StatusCase{11, false, false},
                                           StatusCase{0, true, false}, StatusCase{1, true, false}),
                         [](const ::testing::TestParamInfo<StatusCase>& info) {
                           return name_of(info.param);
                         });

// `row` is the expected return value of next_checked and is looked at just when `throws` is false.
struct NextCase {
  int16_t status;
  bool row;
  bool throws;
};
std::string name_of(const NextCase& c) { return "Status" + std::to_string(c.status); }
void PrintTo(const NextCase& c, std::ostream* os) { *os << name_of(c); }

class NextStatusTest : public OperationTest, public ::testing::WithParamInterface<NextCase> {};

// Next has its own status rules: 5 and 11 count as a row here, although execute_checked throws for
// 5 and can throw for 11. 12 ends the list with false, and 4 throws.
TEST_P(NextStatusTest, EndOfListFailureOrRow) {
  const NextCase c = GetParam();
  control_testing::fail_next(kCompanyClsid, c.status, "cursor lost");
  Operation op(kCompany);
  op.put_login();
  if (c.throws) {
    const CDBCException e = thrown_by([&] { op.next_checked("companyObject->Next()"); });
    expect_record(e, "Company", 4, "companyObject->Next()", "cursor lost");
    EXPECT_EQ(control_testing::live_objects(), live_at_start());
  } else {
    EXPECT_EQ(op.next_checked("companyObject->Next()"), c.row);
  }
}

INSTANTIATE_TEST_SUITE_P(Statuses, NextStatusTest,
                         ::testing::Values(NextCase{12, false, false}, NextCase{4, false, true},
                                           NextCase{0, true, false}, NextCase{5, true, false},
                                           NextCase{11, true, false}),
                         [](const ::testing::TestParamInfo<NextCase>& info) {
                           return name_of(info.param);
                         });

TEST_F(OperationTest, ANonzeroPlainResultThrowsAsIs) {
  Operation op(kCompany);
  // The passing call has to come first, because the failing one below releases the objects of
  // `op`.
  EXPECT_NO_THROW(op.check_result(0, "companyObject->Replace(newId, newPubId)"));
  const CDBCException e =
      thrown_by([&] { op.check_result(-3, "companyObject->Replace(newId, newPubId)"); });
  EXPECT_EQ(e.status, -3);
  EXPECT_STREQ(e.context, "companyObject->Replace(newId, newPubId)");
  EXPECT_EQ(control_testing::live_objects(), live_at_start());
}

// The caller owns a login it passes in. A failing and a finished operation must both leave it
// alive, and it goes just when the caller frees it.
TEST_F(OperationTest, AGivenLoginIsUsedAndNeverReleased) {
  IDispatch* login = DBC_CreateLoginObject();
  ASSERT_NE(login, nullptr);
  // Counted after the login is made and before any operation, so a return to this number means
  // that the login alone is left.
  const long with_login = control_testing::live_objects();

  control_testing::fail_execute(kCompanyClsid, ACTION_SELECT, 5, "disk full");
  const CDBCException e = thrown_by([&] {
    Operation op(kCompany, login);
    EXPECT_EQ(op.login(), login);
    op.put_login();
    op.execute_checked(ACTION_SELECT, "companyObject->Execute(ACTION_SELECT)");
  });
  EXPECT_EQ(e.status, 5);
  EXPECT_EQ(control_testing::live_objects(), with_login);

  {
    // The handle still works after the failure.
    Operation op(kCompany, login);
    op.reset();
    op.put_login();
    put_missing_key(op);
    // The same action failed with 5 above; now the real answer is expected, through the same
    // login.
    EXPECT_EQ(op.execute_checked(ACTION_SELECT, "companyObject->Execute(ACTION_SELECT)"),
              STATUS_NO_ROW);
  }
  EXPECT_EQ(control_testing::live_objects(), with_login);
  DBC_FreeLoginObject(login);
  EXPECT_EQ(control_testing::live_objects(), live_at_start());
}

// A missing member raises CDispatchException, which must pass through without becoming a
// CDBCException. Here the unwinding of `op` does the release.
TEST_F(OperationTest, AnAutomationFailurePassesAndReleasesEverything) {
  control_testing::remove_member(kCompanyClsid, kCompany.desc.reset->id);
  EXPECT_THROW(
      {
        Operation op(kCompany);
        op.reset();
      },
      CDispatchException);
  EXPECT_EQ(control_testing::live_objects(), live_at_start());
}

}  // namespace
}  // namespace zurav::frame::test
