// IConnection: its own store connection, transactions, and objects whose
// Connection property holds it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iterator>

#include "testing/control_test_support.h"
#include "settings/settings.h"
#include "site/status.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

constexpr DISPID kOpen = 1, kClose = 2, kBegin = 3, kCommit = 4, kRollback = 5, kErrorText = 8;
constexpr DISPID kCode = 9, kDescription = 10;

class ConnectionTest : public LoggedInTest {
 protected:

  Obj opened() {
    Obj c(kConnection);
    EXPECT_EQ(c.number(kOpen, {Absent(), Absent(), Absent()}), 0) << c.call_text(kErrorText);
    return c;
  }
  // Inserts a company type, on `connection` when given.
  int16_t add_type(const std::string& code, IDispatch* connection, IDispatch* login) {
    Obj t = entity(kCompanyType, kCompanyTypeIds, login);
    if (connection != nullptr) t.set(kConnectionProperty, Disp(connection));
    t.set(kCode, Text(code));
    t.set(kDescription, Text("d"));
    return static_cast<int16_t>(t.number(kCompanyTypeIds.execute, {I2(1)}));
  }
  // Whether the type is stored, seen through the default connection.
  bool stored(const std::string& code) {
    Obj t = entity(kCompanyType, kCompanyTypeIds, login_.get());
    t.set(kCode, Text(code));
    const int32_t s = t.number(kCompanyTypeIds.execute, {I2(4)});
    EXPECT_TRUE(s == 0 || s == status::kNoRow) << s;
    return s == 0;
  }
};

TEST_P(ConnectionTest, RollbackLeavesNothingCommitKeepsIt) {
  {
    Obj tx = opened();
    ASSERT_EQ(tx.number(kBegin), 0);
    EXPECT_EQ(add_type("ROLLED", tx.get(), login_.get()), 0);
    EXPECT_EQ(add_type("ROLLED2", tx.get(), login_.get()), 0);
    EXPECT_EQ(tx.number(kRollback), 0);
    tx.call(kClose);
  }
  EXPECT_FALSE(stored("ROLLED"));
  EXPECT_FALSE(stored("ROLLED2"));
  {
    Obj tx = opened();
    ASSERT_EQ(tx.number(kBegin), 0);
    EXPECT_EQ(add_type("KEPT", tx.get(), login_.get()), 0);
    EXPECT_EQ(tx.number(kCommit), 0);
    tx.call(kClose);
  }
  EXPECT_TRUE(stored("KEPT"));
}

TEST_P(ConnectionTest, ATransactionHandleServesAsTheLogin) {
  // The library may pass a transaction handle where a login goes: the
  // object then works inside that transaction.
  Obj tx = opened();
  ASSERT_EQ(tx.number(kBegin), 0);
  EXPECT_EQ(add_type("VIA_TX", nullptr, tx.get()), 0);
  EXPECT_EQ(tx.number(kRollback), 0);
  EXPECT_FALSE(stored("VIA_TX"));
  // Closed, it is no login any more.
  tx.call(kClose);
  EXPECT_EQ(add_type("AFTER", nullptr, tx.get()), status::kFailure);
}

TEST_P(ConnectionTest, OpeningNeedsTheSettingsCredentials) {
  // Settings whose credentials are not the site's: the connection (which
  // would count as a login) does not open.
  {
    std::FILE* f = std::fopen(site().settings_path().c_str(), "a");
    ASSERT_NE(f, nullptr);
    std::fputs("login.key = Wrong42\n", f);
    std::fclose(f);
  }
  zurav::control::testing::reset_site();
  Obj c(kConnection);
  EXPECT_NE(c.number(kOpen, {Absent(), Absent(), Absent()}), 0);
  EXPECT_NE(c.call_text(kErrorText).find("refused"), std::string::npos) << c.call_text(kErrorText);
  EXPECT_EQ(add_type("NO_LOGIN", nullptr, c.get()), status::kFailure);
}

TEST_P(ConnectionTest, OpeningAndVerifyingFollowTheSettingsFileAsItIsNow) {
  using Site = zurav::testing::TempSite;
  struct Change {
    const char* name;
    std::function<void(const Site&)> make, restore;
    int32_t verify_result;  // what VerifyLogin answers for the site's pair meanwhile
  };
  const Change changes[] = {
      {"group-readable", [](const Site& s) { ASSERT_EQ(chmod(s.settings_path().c_str(), 0640), 0); },
       [](const Site& s) { ASSERT_EQ(chmod(s.settings_path().c_str(), 0600), 0); }, 2},
      {"removed", [](const Site& s) { ASSERT_EQ(unlink(s.settings_path().c_str()), 0); },
       [](const Site& s) { s.write_settings(s.login_name(), s.login_key()); }, 1},
      {"holding another pair", [](const Site& s) { s.write_settings("Other01", "Other02"); },
       [](const Site& s) { s.write_settings(s.login_name(), s.login_key()); }, 1},
  };
  const std::string name = site().login_name(), key = site().login_key();
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    const Change& c = changes[i];
    SCOPED_TRACE(c.name);
    { Obj before = opened(); }  // the pair is verified and remembered
    c.make(site());
    Obj login(kLogin);
    EXPECT_EQ(login.number(2, {Text(name), Text(key)}), c.verify_result);
    EXPECT_EQ(add_type("NO_LOGIN", nullptr, login.get()), status::kFailure);
    Obj refused(kConnection);
    EXPECT_NE(refused.number(kOpen, {Absent(), Absent(), Absent()}), 0);
    EXPECT_NE(refused.call_text(kErrorText).find("refused"), std::string::npos)
        << refused.call_text(kErrorText);
    EXPECT_EQ(add_type("NO_CONNECTION", nullptr, refused.get()), status::kFailure);

    c.restore(site());
    EXPECT_EQ(login.number(2, {Text(name), Text(key)}), 0);
    Obj again = opened();
    EXPECT_EQ(add_type("BACK" + std::to_string(i), nullptr, again.get()), 0);
  }
}

TEST_P(ConnectionTest, MembersOutOfOrderFailClearly) {
  Obj c(kConnection);
  EXPECT_EQ(c.number(kBegin), status::kFailure);
  EXPECT_NE(c.call_text(kErrorText).find("not open"), std::string::npos);
  EXPECT_EQ(c.number(kOpen, {Text("/elsewhere.db"), Absent(), Absent()}), status::kFailure);
  EXPECT_EQ(c.number(kOpen), 0) << "absent strings may be left out";
  EXPECT_EQ(c.number(kOpen, {Absent(), Absent(), Absent()}), status::kFailure) << "already open";
  EXPECT_EQ(c.number(kCommit), status::kFailure);
  EXPECT_EQ(c.number(kRollback), status::kFailure);
  EXPECT_EQ(c.number(kBegin), 0);
  EXPECT_EQ(c.number(kBegin), status::kFailure);
  Answer closed = c.call(kClose);
  EXPECT_EQ(closed.hr, S_OK);
  EXPECT_EQ(closed.value.vt, VT_EMPTY) << "CloseConnection has no result";
  // An object whose Connection is closed refuses to work rather than use another.
  EXPECT_EQ(add_type("CLOSED", c.get(), login_.get()), status::kFailure);
  // Connection takes only connection objects.
  Obj t = entity(kCompanyType, kCompanyTypeIds, login_.get());
  EXPECT_EQ(t.put(kConnectionProperty, Disp(login_.get())), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(t.put(kConnectionProperty, I4(3)), DISP_E_TYPEMISMATCH);
}

TEST_P(ConnectionTest, ReplaceInsideAnOpenTransactionRollsBackWithIt) {
  ASSERT_EQ(add_type("A", nullptr, login_.get()), 0);
  ASSERT_EQ(add_type("B", nullptr, login_.get()), 0);
  Obj company = entity(kCompany, kCompanyIds, login_.get());
  company.set(15, Text("A"));
  ASSERT_EQ(company.number(kCompanyIds.execute, {I2(1)}), 0);
  const int32_t id = company.get_i4(2), pub_id = company.get_i4(1);

  Obj tx = opened();
  ASSERT_EQ(tx.number(kBegin), 0);
  Obj t = entity(kCompanyType, kCompanyTypeIds, login_.get());
  t.set(kConnectionProperty, Disp(tx.get()));
  t.set(kCode, Text("A"));
  EXPECT_EQ(t.number(kCompanyTypeIds.replace, {Text("B")}), 0) << t.call_text(kCompanyTypeIds.error_text);
  EXPECT_EQ(tx.number(kRollback), 0);

  company.number(kCompanyIds.reset);
  company.set(2, I4(id));
  company.set(1, I4(pub_id));
  ASSERT_EQ(company.number(kCompanyIds.execute, {I2(4)}), 0);
  EXPECT_EQ(company.get_text(15), "A");
}

ZURAV_INSTANTIATE_STORES(ConnectionTest);

}  // namespace
}  // namespace zurav::control::test
