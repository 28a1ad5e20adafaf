// The library credentials follow the settings file as it is at each call:
// transactions and logins stop when the file stops being private or holding
// the site's pair, and work again at the next call once it is restored.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "frame/frame_test_util.h"
#include "settings/settings.h"

namespace zurav::frame::test {
namespace {

struct SettingsChange {
  const char* name;
  std::function<void(const ::zurav::testing::TempSite&)> make;
  std::function<void(const ::zurav::testing::TempSite&)> restore;
  bool names_the_file;  // the refusal of the transaction names the settings file
};
void PrintTo(const SettingsChange& u, std::ostream* os) { *os << u.name; }

class CredentialsFollowTheFileTest : public FrameTest,
                                     public ::testing::WithParamInterface<SettingsChange> {};

TEST_P(CredentialsFollowTheFileTest, RefusedAtTheNextCallAndBackOnceRestored) {
  const SettingsChange& c = GetParam();
  // Everything works, and the control has verified (and remembered) the pair.
  IDispatch* t = DBC_StartTransaction();
  ASSERT_NE(t, nullptr);
  DBC_RollbackTransaction(t);
  IDispatch* login = DBC_CreateLoginObject();
  ASSERT_NE(login, nullptr);
  DBC_FreeLoginObject(login);

  c.make(site());

  const CDBCException e = thrown_by([] { DBC_StartTransaction(); });
  EXPECT_STREQ(e.entity, "Connection");
  EXPECT_NE(e.status, 0);
  EXPECT_STREQ(e.context, "connObject->OpenConnection()");
  const std::string message = e.message;
  if (c.names_the_file) {
    EXPECT_NE(message.find(site().settings_path()), std::string::npos) << message;
  }
  EXPECT_EQ(message.find(site().login_key()), std::string::npos) << "a credential in " << message;
  EXPECT_EQ(DBC_CreateAndValidateLoginObject(site().login_name().c_str(),
                                             site().login_key().c_str()),
            nullptr)
      << "VerifyLogin accepted the remembered pair";
  EXPECT_EQ(DBC_CreateLoginObject(), nullptr) << "the per-operation login";
  EXPECT_EQ(control_testing::live_objects(), live_at_start());

  c.restore(site());

  t = DBC_StartTransaction();
  ASSERT_NE(t, nullptr);
  EXPECT_NO_THROW(DBC_CommitTransaction(t));
  IDispatch* given =
      DBC_CreateAndValidateLoginObject(site().login_name().c_str(), site().login_key().c_str());
  EXPECT_NE(given, nullptr);
  DBC_FreeLoginObject(given);
  EXPECT_EQ(control_testing::live_objects(), live_at_start());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CredentialsFollowTheFileTest,
    ::testing::Values(
        SettingsChange{"GroupReadable",
                       [](const auto& s) { ASSERT_EQ(chmod(s.settings_path().c_str(), 0640), 0); },
                       [](const auto& s) { ASSERT_EQ(chmod(s.settings_path().c_str(), 0600), 0); },
                       true},
        SettingsChange{"Removed",
                       [](const auto& s) { ASSERT_EQ(unlink(s.settings_path().c_str()), 0); },
                       [](const auto& s) { s.write_settings(s.login_name(), s.login_key()); },
                       true},
        // New credentials the site was not made with: the old pair no longer
        // logs in, though the site's hash still matches it.
        SettingsChange{"HoldsAnotherPair",
                       [](const auto& s) { s.write_settings("Other01", "Other02"); },
                       [](const auto& s) { s.write_settings(s.login_name(), s.login_key()); },
                       false}),
    [](const ::testing::TestParamInfo<SettingsChange>& info) {
      return std::string(info.param.name);
    });

class CredentialsTest : public FrameTest {};

TEST_F(CredentialsTest, ASettingsPathThatIsNoRegularFileRefusesTheLoginNamingIt) {
  ASSERT_EQ(unlink(site().settings_path().c_str()), 0);
  ASSERT_EQ(mkdir(site().settings_path().c_str(), 0700), 0);
  const CDBCException e = thrown_by([] { DBC_StartTransaction(); });
  EXPECT_NE(std::string(e.message).find(site().settings_path()), std::string::npos) << e.message;
  EXPECT_NE(std::string(e.message).find("not a regular file"), std::string::npos) << e.message;
  EXPECT_EQ(DBC_CreateLoginObject(), nullptr);
  EXPECT_EQ(control_testing::live_objects(), live_at_start());
}

}  // namespace
}  // namespace zurav::frame::test
