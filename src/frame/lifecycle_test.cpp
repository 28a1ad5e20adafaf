// Loading and unloading, the host dialog and its log, the connection checks
// and the exports that ask the main control, against the real control and
// its fault plan.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "frame/frame_test_util.h"
#include "contract/classes.h"
#include "settings/settings.h"
#include "text/text.h"

namespace zurav::frame::test {
namespace {

// The fixture's TearDown unloads the library, clears the fault plan and compares the count of live
// objects, so a test may end with the library still loaded.
class LifecycleTest : public FrameTest {};

TEST_F(LifecycleTest, LoadCreatesAHiddenDialogWithTheControlAndLogsIt) {
  // Dialogs are kept until process end, so this may be null or a dialog left by an earlier test.
  HostDialog* before = latest_host_dialog();
  DB_LoadDataBaseDll(true);
  HostDialog* dialog = latest_host_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(dialog, before) << "each load makes a dialog of its own";
  EXPECT_FALSE(dialog->shown());
  EXPECT_EQ(logged_messages(),
            (std::vector<std::string>{"Starting the database dll", "Created the active X control"}));
  // The control's window is an item of the dialog under kControlChildId, so its presence stands
  // for the attached control.
  const DialogItem* child = dialog->item(kControlChildId);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->text, "Database Active X Control");
  EXPECT_TRUE(child->style & style::kChild);
  EXPECT_NE(main_control(), nullptr);
  EXPECT_TRUE(module().connection_open);

  int32_t id = 0;
  EXPECT_EQ(DB_GetDatabaseID(&id), 0);
  EXPECT_NE(id, 0);
  EXPECT_EQ(DB_VerifyConnection(), 0);

  DB_UnLoadDataBaseDll(true);
  EXPECT_EQ(main_control(), nullptr);
  EXPECT_EQ(dialog->item(kControlChildId), nullptr) << "the control's window is gone";
  EXPECT_FALSE(module().connection_open);
  // Without a control the id query answers 9 and also overwrites the id read earlier with 0.
  EXPECT_EQ(DB_GetDatabaseID(&id), 9);
  EXPECT_EQ(id, 0);
}

TEST_F(LifecycleTest, LogLinesCarryTheTimeInItsFixedForm) {
  // Year 80 counts from 1900, month 0 is January and weekday 3 is Wednesday, which gives the text
  // expected below.
  std::tm t{};
  t.tm_year = 80;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 2;
  t.tm_min = 3;
  t.tm_sec = 55;
  t.tm_wday = 3;
  EXPECT_EQ(time_text(t), "Wed Jan 02 02:03:55 1980");
  EXPECT_EQ(log_line(t, "Starting the database dll"),
            "Wed Jan 02 02:03:55 1980\n Starting the database dll");

  DB_LoadDataBaseDll(false);
  const std::regex form("(Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
                        "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                        "[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n .+");
  // An empty log would let the loop below pass without checking a single line.
  ASSERT_FALSE(latest_host_dialog()->lines().empty());
  for (const std::string& line : latest_host_dialog()->lines()) {
    EXPECT_TRUE(std::regex_match(line, form)) << line;
    // The time text is 3+1+3+1+2+1+8+1+4 = 24 characters, so the line feed sits at index 24.
    EXPECT_EQ(line.find('\n'), 24u);
  }
}

TEST_F(LifecycleTest, AControlThatCannotBeCreatedLeavesEveryExportAnsweringNoControl) {
  // The fault has to be planned before the load, because the load is what creates the control.
  control_testing::fail_creation(contract::main_control::kClass.clsid);
  DB_LoadDataBaseDll(true);
  EXPECT_EQ(main_control(), nullptr);
  EXPECT_EQ(logged_messages(),
            (std::vector<std::string>{"Starting the database dll",
                                      "Unable to create the active X Control",
                                      "Last Error = " + std::to_string(E_FAIL)}));
  EXPECT_EQ(latest_host_dialog()->item(kControlChildId), nullptr);

  // The outputs start with values no answer would give, which shows what each call writes: 55 and
  // 7 become 0 and "old" becomes empty, while the error code 1234 is left alone.
  int32_t id = 55;
  EXPECT_EQ(DB_GetDatabaseID(&id), 9);
  EXPECT_EQ(id, 0);
  unsigned char on = 7;
  EXPECT_EQ(DB_GetSWFeature(DBSW_BASE, &on), 9);
  EXPECT_EQ(on, 0);
  // Both verify calls answer 0 here, not 9, although the persistent connection is open.
  EXPECT_EQ(DB_VerifyConnection(), 0);
  EXPECT_EQ(DB_VerifyConnectionWReconnect(false), 0);
  EXPECT_EQ(DB_StartTransaction(), 9);
  EXPECT_EQ(DB_CommitTransaction(), 9);
  EXPECT_EQ(DB_RollbackTransaction(), 9);
  char text[DB_ERROR_TEXT_CAPACITY] = "old";
  long code = 1234;
  DB_GetError(text, &code);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(code, 1234);
  // A reopen without a control has a status of its own, 10, where the other calls answer 9.
  EXPECT_EQ(DB_ReopenConnection(), 10);
  // The persistent connection was opened all the same, and closing answers 9.
  EXPECT_TRUE(module().connection_open);
  EXPECT_EQ(DB_CloseConnection(), 9);
  EXPECT_FALSE(module().connection_open);
}

// The second load finds a control in the module state and skips its creation, so the new dialog
// receives the starting line and no line about the control.
TEST_F(LifecycleTest, ASecondLoadKeepsTheControlAndLogsInANewDialog) {
  DB_LoadDataBaseDll(true);
  CVorbinCADdb* control = main_control();
  HostDialog* first = latest_host_dialog();
  DB_LoadDataBaseDll(true);
  EXPECT_EQ(main_control(), control);
  EXPECT_NE(latest_host_dialog(), first);
  EXPECT_EQ(logged_messages(), (std::vector<std::string>{"Starting the database dll"}));
  EXPECT_NE(first->item(kControlChildId), nullptr) << "the control stays on the first dialog";
}

TEST_F(LifecycleTest, TheDatabaseIdIsAskedOnce) {
  DB_LoadDataBaseDll(true);
  int32_t id = 0;
  ASSERT_EQ(DB_GetDatabaseID(&id), 0);
  // A non-zero id is needed for the comparison below to tell a kept value from a failed query.
  ASSERT_NE(id, 0);
  // Were the control asked again, it would now answer 5 and 0.
  control_testing::fail_method(contract::main_control::kClass.clsid, contract::main_control::GetDatabaseID.id, 5, "down", -1);
  int32_t again = 0;
  // The planned failure is already in force, so status 0 with the same id can only come from the
  // kept answer.
  EXPECT_EQ(DB_GetDatabaseID(&again), 0);
  EXPECT_EQ(again, id);
  EXPECT_EQ(DB_GetDatabaseID(nullptr), CODE_BAD_ARGUMENT);
  // A reopen reads it afresh: the failing answer and its value are kept.
  EXPECT_EQ(DB_ReopenConnection(), 0);
  // The reopen itself succeeded with 0; the failure of the id query shows up in the next
  // DB_GetDatabaseID, as status 5 with the value 0.
  EXPECT_EQ(DB_GetDatabaseID(&again), 5);
  EXPECT_EQ(again, 0);
}

TEST_F(LifecycleTest, VerifyBeforeAnyConnectionDoesNotAskTheControl) {
  // Loading with false creates the control but opens no connection, which is the state this test
  // needs.
  DB_LoadDataBaseDll(false);
  ASSERT_NE(main_control(), nullptr);
  // With both members taken away, the 0 expected below has to be reached without an answer from
  // either of them.
  control_testing::remove_member(contract::main_control::kClass.clsid, contract::main_control::VerifyConnection.id);
  control_testing::remove_member(contract::main_control::kClass.clsid, contract::main_control::GetError.id);
  EXPECT_EQ(DB_VerifyConnection(), 0);
}

TEST_F(LifecycleTest, ALostStoreMakesVerifyAnswer6) {
  DB_LoadDataBaseDll(true);
  // The last error code -7 is what turns the answer into 6, and asking for no reconnect makes no
  // difference to it.
  control_testing::set_last_error_code(-7);
  EXPECT_EQ(DB_VerifyConnection(), 6);
  EXPECT_EQ(DB_VerifyConnectionWReconnect(false), 6);
}

TEST_F(LifecycleTest, ABrokenConnectionIsReopenedOnlyWhenAsked) {
  DB_LoadDataBaseDll(true);
  // Broken, no reconnect: the status of the last error decides (none: 0).
  control_testing::fail_method(contract::main_control::kClass.clsid, contract::main_control::VerifyConnection.id, 1, "broken");
  // The reopening member is removed to show that the answer without reconnect does not depend on
  // it.
  control_testing::remove_member(contract::main_control::kClass.clsid, contract::main_control::OpenConnection.id);
  EXPECT_EQ(DB_VerifyConnectionWReconnect(false), 0);
  // Clearing the plan gives OpenConnection back, which the next cases need.
  control_testing::clear();

  // Broken, reconnect, the reopen fails: its status.
  control_testing::fail_method(contract::main_control::kClass.clsid, contract::main_control::VerifyConnection.id, 1, "broken");
  control_testing::fail_method(contract::main_control::kClass.clsid, contract::main_control::OpenConnection.id, 5, "no store");
  // The 5 comes from the failed OpenConnection and not from VerifyConnection, whose status was 1.
  // It also shows that DB_VerifyConnection asks for the reconnect by itself.
  EXPECT_EQ(DB_VerifyConnection(), 5);

  // Broken, reconnect, the reopen works: 0 and the id is read again.
  control_testing::fail_method(contract::main_control::kClass.clsid, contract::main_control::VerifyConnection.id, 1, "broken");
  // There is no clear() between this case and the last, so the expected 0 relies on the
  // OpenConnection failure planned there having been used up.
  EXPECT_EQ(DB_VerifyConnection(), 0);
  int32_t id = 0;
  EXPECT_EQ(DB_GetDatabaseID(&id), 0);
  EXPECT_NE(id, 0);
}

TEST_F(LifecycleTest, TheNullValueIsZeroWhenTheControlCannotTell) {
  // The member is removed before the load, so a value read during loading meets the gap as well.
  // The reopen below must leave the value at 0 too.
  control_testing::remove_member(contract::main_control::kClass.clsid, contract::main_control::GetNullValue.id);
  DB_LoadDataBaseDll(true);
  ASSERT_NE(main_control(), nullptr);
  EXPECT_EQ(null_integer_value(), 0);
  EXPECT_EQ(DB_ReopenConnection(), 0);
  EXPECT_EQ(null_integer_value(), 0);
}

TEST_F(LifecycleTest, SoftwareFeaturesOfAControlWithoutTheQuery) {
  DB_LoadDataBaseDll(true);
  unsigned char on = 0;
  EXPECT_EQ(DB_GetSWFeature(DBSW_DESIGN_DELETION, &on), 0);
  // Whether this feature is on is left open; the test only demands a clean 0 or 1.
  EXPECT_TRUE(on == 0 || on == 1);

  control_testing::remove_member(contract::main_control::kClass.clsid, contract::main_control::GetSWFeature.id);
  // Before each call the flag holds the opposite of the expected result, so an export that wrote
  // nothing would fail. Without the query, DBSW_BASE counts as on and the feature value 2 as off,
  // both with status 0.
  on = 0;
  EXPECT_EQ(DB_GetSWFeature(DBSW_BASE, &on), 0);
  EXPECT_EQ(on, 1);
  on = 1;
  EXPECT_EQ(DB_GetSWFeature(static_cast<DBSwFeature>(2), &on), 0);
  EXPECT_EQ(on, 0);
  EXPECT_EQ(DB_GetSWFeature(DBSW_BASE, nullptr), CODE_BAD_ARGUMENT);
  control_testing::clear();

  // A query that exists but fails differs from a missing one: its status 4 is passed on and the
  // flag is set to 0, even for DBSW_BASE.
  control_testing::fail_method(contract::main_control::kClass.clsid, contract::main_control::GetSWFeature.id, 4, "no");
  on = 1;
  EXPECT_EQ(DB_GetSWFeature(DBSW_BASE, &on), 4);
  EXPECT_EQ(on, 0);
}

TEST_F(LifecycleTest, GetErrorIsCutToItsDocumentedBound) {
  DB_LoadDataBaseDll(true);
  // The text must be longer than DB_ERROR_TEXT_CAPACITY, or nothing would be cut.
  const std::string long_text(3000, 'e');
  control_testing::fail_method(contract::main_control::kClass.clsid, contract::main_control::StartTransaction.id, 4, long_text);
  EXPECT_EQ(DB_StartTransaction(), 4);

  // Sixteen marked bytes follow the documented capacity, so a write past the bound shows up as a
  // changed '#'.
  std::vector<char> buffer(DB_ERROR_TEXT_CAPACITY + 16, '#');
  long code = 0;
  DB_GetError(buffer.data(), &code);
  EXPECT_EQ(code, -1);
  // One byte of the capacity goes to the terminator, so the text is one character shorter than the
  // bound.
  EXPECT_EQ(std::strlen(buffer.data()), DB_ERROR_TEXT_CAPACITY - 1);
  for (std::size_t i = DB_ERROR_TEXT_CAPACITY; i < buffer.size(); ++i) {
    ASSERT_EQ(buffer[i], '#') << "written past the bound at " << i;
  }
  DB_GetError(nullptr, nullptr);  // null pointers are skipped
}

TEST_F(LifecycleTest, GetErrorConvertsToTheCodePage) {
  DB_LoadDataBaseDll(true);
  // The letter takes the two bytes C3 BC in UTF-8 and the single byte FC in the Western code page.
  control_testing::fail_method(contract::main_control::kClass.clsid, contract::main_control::StartTransaction.id, 4,
                               "M\xC3\xBCller");  // UTF-8 from the control
  ASSERT_EQ(DB_StartTransaction(), 4);
  // The page is switched after the failure and before the error is read, so the expected bytes
  // show that the conversion uses the page in force at DB_GetError.
  ASSERT_TRUE(text::set_code_page(text::kWestern));
  char text[DB_ERROR_TEXT_CAPACITY];
  long code = 0;
  DB_GetError(text, &code);
  // The code page is process-wide, so it is put back for the tests that follow.
  text::set_code_page(text::kUtf8);
  EXPECT_STREQ(text, "M\xFCller");
}

TEST_F(LifecycleTest, ThePersistentConnectionFollowsLoadUnloadAndClose) {
  // Not created: not open, and verify does not ask.
  control_testing::fail_creation(contract::connection::kClass.clsid);
  // The load goes on when the connection object cannot be created; the only trace checked here is
  // that connection_open stays false.
  DB_LoadDataBaseDll(true);
  EXPECT_FALSE(module().connection_open);
  control_testing::remove_member(contract::main_control::kClass.clsid, contract::main_control::VerifyConnection.id);
  EXPECT_EQ(DB_VerifyConnection(), 0);
  // The creation fault has to be cleared before the reopen, which creates the connection object
  // anew.
  control_testing::clear();

  // Reopen opens it.
  EXPECT_EQ(DB_ReopenConnection(), 0);
  EXPECT_TRUE(module().connection_open);

  // Unload without closing destroys the control and keeps the connection.
  const long with_everything = control_testing::live_objects();
  DB_UnLoadDataBaseDll(false);
  EXPECT_EQ(main_control(), nullptr);
  EXPECT_TRUE(module().connection_open);
  // Exactly one object fewer means that the control is gone while the persistent connection's
  // object still lives.
  EXPECT_EQ(control_testing::live_objects(), with_everything - 1);

  // Closing answers 9 without a control, and closes the connection.
  EXPECT_EQ(DB_CloseConnection(), 9);
  EXPECT_FALSE(module().connection_open);
  EXPECT_EQ(control_testing::live_objects(), live_at_start());
}

TEST_F(LifecycleTest, AFailingOpenOfThePersistentConnectionReleasesIt) {
  // Here the connection object is created and its opening fails, unlike a fault planned with
  // fail_creation.
  control_testing::fail_method(contract::connection::kClass.clsid, contract::connection::OpenConnection.id, 3, "busy");
  DB_LoadDataBaseDll(true);
  EXPECT_NE(main_control(), nullptr);
  EXPECT_FALSE(module().connection_open);
  // The object whose opening failed must not be kept, and a later load or reopen then starts from
  // nothing.
  EXPECT_FALSE(module().persistent);
}

TEST_F(LifecycleTest, TheDebugDialogIsShownTopmostAndItsButtonHidesIt) {
  DB_LoadDataBaseDll(false);
  HostDialog* dialog = latest_host_dialog();
  // The line count is taken first to show at the end that showing, clicking and hiding log
  // nothing.
  const std::size_t lines = dialog->lines().size();
  DB_ShowDebugDlg();
  EXPECT_TRUE(dialog->shown());
  EXPECT_TRUE(dialog->topmost());
  // A click on the list changes nothing; the HIDE button is the one item that closes the dialog.
  dialog->click(kLogListId);
  EXPECT_TRUE(dialog->shown());
  dialog->click(kHideButtonId);
  EXPECT_FALSE(dialog->shown());
  EXPECT_EQ(dialog->lines().size(), lines);
}

TEST_F(LifecycleTest, TheDialogTemplate) {
  DB_LoadDataBaseDll(false);
  const HostDialog& d = *latest_host_dialog();
  EXPECT_EQ(d.id(), 129);
  EXPECT_EQ(d.caption(), "Database DLL");
  EXPECT_EQ(d.font_name(), "MS Shell Dlg");
  EXPECT_EQ(d.font_size(), 8);
  // The mask picks three style bits, so kSetFont is not checked by this comparison.
  EXPECT_EQ(d.style() & (style::kPopup | style::kCaption | style::kModalFrame),
            style::kPopup | style::kCaption | style::kModalFrame);
  EXPECT_EQ(d.rect().width, 242);
  EXPECT_EQ(d.rect().height, 146);
  const DialogItem* button = d.item(kHideButtonId);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text, "HIDE");
  EXPECT_EQ(button->rect.x, 190);
  EXPECT_EQ(button->rect.y, 126);
  EXPECT_EQ(button->rect.width, 48);
  EXPECT_EQ(button->rect.height, 16);
  EXPECT_TRUE(button->style & style::kVisible);
  EXPECT_TRUE(button->style & style::kTabStop);
  const DialogItem* list = d.item(kLogListId);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->rect.x, 4);
  EXPECT_EQ(list->rect.y, 2);
  EXPECT_EQ(list->rect.width, 232);
  EXPECT_EQ(list->rect.height, 118);
  // The list's style is compared as a whole, so an extra bit fails the test, while the button
  // above is checked for two single bits.
  const uint32_t list_style = style::kVisible | style::kBorder | style::kVerticalScroll |
                              style::kTabStop | style::kNotify | style::kNoIntegralHeight;
  EXPECT_EQ(list->style, list_style);
}

TEST_F(LifecycleTest, TheDebugLogExportCopiesWithinTheBuffer) {
  DB_LoadDataBaseDll(false);
  const std::string first = latest_host_dialog()->lines().at(0);
  // A null buffer with capacity 0 asks for the length alone. For this line it is 24 for the time,
  // 2 for the separator and 25 for the message, 51 in all.
  EXPECT_EQ(zurav_debug_log_line(0, nullptr, 0), static_cast<int>(first.size()));
  char small[10];
  std::memset(small, '#', sizeof small);
  // Capacity 8 leaves room for 7 characters and the terminator at small[7], so small[8] keeps its
  // '#'. The result is still the full length, not the 7 copied.
  EXPECT_EQ(zurav_debug_log_line(0, small, 8), static_cast<int>(first.size()));
  EXPECT_EQ(std::string(small), first.substr(0, 7));
  EXPECT_EQ(small[8], '#');
  // The extra byte is for the terminator; without it the last character would be cut.
  std::vector<char> whole(first.size() + 1);
  zurav_debug_log_line(0, whole.data(), static_cast<int>(whole.size()));
  EXPECT_EQ(std::string(whole.data()), first);
  // Indexes run from 0 to count - 1, so count itself is the first one answered with -1.
  const int count = static_cast<int>(latest_host_dialog()->lines().size());
  EXPECT_EQ(zurav_debug_log_line(count, small, 8), -1);
  EXPECT_EQ(zurav_debug_log_line(-1, small, 8), -1);
}

TEST_F(LifecycleTest, TheCodePageComesFromTheSettings) {
  std::string error;
  // The settings must be written before the load, which reads them. The site's own database and
  // login values are repeated so that only the code page differs in purpose.
  ASSERT_TRUE(settings::write(site().settings_path(),
                              {{"database", site().database()},
                               {"login.name", site().login_name()},
                               {"login.key", site().login_key()},
                               {"login.hash_cost", "minimum"},
                               {"codepage", "1252"}},
                              true, &error))
      << error;
  DB_LoadDataBaseDll(false);
  EXPECT_EQ(text::code_page(), text::kWestern);
  // A load with no code page setting keeps the current one, so a page left at 1252 would carry
  // over into later tests.
  text::set_code_page(text::kUtf8);
}

TEST_F(LifecycleTest, TheMainControlsTransactionMembers) {
  DB_LoadDataBaseDll(true);
  EXPECT_EQ(DB_StartTransaction(), 0);
  EXPECT_EQ(DB_CommitTransaction(), 0);
  // The commit ended the first transaction, so the rollback is given one of its own.
  EXPECT_EQ(DB_StartTransaction(), 0);
  EXPECT_EQ(DB_RollbackTransaction(), 0);
  // As 16 bits, -2 is FFFE in hexadecimal; widened without its sign it would arrive as 65534.
  control_testing::fail_method(contract::main_control::kClass.clsid, contract::main_control::CommitTransaction.id, -2, "no");
  EXPECT_EQ(DB_CommitTransaction(), -2) << "the 16-bit status, sign-extended";
}

}  // namespace
}  // namespace zurav::frame::test
