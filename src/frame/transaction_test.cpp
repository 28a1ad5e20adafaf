// Login objects and the transactions of a Connection object.
#include <gtest/gtest.h>

#include <string>

#include "frame/frame_test_util.h"
#include "contract/classes.h"

namespace zurav::frame::test {
namespace {

// The tests compare live_objects() with live_at_start() to show that no object is left over. The
// two parameterised suites below build on this fixture.
class TransactionTest : public FrameTest {};

TEST_F(TransactionTest, LoginObjectsFromTheSettingsAndFromGivenCredentials) {
  IDispatch* login = DBC_CreateLoginObject();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(control_testing::live_objects(), live_at_start() + 1);
  DBC_FreeLoginObject(login);

  IDispatch* given =
      DBC_CreateAndValidateLoginObject(site().login_name().c_str(), site().login_key().c_str());
  ASSERT_NE(given, nullptr);
  DBC_FreeLoginObject(given);

  // Swapped, wrong or absent credentials give no handle and throw nothing.
  EXPECT_EQ(
      DBC_CreateAndValidateLoginObject(site().login_key().c_str(), site().login_name().c_str()),
      nullptr);
  EXPECT_EQ(DBC_CreateAndValidateLoginObject("Nobody1", "Nobody2"), nullptr);
  EXPECT_EQ(DBC_CreateAndValidateLoginObject(nullptr, nullptr), nullptr);
  // Freeing a null handle is accepted, so a caller may free whatever the create functions
  // returned.
  DBC_FreeLoginObject(nullptr);
  EXPECT_EQ(control_testing::live_objects(), live_at_start());
}

// A failed creation and a refused VerifyLogin look the same to the caller, a null handle without
// an exception, and neither leaves an object alive.
TEST_F(TransactionTest, LoginObjectFailuresGiveNoHandle) {
  control_testing::fail_creation(contract::login::kClass.clsid, 2);
  EXPECT_EQ(DBC_CreateLoginObject(), nullptr);
  EXPECT_EQ(DBC_CreateAndValidateLoginObject(site().login_name().c_str(),
                                             site().login_key().c_str()),
            nullptr);
  control_testing::fail_method(contract::login::kClass.clsid, contract::login::VerifyLogin.id, 1, "refused");
  EXPECT_EQ(DBC_CreateLoginObject(), nullptr);
  EXPECT_EQ(control_testing::live_objects(), live_at_start());
}

// An open transaction is one live object. The test never calls Release: commit and rollback
// consume the handle, which brings the count back to the start.
TEST_F(TransactionTest, StartAndCommitAndRollback) {
  IDispatch* t = DBC_StartTransaction();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(control_testing::live_objects(), live_at_start() + 1);
  EXPECT_NO_THROW(DBC_CommitTransaction(t));
  EXPECT_EQ(control_testing::live_objects(), live_at_start());

  t = DBC_StartTransaction();
  ASSERT_NE(t, nullptr);
  EXPECT_NO_THROW(DBC_RollbackTransaction(t));
  EXPECT_EQ(control_testing::live_objects(), live_at_start());
}

// The operation borrows the handle as its login and must not release it. The inner block destroys
// the operation first, so the count after it covers the handle alone.
TEST_F(TransactionTest, ATransactionHandleServesAsTheLoginOfAnOperation) {
  IDispatch* t = DBC_StartTransaction();
  ASSERT_NE(t, nullptr);
  {
    Operation op(kCompany, t);
    op.reset();
    op.put_login();
    op.object().put_i4(kCompanyId, 4242);
    op.object().put_i4(kCompanyPubId, 4242);
    // Any status but STATUS_FAILED passes, so the test does not depend on what the select finds.
    EXPECT_NE(op.execute(ACTION_SELECT), STATUS_FAILED);
  }
  EXPECT_EQ(control_testing::live_objects(), live_at_start() + 1) << "the handle is the caller's";
  DBC_RollbackTransaction(t);
}

// One step of DBC_StartTransaction that is made to fail, with the context the exception has to
// name.
struct StartFailure {
  const char* name;
  DISPID member;  // 0: the creation fails
  const char* context;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name; otherwise it
// would dump the bytes of the struct.
void PrintTo(const StartFailure& c, std::ostream* os) { *os << c.name; }

class StartFailureTest : public TransactionTest,
                         public ::testing::WithParamInterface<StartFailure> {};

// A failed creation leaves no connection to ask, so the expected text is empty and the code is
// 201. For the other two steps the injected code 7 and its text must come through unchanged.
TEST_P(StartFailureTest, ThrowsWithItsContextAndReleasesTheConnection) {
  const StartFailure c = GetParam();
  if (c.member == 0) {
    control_testing::fail_creation(contract::connection::kClass.clsid);
  } else {
    control_testing::fail_method(contract::connection::kClass.clsid, c.member, 7, "the store is read-only");
  }
  const CDBCException e = thrown_by([] { DBC_StartTransaction(); });
  if (c.member == 0) {
    expect_record(e, "Connection", 201, c.context, "");
  } else {
    expect_record(e, "Connection", 7, c.context, "the store is read-only");
  }
  // The caller never received a handle, so DBC_StartTransaction itself has to release the
  // connection it made.
  EXPECT_EQ(control_testing::live_objects(), live_at_start());
}

// The last argument names each case, which gives tests such as
// Steps/StartFailureTest.ThrowsWithItsContextAndReleasesTheConnection/Open. GoogleTest requires
// these names to be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Steps, StartFailureTest,
    ::testing::Values(
        StartFailure{"Creation", 0, "dbConnection->CreateDispatch"},
        StartFailure{"Open", contract::connection::OpenConnection.id, "connObject->OpenConnection()"},
        StartFailure{"Begin", contract::connection::BeginTransaction.id,
                     "connObject->BeginTransaction()"}),
    [](const ::testing::TestParamInfo<StartFailure>& info) { return std::string(info.param.name); });

// The function pointer lets commit and rollback share one test. The member must be the one that
// function calls, or the injected failure would not be met.
struct FinishFailure {
  const char* name;
  DISPID member;
  void (*finish)(IDispatch*);
  const char* context;
};
void PrintTo(const FinishFailure& c, std::ostream* os) { *os << c.name; }

class FinishFailureTest : public TransactionTest,
                          public ::testing::WithParamInterface<FinishFailure> {};

// Checks that a failing finish still closes the connection and gives up its reference, while the
// exception carries the error text read before the close.
TEST_P(FinishFailureTest, ThrowsAfterReleasingTheConsumedHandle) {
  const FinishFailure c = GetParam();
  IDispatch* t = DBC_StartTransaction();
  ASSERT_NE(t, nullptr);
  // A reference of the test's own keeps the object, so that what the failed
  // finish left of it can be seen.
  t->AddRef();
  control_testing::fail_method(contract::connection::kClass.clsid, c.member, 9, "lost the server");
  const CDBCException e = thrown_by([&] { c.finish(t); });
  expect_record(e, "Connection", 9, c.context, "lost the server");
  EXPECT_EQ(control_testing::live_objects(), live_at_start() + 1) << "the handle was released";
  // CloseConnection ran before the throw: the connection is not open.
  automation::Args none;
  automation::Driver left(t);
  // The same code 4 and text that a connection never opened gives in the test of a null handle
  // below.
  EXPECT_EQ(left.call_i4(contract::connection::BeginTransaction.id, none), 4);
  EXPECT_EQ(left.call_text(contract::connection::ErrorText.id),
            "the connection is not open; run OpenConnection first");
  // This destroys the object only if finish released the reference it adopted; with that one
  // leaked, the count below would stay one above the start.
  t->Release();
  EXPECT_EQ(control_testing::live_objects(), live_at_start());
}

INSTANTIATE_TEST_SUITE_P(
    Members, FinishFailureTest,
    ::testing::Values(FinishFailure{"Commit", contract::connection::CommitTransaction.id,
                                    &DBC_CommitTransaction, "connObject->CommitTransaction()"},
                      FinishFailure{"Rollback", contract::connection::RollbackTransaction.id,
                                    &DBC_RollbackTransaction,
                                    "connObject->RollbackTransaction()"}),
    [](const ::testing::TestParamInfo<FinishFailure>& info) {
      return std::string(info.param.name);
    });

// With a null handle finish creates a connection but does not open it, so the commit is refused
// with 4. The connection is still released, as the count shows.
TEST_F(TransactionTest, CommitWithoutAHandleRunsOnANewConnection) {
  // A new connection has no transaction to commit: the control says so.
  const CDBCException refused = thrown_by([] { DBC_CommitTransaction(nullptr); });
  expect_record(refused, "Connection", 4, "connObject->CommitTransaction()",
                "the connection is not open; run OpenConnection first");
  EXPECT_EQ(control_testing::live_objects(), live_at_start());

  // Now the creation itself fails, before any member is called, so the error names CreateDispatch
  // and not RollbackTransaction.
  control_testing::fail_creation(contract::connection::kClass.clsid);
  const CDBCException e = thrown_by([] { DBC_RollbackTransaction(nullptr); });
  expect_record(e, "Connection", 201, "dbConnection->CreateDispatch", "");
}

}  // namespace
}  // namespace zurav::frame::test
