// Checks of thrown records for the tests of entity operations.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "contract/classes/login.h"

#include "control/testing/testing.h"
#include "zurav/error.h"

namespace zurav::frame::test {

// What a fake list loader throws when a test tells it to fail: a list that
// broke off, as a failed Next reports it.
[[noreturn]] inline void fail_load(const char* entity) {
  CDBCException e{};
  std::strncpy(e.entity, entity, sizeof e.entity - 1);
  e.status = 4;
  std::strcpy(e.context, "object->Next()");
  std::strcpy(e.message, "the list broke off");
  throw e;
}

// What a failing operation must throw. A message of kAnyMessage accepts any
// non-empty text (the store's own words for a real failure).
constexpr const char* kAnyMessage = "\x01(any non-empty message)";
struct Expected {
  const char* entity;
  int32_t status;
  const char* context;
  std::string message;
};

// Runs `op`, which must throw CDBCException with exactly `want`, and checks
// that every control object it made is gone afterwards.
inline void expect_throws(const std::function<void()>& op, const Expected& want) {
  const long live_before = ::zurav::control::testing::live_objects();
  try {
    op();
    ADD_FAILURE() << "no CDBCException was thrown";
  } catch (const CDBCException& e) {
    EXPECT_STREQ(e.entity, want.entity);
    EXPECT_EQ(e.status, want.status);
    EXPECT_STREQ(e.context, want.context);
    if (want.message == kAnyMessage) {
      EXPECT_STRNE(e.message, "");
    } else {
      EXPECT_EQ(std::string(e.message), want.message);
    }
  }
  EXPECT_EQ(::zurav::control::testing::live_objects(), live_before) << "an object outlived the failure";
}

// A named operation for tables of faults.
struct NamedOp {
  const char* name;
  std::function<void()> run;
};

// The faults every operation shares: its object (class `clsid`, reported as
// `entity` with `create_context`) or its login cannot be created, or the
// login is refused. Each must throw its record and leave no object alive.
inline void expect_frame_faults(const std::vector<NamedOp>& ops, const char* clsid,
                                const char* entity, const char* create_context) {
  namespace control_testing = ::zurav::control::testing;
  for (const NamedOp& op : ops) {
    SCOPED_TRACE(op.name);
    control_testing::clear();
    control_testing::fail_creation(clsid);
    expect_throws(op.run, {entity, 201, create_context, ""});

    control_testing::clear();
    control_testing::fail_creation(contract::login::kClass.clsid);
    expect_throws(op.run, {"Login", 201, "dbLogin->CreateDispatch", ""});

    control_testing::clear();
    control_testing::fail_method(contract::login::kClass.clsid, contract::login::VerifyLogin.id, 1,
                                 "refused");
    expect_throws(op.run, {"Login", 202, "dbLogin->VerifyLogin", ""});
  }
  control_testing::clear();
}

// A planned failure of Execute(action) answering `status`, and the context
// the operation must report it with.
struct ExecuteCase {
  int16_t action;
  int16_t status;
  NamedOp op;
  const char* context;
};

// Runs each case with its planned Execute failure (error text `error_text`):
// the operation throws the status with the entity, the context and the
// object's error text, and leaves no object alive. The plan is clear after.
inline void expect_execute_failures(const std::vector<ExecuteCase>& cases, const char* clsid,
                                    const char* entity,
                                    const std::string& error_text = "planned failure") {
  namespace control_testing = ::zurav::control::testing;
  for (const ExecuteCase& tc : cases) {
    SCOPED_TRACE(std::string(tc.op.name) + " status " + std::to_string(tc.status));
    control_testing::clear();
    control_testing::fail_execute(clsid, tc.action, tc.status, error_text);
    expect_throws(tc.op.run, {entity, tc.status, tc.context, error_text});
  }
  control_testing::clear();
}

}  // namespace zurav::frame::test
