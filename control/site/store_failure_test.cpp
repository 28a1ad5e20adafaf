// Failures of the store as the control reports them: a row locked by another
// seat, a lost connection.
#include "testing/control_test_support.h"
#include "settings/settings.h"
#include "site/status.h"
#include "store/store.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

constexpr DISPID kCode = 9, kDescription = 10;

class StoreFailureTest : public zurav::testing::StoreTest {
 protected:
  std::pair<std::string, int32_t> last_error() {
    Obj main(kMainControl);
    BSTR text = nullptr;
    int32_t code = 0;
    EXPECT_EQ(main.number(62, {OutText(&text), OutI4(&code)}), 0);
    std::string t = utf8_from_bstr(text);
    SysFreeString(text);
    return {t, code};
  }
  int16_t set_description(IDispatch* login, const std::string& code, const std::string& text,
                          std::string* error) {
    Obj t = entity(kCompanyType, kCompanyTypeIds, login);
    t.set(kCode, Text(code));
    t.set(kDescription, Text(text));
    const int16_t s = static_cast<int16_t>(t.number(kCompanyTypeIds.execute, {I2(2)}));
    *error = t.call_text(kCompanyTypeIds.error_text);
    return s;
  }
};

TEST_P(StoreFailureTest, ARowLockedByAnotherSeatIsBusy) {
  std::string error;
  ASSERT_TRUE(zurav::settings::write(site().settings_path(),
                                     {{"database", site().database()},
                                      {"login.name", site().login_name()},
                                      {"login.key", site().login_key()},
                                      {"login.hash_cost", "minimum"},
                                      {"store.busy_timeout_ms", "150"}},
                                     true, &error))
      << error;
  zurav::control::testing::reset_site();
  Obj login = verified_login(site());
  {
    Obj t = entity(kCompanyType, kCompanyTypeIds, login.get());
    t.set(kCode, Text("LOCKED"));
    ASSERT_EQ(t.number(kCompanyTypeIds.execute, {I2(1)}), 0);
  }
  // Another seat changes the row and holds its transaction open.
  store::Options options;
  options.busy_timeout_ms = 150;
  auto other = store::open(site().database(), options);
  other->begin();
  {
    store::StatementLease hold =
        other->prepare("UPDATE zv_company_type SET description = ? WHERE code = ?");
    hold->bind_text(1, "theirs");
    hold->bind_text(2, "LOCKED");
    hold->step();
  }
  EXPECT_EQ(set_description(login.get(), "LOCKED", "ours", &error), status::kStoreFailure);
  EXPECT_EQ(error.rfind("the row was busy", 0), 0u) << error;
  EXPECT_EQ(last_error().second, -5);
  other->rollback();
  // Once the other seat is done, the same change goes through.
  EXPECT_EQ(set_description(login.get(), "LOCKED", "ours", &error), 0) << error;
}

TEST_P(StoreFailureTest, ALostConnectionIsReportedAndReopened) {
  if (site().kind() != "postgresql") GTEST_SKIP() << "only a server connection can be lost";
  Obj login = verified_login(site());
  Obj main(kMainControl);
  ASSERT_EQ(main.number(61, {Absent(), Absent(), Absent()}), 0);
  std::string error;
  ASSERT_EQ(set_description(login.get(), "NONE", "x", &error), status::kNoRow);

  // The server ends every other session of the site's database.
  auto admin = store::open(site().database(), store::Options{});
  {
    store::StatementLease kill = admin->prepare(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
        "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    while (kill->step()) {
    }
  }
  EXPECT_EQ(set_description(login.get(), "NONE", "x", &error), status::kStoreFailure);
  EXPECT_NE(error.find("the connection to the store was lost"), std::string::npos) << error;
  auto [text, code] = last_error();
  EXPECT_EQ(code, -7);
  EXPECT_EQ(text, error);
  EXPECT_EQ(text.find(site().login_key()), std::string::npos);

  // The lost default connection was dropped: the next action opens a new one.
  EXPECT_EQ(set_description(login.get(), "NONE", "x", &error), status::kNoRow) << error;
  // The loss is over with the new connection.
  EXPECT_NE(last_error().second, -7);
  // A reopen through the main control clears the last error.
  ASSERT_EQ(main.number(61, {Absent(), Absent(), Absent()}), 0);
  EXPECT_EQ(last_error().second, 0);

  // VerifyConnection notices a loss by itself.
  {
    store::StatementLease kill = admin->prepare(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
        "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    while (kill->step()) {
    }
  }
  EXPECT_NE(main.number(60), 0);
  EXPECT_EQ(last_error().second, -7);
}

ZURAV_INSTANTIATE_STORES(StoreFailureTest);

}  // namespace
}  // namespace zurav::control::test
