// The site: its explicit creation, the main control's members, logins.
#include <sys/stat.h>

#include "testing/control_test_support.h"
#include "settings/settings.h"
#include "site/status.h"
#include "store/store.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

// Drives the control through numbered members of its main and login objects, as a host would, and
// checks the outcome in the store over separate connections of its own. Settings, default
// connection, remembered logins and last error belong to the module, not to one object, so a main
// control made after a failed login still reads that login's error. Tests that need the control to
// start afresh call reset_site() first. The suite is parameterized and runs against the stores
// instantiated at its end.
class SiteTest : public zurav::testing::StoreTest {
 protected:
  // GetError's text and code.
  std::pair<std::string, int32_t> last_error(const Obj& main) {
    BSTR text = nullptr;
    // A start value no test expects: if GetError left the code unwritten, 12345 would come back
    // instead of passing for 0, no error.
    int32_t code = 12345;
    EXPECT_EQ(main.number(62, {OutText(&text), OutI4(&code)}), 0);
    std::string t = utf8_from_bstr(text);
    // The caller owns a BSTR handed out through an out parameter, so it is freed here, after its
    // text was copied.
    SysFreeString(text);
    return {t, code};
  }
};

TEST_P(SiteTest, TheCreatedSiteHoldsAHashNotTheCredentials) {
  Obj main(kMainControl);
  ASSERT_EQ(main.number(61, {Absent(), Absent(), Absent()}), 0);
  int32_t id = 0;
  ASSERT_EQ(main.number(11, {OutI4(&id)}), 0);
  EXPECT_GT(id, 0);

  // Reads the row over a second connection, so the check does not depend on what the control says
  // about itself.
  auto db = store::open(site().database(), store::Options{});
  store::StatementLease row =
      db->prepare("SELECT database_id, credential_hash, created FROM zv_site");
  ASSERT_TRUE(row->step());
  EXPECT_EQ(row->column_int(0), id);
  const std::string hash = row->column_text(1);
  // rfind with start 0 can match only at the start, so 0 means the hash has this prefix and npos
  // that it does not.
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
  EXPECT_EQ(hash.find(site().login_name()), std::string::npos);
  EXPECT_EQ(hash.find(site().login_key()), std::string::npos);
  EXPECT_FALSE(row->column_text(2).empty());
  EXPECT_FALSE(row->step()) << "one site row";

  // Reopening finds the same site: the id stays.
  zurav::control::testing::reset_site();
  // No member 61 here: after the reset, asking for the id opens the site by itself.
  Obj again(kMainControl);
  int32_t id_again = 0;
  ASSERT_EQ(again.number(11, {OutI4(&id_again)}), 0);
  EXPECT_EQ(id_again, id);
}

TEST_P(SiteTest, SoftwareFeaturesAndTheNullValue) {
  Obj main(kMainControl);
  const struct {
    int32_t feature;
    bool on;
  } cases[] = {{1, true}, {5, true}, {9, false}, {2, false}, {-3, false}};
  for (const auto& c : cases) {
    // 77 counts as on, so a call that wrote nothing would fail the three cases expecting off.
    // Numbers that are not enabled, even -3, still answer 0 with the feature off.
    VARIANT_BOOL on = 77;
    EXPECT_EQ(main.number(94, {I4(c.feature), OutBool(&on)}), 0);
    EXPECT_EQ(on != 0, c.on) << "feature " << c.feature;
  }
  int32_t null_value = 0;
  EXPECT_EQ(main.number(175, {OutI4(&null_value)}), 0);
  EXPECT_EQ(null_value, INT32_MIN);
}

TEST_P(SiteTest, VerifyLoginAcceptsOnlyTheSitesPair) {
  const std::string name = site().login_name();
  const std::string key = site().login_key();
  const struct {
    std::string name, key;
    bool accepted;
  } cases[] = {
      {name, key, true},
      {name, key + "x", false},
      {name + key, "", false},  // the same bytes split elsewhere
      {key, name, false},
      {"", "", false},
      {name, key.substr(0, 6), false},
      {name, key, true},  // remembered now: answered again
  };
  // A new login object for each case, so that no acceptance carries over from the one before.
  for (const auto& c : cases) {
    Obj login(kLogin);
    const int32_t r = login.number(2, {Text(c.name), Text(c.key)});
    EXPECT_EQ(r == 0, c.accepted) << c.name << " / " << c.key << " -> " << r;
    // The login works as Login exactly when it was accepted.
    Obj company = entity(kCompany, kCompanyIds, login.get());
    const int16_t s = static_cast<int16_t>(company.number(kCompanyIds.execute, {I2(4)}));
    // kNoRow is the good answer here: the action got past the login and looked in the store. A
    // refused login stops it with kFailure.
    EXPECT_EQ(s, c.accepted ? status::kNoRow : status::kFailure);
  }
  // A refusal is recorded without the credentials.
  Obj main(kMainControl);
  Obj refused(kLogin);
  EXPECT_NE(refused.number(2, {Text(name), Text("wrong12")}), 0);
  auto [text, code] = last_error(main);
  EXPECT_EQ(code, -9);
  EXPECT_EQ(text.find(key), std::string::npos);
  EXPECT_NE(text.find("refused"), std::string::npos) << text;
}

TEST_P(SiteTest, ASettingsFileReadableByOthersRefusesTheLogin) {
  // 0644 lets group and others read the file. No reset is needed, because each verification looks
  // at the file as it is now.
  ASSERT_EQ(::chmod(site().settings_path().c_str(), 0644), 0);
  Obj login(kLogin);
  EXPECT_NE(login.number(2, {Text(site().login_name()), Text(site().login_key())}), 0);
  Obj main(kMainControl);
  auto [text, code] = last_error(main);
  EXPECT_EQ(code, -2);
  EXPECT_NE(text.find("chmod 600"), std::string::npos) << text;
  EXPECT_EQ(text.find(site().login_key()), std::string::npos);
  // Made private again, the same credentials are accepted.
  ASSERT_EQ(::chmod(site().settings_path().c_str(), 0600), 0);
  // The same login object is used again, so an earlier refusal must not stick to it.
  EXPECT_EQ(login.number(2, {Text(site().login_name()), Text(site().login_key())}), 0);
}

TEST_P(SiteTest, AnOpenNeverCreatesASiteAndCreationNeedsCredentials) {
  const auto site_rows = [&] {
    auto db = store::open(site().database(), store::Options{});
    store::StatementLease rows = db->prepare("SELECT count(*) FROM zv_site");
    EXPECT_TRUE(rows->step());
    return rows->column_int(0);
  };
  {
    auto db = store::open(site().database(), store::Options{});
    // Only rows go and the tables stay, so the store has its schema but no site.
    db->exec("DELETE FROM zv_sw_feature");
    db->exec("DELETE FROM zv_site");
  }
  // Settings without login.key: the store cannot be given a site.
  std::string error;
  ASSERT_TRUE(zurav::settings::write(site().settings_path(),
                              {{"database", site().database()}, {"login.name", "abcdefg"}}, true,
                              &error))
      << error;
  // Drops the open connection and the settings already read; otherwise the control could go on
  // answering from the site it had opened before.
  zurav::control::testing::reset_site();
  Obj main(kMainControl);
  EXPECT_EQ(main.number(61, {Absent(), Absent(), Absent()}), status::kStoreFailure);
  auto [text, code] = last_error(main);
  EXPECT_EQ(code, -3);
  EXPECT_NE(text.find("holds no site"), std::string::npos) << text;
  EXPECT_NE(text.find("zurav init"), std::string::npos) << text;
  // Starts at 7 to show that a failing call sets the id to 0 rather than leaving the caller's
  // value.
  int32_t id = 7;
  EXPECT_EQ(main.number(11, {OutI4(&id)}), status::kStoreFailure);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(site_rows(), 0) << "an open created a site";

  try {
    zurav::control::testing::create_site();
    // Reached only if create_site() returned; the expected path is the exception, whose message
    // must name the lacking key.
    ADD_FAILURE() << "a site was created without login.key";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("login.key"), std::string::npos) << e.what();
  }
  EXPECT_EQ(site_rows(), 0);
}

TEST_P(SiteTest, MainControlTransactionAndConnectionMembers) {
  Obj main(kMainControl);
  EXPECT_EQ(main.number(60), 1) << "not usable before it is opened";
  ASSERT_EQ(main.number(61, {Absent(), Absent(), Absent()}), 0);
  EXPECT_EQ(main.number(60), 0);
  EXPECT_EQ(main.number(4), status::kFailure) << "commit without a transaction";
  EXPECT_EQ(main.number(5), status::kFailure) << "rollback without a transaction";

  Obj login = verified_login(site());
  // A rolled back transaction of the main control leaves nothing.
  EXPECT_EQ(main.number(3), 0);
  // The refused second begin must leave the first transaction open, since the rollback below still
  // has to undo T1.
  EXPECT_EQ(main.number(3), status::kFailure) << "one at a time";
  {
    // The entity works through the login, yet its insert falls inside the main control's
    // transaction, because both use the default connection.
    Obj type = entity(kCompanyType, kCompanyTypeIds, login.get());
    type.set(9, Text("T1"));
    EXPECT_EQ(type.number(kCompanyTypeIds.execute, {I2(1)}), 0);
  }
  EXPECT_EQ(main.number(5), 0);
  {
    Obj type = entity(kCompanyType, kCompanyTypeIds, login.get());
    type.set(9, Text("T1"));
    EXPECT_EQ(type.number(kCompanyTypeIds.execute, {I2(4)}), status::kNoRow);
  }
  // A committed one keeps it.
  EXPECT_EQ(main.number(3), 0);
  {
    Obj type = entity(kCompanyType, kCompanyTypeIds, login.get());
    type.set(9, Text("T2"));
    EXPECT_EQ(type.number(kCompanyTypeIds.execute, {I2(1)}), 0);
  }
  EXPECT_EQ(main.number(4), 0);
  EXPECT_EQ(main.number(2), 0);
  // Member 60 only reports the state: asking does not reopen the connection, whereas the entity
  // action below does.
  EXPECT_EQ(main.number(60), 1) << "closed";
  {
    Obj type = entity(kCompanyType, kCompanyTypeIds, login.get());
    // Stored as T2 and looked up as t2: the code matches without regard to case, and the row read
    // back brings the stored spelling. The login also outlives the close.
    type.set(9, Text("t2"));
    EXPECT_EQ(type.number(kCompanyTypeIds.execute, {I2(4)}), 0) << "reopened on demand";
    EXPECT_EQ(type.get_text(9), "T2");
  }
  // User and password are not taken.
  EXPECT_EQ(main.number(61, {Absent(), Text("someone"), Absent()}), status::kFailure);
}

TEST_P(SiteTest, GetErrorDeliversAnEmptyTextAndCodeZeroAfterASuccessfulOpen) {
  Obj main(kMainControl);
  Obj refused(kLogin);
  EXPECT_NE(refused.number(2, {Text("nobody1"), Text("nothing")}), 0);
  // Makes sure an error is recorded first, so that the 0 after the open proves it was cleared.
  EXPECT_EQ(last_error(main).second, -9);
  ASSERT_EQ(main.number(61, {Absent(), Absent(), Absent()}), 0);
  auto [text, code] = last_error(main);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(text, "");
}

// TEST_P bodies run only once instantiated, so without this line none of the tests above would
// run.
ZURAV_INSTANTIATE_STORES(SiteTest);

}  // namespace
}  // namespace zurav::control::test
