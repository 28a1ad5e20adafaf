// One site set up through the configuration exports, on each store: two
// servers with resources, an autonumber rule drawing names from its
// counter, user fields of the three types with a unit type, a predefined set
// read in imperial and metric, a characteristic tree changed with its
// dependants, and the resource lookup of paths inside the resources.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config/config_test_util.h"
#include "config/fields.h"
#include "contract/classes/autonumber.h"
#include "frame/operation.h"
#include "zurav/frame.h"

namespace zurav::config::test {
namespace {

class SiteSetup : public ConfigTest {
 protected:
  void TearDown() override {
    DB_UnLoadDataBaseDll(true);
    ConfigTest::TearDown();
  }
};

// A new document name for a file in `folder`, drawn as the project manager
// draws it: from the rule of the resource that holds the folder.
std::string draw_name(const std::string& folder) {
  frame::Operation op(kAutonum.cls);
  frame::begin(op);
  automation::Args args;
  args.text(folder.c_str());
  automation::Value result;
  op.object().invoke(contract::autonumber::GenerateDocumentName.id, DISPATCH_METHOD, args, &result);
  return automation::value_as_text(result.get(), contract::autonumber::GenerateDocumentName.id);
}

int32_t validate(const char* path) {
  unsigned char is = 9;
  int32_t id = -5;
  EXPECT_EQ(DB_ValidateResource(path, &is, &id, false), 0);
  EXPECT_EQ(is, id > 0 ? 1 : 0);
  return id;
}

TEST_P(SiteSetup, ASiteIsConfiguredAndAnswersThroughTheExports) {
  // Servers and resources.
  const ServerDBEnt unix_host = add_server("cad01", "/srv/cad");
  const ServerDBEnt win_host = add_server("fs02", "\\\\fs02\\share");
  const ResourceDBEnt boxes = add_resource("Boxes", "designs/boxes", unix_host.id);
  const ResourceDBEnt trays = add_resource("Trays", "designs/trays", unix_host.id);
  const ResourceDBEnt archive = add_resource("Archive", "archive\\2026", win_host.id, 0);
  EXPECT_STREQ(archive.path, "\\\\fs02\\share\\archive\\2026");

  // The lookup of paths: none before the library is loaded with its
  // connection, then the resource that holds each path.
  EXPECT_EQ(validate("/srv/cad/designs/boxes/lid.dsn"), 0);
  DB_LoadDataBaseDll(true);
  EXPECT_EQ(validate("/srv/cad/designs/boxes/lid.dsn"), boxes.id);
  EXPECT_EQ(validate("/srv/cad/designs/boxes/"), boxes.id) << "the trailing separator is dropped";
  EXPECT_EQ(validate("/srv/cad/designs/trays/deep/er/x.dsn"), trays.id);
  EXPECT_EQ(validate("\\\\fs02\\share\\archive\\2026\\old.dsn"), archive.id);
  EXPECT_EQ(validate("/srv/cad/designs/boxesX/lid.dsn"), 0) << "whole components only";
  EXPECT_EQ(validate("/srv/cad/designs/boxes/../../../etc"), 0);
  EXPECT_EQ(validate("C:\\"), 0);
  ResourceDBEnt found;
  DB_InitResourceEnt(&found);
  EXPECT_EQ(DB_VerifyResource("/srv/cad/designs/trays/a.dsn", &found, false), trays.id);
  EXPECT_STREQ(found.name, "Trays");
  EXPECT_STREQ(found.path, "/srv/cad/designs/trays");
  EXPECT_STREQ(found.server.name, "cad01");
  // Only active resources when the flag asks for them.
  EXPECT_LE(DB_VerifyResource("\\\\fs02\\share\\archive\\2026\\old.dsn", &found, true), 0);

  // With the resource cache filled, the lookup also answers from it.
  cache_on();
  std::vector<ResourceDBEnt*> all;
  DB_GetAllResources(all, false);
  EXPECT_EQ(all.size(), 3u);
  DB_FreeResourceEntList(all);
  EXPECT_EQ(validate("/srv/cad/designs/boxes/lid.dsn"), boxes.id);
  EXPECT_EQ(validate("\\\\fs02\\share\\archive\\2026\\"), archive.id);

  // An autonumber rule with its counter: every name is new.
  CounterDBEnt counter;
  DB_InitCounterEnt(&counter);
  CT_SET(counter.name, "Designs");
  counter.value = 41;
  DB_AddNewCounter(&counter);
  AutonumDBEnt rule;
  DB_InitAutonumEnt(&rule);
  rule.resourceId = boxes.id;
  rule.fileType = 1;
  rule.counterId = counter.id;
  rule.counterLength = 5;
  CT_SET(rule.prefix, "BX-");
  CT_SET(rule.suffix, "-A");
  DB_AddNewAutonum(&rule);
  std::set<std::string> names;
  for (int i = 0; i < 3; ++i) names.insert(draw_name("/srv/cad/designs/boxes"));
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(*names.begin(), "BX-00042-A");
  ASSERT_EQ(DB_GetCounter(&counter), 1);
  EXPECT_EQ(counter.value, 44);
  AutonumDBEnt read_rule;
  DB_InitAutonumEnt(&read_rule);
  read_rule.resourceId = boxes.id;
  read_rule.fileType = 1;
  CT_SET(read_rule.prefix, "ignored");
  ASSERT_EQ(DB_GetAutonum(&read_rule), 1);
  EXPECT_STREQ(read_rule.prefix, "BX-");
  EXPECT_EQ(read_rule.counterId, counter.id);

  // User fields of the three types, one with a length unit.
  std::vector<UnitTypeDBEnt*> units;
  DB_GetAllUnitTypes(units);
  ASSERT_FALSE(units.empty());
  UnitTypeDBEnt length = *units.front();
  for (UnitTypeDBEnt* u : units) {
    if (u->factor > 25.0f && u->factor < 26.0f) length = *u;
  }
  DB_FreeUnitTypeEntList(units);
  UserFieldDBEnt depth;
  DB_InitUserFieldEnt(&depth);
  depth.id = 1;
  depth.type = USER_FIELD_DESIGN;
  depth.unitTypeId = length.id;
  CT_SET(depth.description, "Depth");
  DB_AddNewUserfield(&depth);
  for (int32_t type : {USER_FIELD_LAYOUT, USER_FIELD_PROJECT}) {
    UserFieldDBEnt f;
    DB_InitUserFieldEnt(&f);
    f.id = 1;
    f.type = type;
    CT_SET(f.description, "Customer reference");
    DB_AddNewUserfield(&f);
  }
  UserFieldDBEnt* designs = nullptr;
  DB_GetAllUserFields(nullptr, USER_FIELD_DESIGN, &designs);
  ASSERT_NE(designs, nullptr);
  EXPECT_FLOAT_EQ(designs->factor, length.factor);
  EXPECT_STREQ(designs->metricCode, length.metricCode);

  // A predefined set of lengths, in imperial and metric.
  PredUserfieldSetDBEnt* set = nullptr;
  DB_NewPredUserfieldSetEnt(&set);
  CT_SET(set->name, "Depths");
  set->unitTypeId = length.id;
  PredUserfieldSetValueDBEnt* value = nullptr;
  DB_NewPredUserfieldSetValueEnt(&value);
  CT_SET(value->value, std::to_string(2.0 * length.factor));
  set->values.push_back(value);
  DB_AddNewPredUserfieldSet(set);
  for (unsigned char metric : {0, 1}) {
    PredUserfieldSetDBEnt* head = nullptr;
    DB_GetAllPredUserfieldSets(metric, designs, &head);
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(head->values.size(), 1u);
    EXPECT_NEAR(head->values[0]->numericValue, metric ? 2.0 * length.factor : 2.0, 1e-4);
    DB_FreePredUserfieldSetEntList(head);
  }
  DB_FreePredUserfieldSetEntList(set);
  DB_FreeUserFieldEntList(designs);

  // A characteristic tree: a child inserted under a parent, the parent
  // deleted with it.
  CharacteristicDBEnt parent;
  DB_InitCharacteristicEnt(&parent);
  CT_SET(parent.code, "FEFCO02");
  CT_SET(parent.description, "Slotted boxes");
  std::vector<CharacteristicDBEnt*> rows;
  DB_AddNewCharacteristicWithDep(&parent, rows);
  ASSERT_FALSE(rows.empty());
  CharacteristicDBEnt child;
  DB_InitCharacteristicEnt(&child);
  CT_SET(child.code, "0201");
  CT_SET(child.description, "Regular slotted");
  CT_SET(child.node.parentKey, rows.back()->node.key);
  const CharacteristicDBEnt stored_parent = *rows.back();
  DB_FreeCharacteristicEntList(rows);
  DB_AddNewCharacteristicWithDep(&child, rows);
  DB_FreeCharacteristicEntList(rows);
  std::vector<CharacteristicDBEnt*> tree;
  DB_GetAllCharacteristics(tree);
  EXPECT_EQ(tree.size(), 2u);
  DB_FreeCharacteristicEntList(tree);
  CharacteristicDBEnt doomed = stored_parent;
  DB_DeleteCharacteristicWithDep(&doomed, rows);
  EXPECT_EQ(rows.size(), 2u) << "the parent and its child";
  DB_FreeCharacteristicEntList(rows);
  DB_GetAllCharacteristics(tree);
  EXPECT_TRUE(tree.empty());
}

TEST_P(SiteSetup, NoLookupWithoutTheLibrarysConnection) {
  const ServerDBEnt host = add_server("cad01", "/srv/cad");
  const ResourceDBEnt boxes = add_resource("Boxes", "boxes", host.id);
  DB_LoadDataBaseDll(false);  // the control, but no connection of the library
  EXPECT_EQ(validate("/srv/cad/boxes/a.dsn"), 0);
  DB_UnLoadDataBaseDll(true);
  DB_LoadDataBaseDll(true);
  EXPECT_EQ(validate("/srv/cad/boxes/a.dsn"), boxes.id);
  EXPECT_EQ(validate(nullptr), 0);
  EXPECT_EQ(validate(""), 0);
  // The lookup needs its login and object, and says so when it cannot have them.
  unsigned char is = 0;
  int32_t id = 0;
  expect_frame_faults(
      {{"validate", [&] { DB_ValidateResource("/srv/cad/boxes", &is, &id, false); }}},
      kResource.cls.clsid(), "Resource", "dbResource->CreateDispatch");
  EXPECT_EQ(is, 0);
  EXPECT_EQ(id, 0);
}

ZURAV_INSTANTIATE_STORES(SiteSetup);

}  // namespace
}  // namespace zurav::config::test
