// The cache switch: its two flags, and the order in which the switch-off,
// flush and refresh modes run the registered routines.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "cache/cache.h"
#include "zurav/cache.h"

namespace zurav::cache {
namespace {

// What the recording routines saw: (entity, reload) in call order.
std::vector<std::pair<int, bool>>& calls() {
  // The recorders are plain functions without access to the fixture, so the log is shared by all
  // tests and emptied around each one.
  static std::vector<std::pair<int, bool>> seen;
  return seen;
}

// A Routine receives only the reload flag, so the entity number is built into a separate function
// for each entity.
template <int Entity>
void record(bool reload) {
  calls().emplace_back(Entity, reload);
}

// Swaps recorders in for the registered routines and restores the originals afterwards, because
// the registry and both flags are shared by the whole process.
class CacheSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The families' own routines are put back afterwards.
    for (int e = 0; e <= kResources; ++e) saved_[e] = registered_routine(e);
    // Board folders and media get no recorder, since no mode runs a routine for them.
    register_routine(kCustomers, &record<kCustomers>);
    register_routine(kDesigners, &record<kDesigners>);
    register_routine(kUserFields, &record<kUserFields>);
    register_routine(kCharacteristics, &record<kCharacteristics>);
    register_routine(kCompanyTypes, &record<kCompanyTypes>);
    register_routine(kBoards, &record<kBoards>);
    register_routine(kFlutes, &record<kFlutes>);
    register_routine(kResources, &record<kResources>);
    clear_flags();
    calls().clear();
  }
  void TearDown() override {
    // Starts at 1 because register_routine ignores kAll. A saved null puts an entity back to
    // having no routine.
    for (int e = 1; e <= kResources; ++e) register_routine(e, saved_[e]);
    clear_flags();
    calls().clear();
  }
  // Goes through the public DB_SetCache and takes plain integers, so tests can also pass modes and
  // entities without a named constant.
  static bool set(int mode, int entity) {
    return DB_SetCache(static_cast<dbCache>(mode), static_cast<dbEntityCache>(entity));
  }

  std::array<Routine, kResources + 1> saved_{};
};

TEST_F(CacheSwitchTest, BothFlagsStartOff) {
  for (int e = 0; e <= kResources; ++e) EXPECT_FALSE(set(kQuery, e)) << e;
}

// Boards and flutes are answered from the board flag, the others from the general flag. That
// includes kAll, which answers true here although the board flag is off.
TEST_F(CacheSwitchTest, SwitchingOnACompanyEntityLeavesTheBoardFlag) {
  EXPECT_TRUE(set(kSwitchOn, kCustomers));
  EXPECT_FALSE(set(kQuery, kFlutes));
  EXPECT_FALSE(set(kQuery, kBoards));
  EXPECT_TRUE(set(kQuery, kUserFields));
  EXPECT_TRUE(set(kQuery, kResources));
  EXPECT_TRUE(set(kQuery, kAll));
}

TEST_F(CacheSwitchTest, SwitchOnOfTheWholeEntitiesSetsBothFlags) {
  for (int e : {kAll, kBoards, kFlutes}) {
    // Each entity starts with both flags off, so it has to set them itself.
    clear_flags();
    EXPECT_TRUE(set(kSwitchOn, e)) << e;
    EXPECT_TRUE(general_flag()) << e;
    EXPECT_TRUE(board_flag()) << e;
  }
}

TEST_F(CacheSwitchTest, SwitchOnOfFoldersOrMediaChangesNothing) {
  EXPECT_FALSE(set(kSwitchOn, kBoardFolders));
  EXPECT_FALSE(set(kSwitchOn, kMedia));
  EXPECT_FALSE(general_flag());
  EXPECT_FALSE(board_flag());
  // With the general flag on, the same call for media now answers true, which shows that the
  // answer is the flag and not whether the call changed anything.
  ASSERT_TRUE(set(kSwitchOn, kCustomers));
  EXPECT_TRUE(set(kSwitchOn, kMedia)) << "answers the general flag";
  EXPECT_FALSE(board_flag());
}

// The general flag is on beforehand, so the expected answer is true throughout. An entity outside
// 0 to 10 is turned away before the mode is looked at, so even a refresh runs nothing.
TEST_F(CacheSwitchTest, UnknownModesAndEntitiesChangeNothing) {
  ASSERT_TRUE(set(kSwitchOn, kCustomers));
  for (auto [mode, entity] : std::vector<std::pair<int, int>>{
           {5, kAll}, {-1, kAll}, {kSwitchOn, 11}, {kSwitchOff, 11}, {kRefresh, -1}, {kQuery, 12}}) {
    EXPECT_TRUE(set(mode, entity)) << mode << "/" << entity;
  }
  EXPECT_FALSE(board_flag());
  EXPECT_TRUE(calls().empty());
}

// One call of the switch and the entities whose routines it must run, in order; an empty list
// means none.
struct OrderCase {
  int mode;
  int entity;
  std::vector<int> routines;
};
// "Flush_CompanyTypes": the mode and the entity of the case.
std::string name_of(const OrderCase& c) {
  // Both tables are indexed by the constants' values, so their order must follow cache.h: mode 3
  // and entity 5 give "Flush_CompanyTypes".
  static const char* const modes[] = {"Query", "SwitchOn", "SwitchOff", "Flush", "Refresh"};
  static const char* const entities[] = {"All",        "Customers", "Designers",
                                         "UserFields", "Characteristics", "CompanyTypes",
                                         "Boards",     "BoardFolders", "Flutes",
                                         "Media",      "Resources"};
  // The result also names the test, and GoogleTest requires unique names, so a mode and entity
  // pair may appear only once among the cases.
  return std::string(modes[c.mode]) + "_" + entities[c.entity];
}
// GoogleTest finds this by argument lookup and prints the case by name in its messages.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << name_of(c); }

class CacheOrderTest : public CacheSwitchTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(CacheOrderTest, RunsTheRoutinesInTheirOrder) {
  const OrderCase& c = GetParam();
  // Switching on runs no routine, so the log holds only what the next call does.
  ASSERT_TRUE(set(kSwitchOn, kAll));
  set(c.mode, c.entity);
  std::vector<int> seen;
  for (const auto& [entity, reload] : calls()) {
    seen.push_back(entity);
    // Only a refresh asks for refilling; a flush and a switch-off both pass false.
    EXPECT_EQ(reload, c.mode == kRefresh) << entity;
  }
  // Comparing whole vectors checks the order and also catches a routine that ran twice or not at
  // all.
  EXPECT_EQ(seen, c.routines);
}

// The order is not numeric: designers (2) run before customers (1). Company types run once,
// although a flush of customers alone would run them too.
const std::vector<int> kEverything{kDesigners,    kCustomers, kUserFields, kCharacteristics,
                                   kCompanyTypes, kBoards,    kFlutes,     kResources};

// Switching off runs routines only for kAll and kBoards. Flutes show the difference: flushing the
// boards reaches them, but switching off kFlutes itself runs nothing.
INSTANTIATE_TEST_SUITE_P(
    Modes, CacheOrderTest,
    ::testing::Values(OrderCase{kFlush, kAll, kEverything}, OrderCase{kRefresh, kAll, kEverything},
                      OrderCase{kFlush, kCustomers, {kCustomers, kCompanyTypes}},
                      OrderCase{kRefresh, kCustomers, {kCustomers, kCompanyTypes}},
                      OrderCase{kRefresh, kDesigners, {kDesigners}},
                      OrderCase{kFlush, kUserFields, {kUserFields}},
                      OrderCase{kFlush, kCharacteristics, {kCharacteristics}},
                      OrderCase{kRefresh, kCompanyTypes, {kCompanyTypes}},
                      OrderCase{kFlush, kBoards, {kBoards, kFlutes}},
                      OrderCase{kRefresh, kFlutes, {kFlutes}},
                      OrderCase{kRefresh, kResources, {kResources}},
                      OrderCase{kFlush, kBoardFolders, {}}, OrderCase{kRefresh, kMedia, {}},
                      OrderCase{kSwitchOff, kAll, kEverything},
                      OrderCase{kSwitchOff, kBoards, {kBoards, kFlutes}},
                      OrderCase{kSwitchOff, kUserFields, {}},
                      OrderCase{kSwitchOff, kFlutes, {}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return name_of(info.param); });

// The steps build on each other: both flags on, then the board flag alone off, then both off. The
// return value is the general flag, so switching off the boards still answers true.
TEST_F(CacheSwitchTest, SwitchOffClearsTheFlagsItNames) {
  ASSERT_TRUE(set(kSwitchOn, kAll));
  EXPECT_TRUE(set(kSwitchOff, kUserFields)) << "other entities change nothing";
  EXPECT_TRUE(board_flag());
  EXPECT_TRUE(set(kSwitchOff, kBoards));
  EXPECT_FALSE(board_flag());
  EXPECT_TRUE(general_flag());
  EXPECT_FALSE(set(kSwitchOff, kAll));
  EXPECT_FALSE(general_flag());
  EXPECT_FALSE(board_flag());
}

// Switching on company types leaves the board flag off, so the true answer for kBoards can only
// come from the general flag.
TEST_F(CacheSwitchTest, FlushAndRefreshAnswerTheGeneralFlag) {
  EXPECT_FALSE(set(kFlush, kAll));
  EXPECT_FALSE(set(kRefresh, kBoards));
  ASSERT_TRUE(set(kSwitchOn, kCompanyTypes));
  EXPECT_TRUE(set(kFlush, kBoards));
  EXPECT_TRUE(set(kRefresh, kCompanyTypes));
}

// A Release takes no arguments, so the count has to live outside the test.
int releases_run = 0;
void count_release() { ++releases_run; }

TEST_F(CacheSwitchTest, UnloadReleasesEveryListAndSwitchesOff) {
  register_release(&count_release);
  // Registration compares function pointers and skips a known one, hence the count of 1 below.
  // There is no way to unregister, so the function stays in the list after this test.
  register_release(&count_release);  // once is enough
  ASSERT_TRUE(set(kSwitchOn, kAll));
  releases_run = 0;
  unload();
  EXPECT_EQ(releases_run, 1);
  EXPECT_FALSE(general_flag());
  EXPECT_FALSE(board_flag());
}

}  // namespace
}  // namespace zurav::cache
