// Counters and autonumber rules beyond the conformance suite: a rule is
// found by its pair alone, and an empty table leaves a list as it was.
#include <gtest/gtest.h>

#include <vector>

#include "config/config_test_util.h"

namespace zurav::config::test {
namespace {

class CounterOps : public ConfigTest {};

TEST_P(CounterOps, EmptyTablesLeaveTheListsAsTheyWere) {
  std::vector<CounterDBEnt*> counters;
  CounterDBEnt* kept = nullptr;
  DB_NewCounterEnt(kept);
  counters.push_back(kept);
  DB_GetAllCounters(counters);
  ASSERT_EQ(counters.size(), 1u);
  EXPECT_EQ(counters[0], kept);
  DB_FreeCounterEntList(counters);
  std::vector<AutonumDBEnt*> rules;
  DB_GetAllAutonums(rules);
  EXPECT_TRUE(rules.empty());
}

TEST_P(CounterOps, ARuleIsFoundByItsResourceAndFileTypeAlone) {
  const ServerDBEnt s = add_server("Main", "/srv/main");
  const ResourceDBEnt r = add_resource("Boxes", "boxes", s.id);
  CounterDBEnt counter;
  DB_InitCounterEnt(&counter);
  CT_SET(counter.name, "Boxes");
  DB_AddNewCounter(&counter);
  for (int32_t type : {1, 2}) {
    AutonumDBEnt rule;
    DB_InitAutonumEnt(&rule);
    rule.resourceId = r.id;
    rule.fileType = type;
    rule.counterId = counter.id;
    rule.counterLength = 3 + type;
    CT_SET(rule.prefix, type == 1 ? "D-" : "L-");
    DB_AddNewAutonum(&rule);
  }
  AutonumDBEnt got;
  DB_InitAutonumEnt(&got);
  got.resourceId = r.id;
  got.fileType = 2;
  got.counterId = 999;
  CT_SET(got.prefix, "mine");
  CT_SET(got.suffix, "mine");
  ASSERT_EQ(DB_GetAutonum(&got), 1);
  EXPECT_EQ(got.counterId, counter.id);
  EXPECT_STREQ(got.prefix, "L-");
  EXPECT_STREQ(got.suffix, "");
  EXPECT_EQ(got.counterLength, 5);
  got.fileType = 3;
  EXPECT_EQ(DB_GetAutonum(&got), 0);

  // A counter deleted under a change is reported as missing.
  CounterDBEnt other;
  DB_InitCounterEnt(&other);
  CT_SET(other.name, "Spare");
  DB_AddNewCounter(&other);
  DB_DeleteCounter(&other);
  other.value = 5;
  expect_throws([&] { DB_SetCounter(&other); },
                {"Counter", 11, "counterObject->Execute(ACTION_UPDATE)", kAnyMessage});
}

ZURAV_INSTANTIATE_STORES(CounterOps);

}  // namespace
}  // namespace zurav::config::test
