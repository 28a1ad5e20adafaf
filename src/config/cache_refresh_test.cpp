// The flush and refresh routines of the user-field, characteristic and
// resource caches, reached through the cache switch, and their release at
// unload.
#include "config/caches.h"

#include <gtest/gtest.h>

#include <vector>

#include "cache/cache.h"
#include "config/cache_fixture.h"
#include "zurav/cache.h"
#include "zurav/frame.h"

namespace zurav::config {
namespace {

using namespace zurav::config::cache_test;

// Gives each test filled caches and counters at zero, then lets it work the cache switch. The
// switch reaches the refresh routines through their registration, the routines call the fake
// loaders, and the counters and the caches' state show which of them ran.
class ConfigRefreshTest : public ConfigCacheTest {
 protected:
  // Fills every configuration cache as the list operations would.
  void fill_every_cache() {
    fake().resources = {resource(1, "Main"), resource(2, "Annex")};
    fake().user_fields = {user_field(1, 1), user_field(2, 2), user_field(3, 3)};
    fake().characteristics = {characteristic("0001", "A")};
    ASSERT_TRUE(load(fake().resources));
    for (int32_t type = 1; type <= 3; ++type) {
      UserFieldDBEnt* head = nullptr;
      load_user_fields(type, &head);
      // Storing makes copies, so the loaded list is still owned here and is freed on the next
      // line.
      user_field_cache::store(type, head);
      DB_FreeUserFieldEntList(head);
    }
    std::vector<CharacteristicDBEnt*> list;
    load_characteristics(list);
    characteristic_cache::store(list);
    DB_FreeCharacteristicEntList(list);
    // Filling used the counting loaders too; from here on the counters show only what the switch
    // caused.
    fake().resource_loads = fake().user_field_loads = fake().characteristic_loads = 0;
  }
};

// Compares the registered addresses without storing anything first, so registration must not
// depend on a cache having been filled.
TEST_F(ConfigRefreshTest, TheRoutinesAreRegisteredAtLoad) {
  EXPECT_EQ(cache::registered_routine(cache::kUserFields), &refresh_user_fields);
  EXPECT_EQ(cache::registered_routine(cache::kCharacteristics), &refresh_characteristics);
  EXPECT_EQ(cache::registered_routine(cache::kResources), &refresh_resources);
}

// An entity to flush and, for each cache, whether it must be empty afterwards.
struct FlushCase {
  const char* name;
  int entity;
  bool user_fields_emptied;
  bool characteristics_emptied;
  bool resources_emptied;
};

class ConfigFlush : public ConfigRefreshTest, public ::testing::WithParamInterface<FlushCase> {};

TEST_P(ConfigFlush, EmptiesTheCachesOfTheEntity) {
  // The user-field and characteristic routines do nothing while their flag is off, so the flags
  // come first.
  set_cache(DB_CACHE_ON, DB_CACHE_ALL);
  fill_every_cache();
  EXPECT_TRUE(set_cache(DB_CACHE_FLUSH, GetParam().entity));
  EXPECT_EQ(user_field_cache::empty(1) && user_field_cache::empty(2) &&
                user_field_cache::empty(3),
            GetParam().user_fields_emptied);
  EXPECT_EQ(characteristic_cache::empty(), GetParam().characteristics_emptied);
  EXPECT_EQ(resources().IsEmpty(), GetParam().resources_emptied);
  // A flush only empties; any load here would mean it had refreshed instead.
  EXPECT_EQ(fake().resource_loads + fake().user_field_loads + fake().characteristic_loads, 0);
}

// The last three entities belong to other caches, so flushing them must leave all configuration
// caches filled.
INSTANTIATE_TEST_SUITE_P(
    Entities, ConfigFlush,
    ::testing::Values(FlushCase{"All", DB_CACHE_ALL, true, true, true},
                      FlushCase{"UserFields", DB_CACHE_USER_FIELDS, true, false, false},
                      FlushCase{"Characteristics", DB_CACHE_CHARACTERISTICS, false, true, false},
                      FlushCase{"Resources", DB_CACHE_RESOURCES, false, false, true},
                      FlushCase{"Customers", DB_CACHE_CUSTOMERS, false, false, false},
                      FlushCase{"BoardFolders", DB_CACHE_BOARD_FOLDERS, false, false, false},
                      FlushCase{"Media", DB_CACHE_MEDIA, false, false, false}),
    [](const ::testing::TestParamInfo<FlushCase>& info) { return std::string(info.param.name); });

TEST_F(ConfigRefreshTest, RefreshingAllReloadsEveryConfigurationCache) {
  set_cache(DB_CACHE_ON, DB_CACHE_ALL);
  fill_every_cache();
  // Added to the fake site only, after the caches were filled, so the new records can appear in a
  // cache only through a reload.
  fake().resources.push_back(resource(3, "Third"));
  fake().user_fields.push_back(user_field(2, 5));
  fake().characteristics.push_back(characteristic("0002", "B"));
  EXPECT_TRUE(set_cache(DB_CACHE_REFRESH, DB_CACHE_ALL));
  EXPECT_EQ(fake().user_field_loads, 3);  // once for each type
  EXPECT_EQ(fake().characteristic_loads, 1);
  EXPECT_EQ(fake().resource_loads, 1);
  // Ids 2 and 5 are of type 2; the other types keep one field each.
  EXPECT_EQ(user_field_cache::size(2), 2u);
  EXPECT_TRUE(user_field_cache::complete(1) && user_field_cache::complete(2) &&
              user_field_cache::complete(3));
  EXPECT_EQ(characteristic_cache::size(), 2u);
  std::vector<ResourceDBEnt*> list;
  ASSERT_TRUE(resources().GetAll(list));
  // The order follows the names, not the ids: Annex (2), Main (1), Third (3).
  EXPECT_EQ(take_ids(list), (std::vector<int32_t>{2, 1, 3}));
}

TEST_F(ConfigRefreshTest, AFailedRefreshLeavesTheCachesEmpty) {
  set_cache(DB_CACHE_ON, DB_CACHE_ALL);
  fill_every_cache();
  fake().fail = true;
  // Each loader hands over one record and then throws. The switch still answers true, as the
  // routines keep the exception to themselves, and the partial lists must not end up in the
  // caches.
  EXPECT_TRUE(set_cache(DB_CACHE_REFRESH, DB_CACHE_ALL));
  EXPECT_TRUE(no_config_cache_holds_anything());
}

TEST_F(ConfigRefreshTest, WithTheFlagOffTheRoutinesLeaveTheCachesAlone) {
  fill_every_cache();  // filled whatever the flag
  // Both calls return the flag, which is off, and the filled caches must stay as they were without
  // a load.
  EXPECT_FALSE(set_cache(DB_CACHE_FLUSH, DB_CACHE_USER_FIELDS));
  EXPECT_FALSE(set_cache(DB_CACHE_REFRESH, DB_CACHE_CHARACTERISTICS));
  EXPECT_FALSE(user_field_cache::empty(1));
  EXPECT_FALSE(characteristic_cache::empty());
  EXPECT_EQ(fake().user_field_loads + fake().characteristic_loads, 0);
}

TEST_F(ConfigRefreshTest, AnEmptyCharacteristicCacheIsNotReloaded) {
  set_cache(DB_CACHE_ON, DB_CACHE_CHARACTERISTICS);
  // A record is there to be loaded, so a count of zero shows that the routine stopped because the
  // cache was empty.
  fake().characteristics = {characteristic("0001", "A")};
  EXPECT_TRUE(set_cache(DB_CACHE_REFRESH, DB_CACHE_CHARACTERISTICS));
  EXPECT_EQ(fake().characteristic_loads, 0);
  EXPECT_TRUE(characteristic_cache::empty());
}

// The user-field routine does not ask whether its maps hold anything.
TEST_F(ConfigRefreshTest, EmptyUserFieldMapsAreReloaded) {
  set_cache(DB_CACHE_ON, DB_CACHE_USER_FIELDS);
  fake().user_fields = {user_field(3, 8)};
  EXPECT_TRUE(set_cache(DB_CACHE_REFRESH, DB_CACHE_USER_FIELDS));
  // All three types are loaded although only type 3 has a field. Type 1 then counts as complete
  // while holding nothing, which is how a known empty list differs from one not yet loaded.
  EXPECT_EQ(fake().user_field_loads, 3);
  EXPECT_EQ(user_field_cache::size(3), 1u);
  EXPECT_TRUE(user_field_cache::complete(1));
}

TEST_F(ConfigRefreshTest, SwitchingUserFieldsOffChangesNothing) {
  set_cache(DB_CACHE_ON, DB_CACHE_USER_FIELDS);
  fill_every_cache();
  // Switching off this single entity leaves both the records and the flag in place, as the query
  // after it shows; switching off DB_CACHE_ALL, in the next test, clears both.
  EXPECT_TRUE(set_cache(DB_CACHE_OFF, DB_CACHE_USER_FIELDS));
  EXPECT_FALSE(user_field_cache::empty(1));
  EXPECT_TRUE(set_cache(DB_CACHE_QUERY, DB_CACHE_USER_FIELDS));
}

TEST_F(ConfigRefreshTest, SwitchingAllOffEmptiesEveryCacheAndClearsTheFlags) {
  set_cache(DB_CACHE_ON, DB_CACHE_ALL);
  fill_every_cache();
  EXPECT_FALSE(set_cache(DB_CACHE_OFF, DB_CACHE_ALL));
  EXPECT_TRUE(no_config_cache_holds_anything());
  EXPECT_FALSE(set_cache(DB_CACHE_QUERY, DB_CACHE_RESOURCES));
}

TEST_F(ConfigRefreshTest, UnloadReleasesEveryCacheWhateverTheFlags) {
  set_cache(DB_CACHE_ON, DB_CACHE_ALL);
  fill_every_cache();
  // With the flags cleared the flag-checking routines would do nothing, so what empties the caches
  // at unload has to be the registered release.
  cache::clear_flags();
  DB_UnLoadDataBaseDll(false);
  EXPECT_TRUE(no_config_cache_holds_anything());
  EXPECT_FALSE(set_cache(DB_CACHE_QUERY, DB_CACHE_USER_FIELDS));
}

}  // namespace
}  // namespace zurav::config
