// The resource, user-field and characteristic caches: their indexes, whole
// marks and copies.
#include "config/caches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/cache_fixture.h"

namespace zurav::config {
namespace {

using namespace zurav::config::cache_test;

// ---------------------------------------------------------------------------
// The resource cache.

TEST_F(ConfigCacheTest, AnEmptyResourceCacheListsNothing) {
  std::vector<ResourceDBEnt*> list;
  EXPECT_TRUE(resources().IsEmpty());
  EXPECT_FALSE(resources().GetAll(list));
  EXPECT_FALSE(resources().GetAllActive(list));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(resources().Find(1), nullptr);
}

// Ignoring case, the five names sort as alpha, Beta, Main, main, zeta, which are ids 3, 5, 2, 4,
// 1; a case-sensitive order would put Beta and Main ahead of alpha.
TEST_F(ConfigCacheTest, GetAllListsByNameWithoutRegardToCase) {
  ASSERT_TRUE(load({resource(1, "zeta"), resource(2, "Main"), resource(3, "alpha"),
                    resource(4, "main"), resource(5, "Beta")}));
  // A record of the test's own, with id 0, sits in the list beforehand. One held record plus five
  // copies gives the size of 6, and a GetAll that cleared the list or inserted in front would lose
  // or move it.
  ResourceDBEnt* held = nullptr;
  DB_NewResourceEnt(held);
  std::vector<ResourceDBEnt*> list{held};  // appended to
  ASSERT_TRUE(resources().GetAll(list));
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0], held);
  // Equal names in the order they were filed.
  EXPECT_EQ(take_ids(list), (std::vector<int32_t>{0, 3, 5, 2, 4, 1}));
}

TEST_F(ConfigCacheTest, LoadingNothingKeepsWhatTheCacheHeld) {
  ASSERT_TRUE(load({resource(1, "A")}));
  std::vector<ResourceDBEnt*> empty;
  EXPECT_FALSE(resources().Load(empty));
  // A vector of size 1 whose sole element is null still holds no record, so Load has to look at
  // the elements, not just at size(), before it clears anything.
  std::vector<ResourceDBEnt*> nulls{nullptr};
  EXPECT_FALSE(resources().Load(nulls));
  EXPECT_EQ(resources().size(), 1u);
  EXPECT_TRUE(resources().complete());
}

TEST_F(ConfigCacheTest, LoadingReplacesTheContentsAndKeepsTheFirstOfEqualIds) {
  ASSERT_TRUE(load({resource(1, "A"), resource(2, "B")}));
  // Both records carry id 3, so "C" is kept and "D" is dropped, while ids 1 and 2 go with the
  // earlier contents.
  ASSERT_TRUE(load({resource(3, "C"), resource(3, "D")}));
  EXPECT_EQ(resources().Find(1), nullptr);
  ResourceDBEnt* found = resources().Find(3);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->name, "C");
  DB_FreeResourceEnt(found);
  // The list is made in name order, so a "D" wrongly filed in the name index would show up here as
  // a second 3.
  std::vector<ResourceDBEnt*> list;
  ASSERT_TRUE(resources().GetAll(list));
  EXPECT_EQ(take_ids(list), (std::vector<int32_t>{3}));
}

TEST_F(ConfigCacheTest, FindHandsOutACopyTheCallerOwns) {
  ASSERT_TRUE(load({resource(7, "Seven")}));
  ResourceDBEnt* found = resources().Find(7);
  ASSERT_NE(found, nullptr);
  // Writes into the copy from Find; the second Find must still read "Seven", which it would not if
  // both calls shared the cache's record.
  std::strcpy(found->name, "changed");
  DB_FreeResourceEnt(found);
  found = resources().Find(7);
  EXPECT_STREQ(found->name, "Seven");
  DB_FreeResourceEnt(found);
}

TEST_F(ConfigCacheTest, AddingACachedIdIsRefusedAndChangesNothing) {
  ASSERT_TRUE(load({resource(1, "Main")}));
  // Id 1 is taken, so the refusal must come before either index is touched: neither the record's
  // name nor an extra entry under "Other" may appear.
  ResourceDBEnt again = resource(1, "Other");
  EXPECT_FALSE(resources().Add(&again));
  ResourceDBEnt* found = resources().Find(1);
  EXPECT_STREQ(found->name, "Main");
  DB_FreeResourceEnt(found);
  // A free id is accepted, and since the cache was whole before the Add, GetAll still answers
  // afterwards. Annex sorts before Main, hence 2, 1.
  ResourceDBEnt fresh = resource(2, "Annex");
  EXPECT_TRUE(resources().Add(&fresh));
  std::vector<ResourceDBEnt*> list;
  ASSERT_TRUE(resources().GetAll(list));
  EXPECT_EQ(take_ids(list), (std::vector<int32_t>{2, 1}));
}

TEST_F(ConfigCacheTest, AnUpdateRefilesTheRecordUnderItsNewName) {
  ASSERT_TRUE(load({resource(1, "Alpha"), resource(2, "Beta"), resource(3, "Gamma")}));
  // Alpha sorts first and Omega last, so the order 1, 2, 3 must become 2, 3, 1. A name index still
  // keyed by the old name would leave record 1 in front.
  ResourceDBEnt renamed = resource(1, "Omega");
  renamed.active = 0;
  EXPECT_TRUE(resources().Update(&renamed));
  std::vector<ResourceDBEnt*> list;
  ASSERT_TRUE(resources().GetAll(list));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_STREQ(list[2]->name, "Omega");
  EXPECT_EQ(list[2]->active, 0);
  EXPECT_EQ(take_ids(list), (std::vector<int32_t>{2, 3, 1}));

  // Remove goes by the id in the record it is given and frees the cache's copy, so `renamed`
  // itself stays usable and the second call finds nothing to remove.
  EXPECT_TRUE(resources().Remove(&renamed));
  EXPECT_FALSE(resources().Remove(&renamed));
  ResourceDBEnt missing = resource(9, "None");
  EXPECT_FALSE(resources().Update(&missing));
  // GetAll appends, so this result is exact because take_ids left the list empty.
  ASSERT_TRUE(resources().GetAll(list));
  EXPECT_EQ(take_ids(list), (std::vector<int32_t>{2, 3}));
}

TEST_F(ConfigCacheTest, ANameWithoutTerminatorIsFiledAsTheCopyHoldsIt) {
  ASSERT_TRUE(load({resource(1, "Alpha"), resource(2, "Beta")}));
  ResourceDBEnt renamed = resource(1, "");
  // Fills the whole array and leaves no zero byte to end the name. The cached copy holds 40
  // characters and a terminator, so the name index must take its key from the copy; reading the
  // source as a C string would run past the array.
  std::memset(renamed.name, 'z', sizeof renamed.name);
  ASSERT_TRUE(resources().Update(&renamed));
  std::vector<ResourceDBEnt*> list;
  ASSERT_TRUE(resources().GetAll(list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(std::string(list[1]->name), std::string(40, 'z'));
  DB_FreeResourceEntList(list);
  // Removal has to find the name entry again. If it had been filed under a key other than the
  // copy's name, it would stay behind with a pointer to a freed record, and the next GetAll would
  // follow it.
  ASSERT_TRUE(resources().Remove(&renamed));
  ASSERT_TRUE(resources().GetAll(list));
  EXPECT_EQ(take_ids(list), (std::vector<int32_t>{2}));
}

// One refused kind; `name` becomes the suffix of the generated test's name.
struct KindCase {
  const char* name;
  int32_t entityKind;
};

class ResourceCacheRefuses : public ConfigCacheTest,
                             public ::testing::WithParamInterface<KindCase> {};

TEST_P(ResourceCacheRefuses, ARecordOfAnotherKind) {
  ASSERT_TRUE(load({resource(1, "Main")}));
  // Id 1 is cached and id 2 is free, so by id alone the Update, Remove and Add below would all
  // succeed. The entityKind check is what stops them.
  ResourceDBEnt other = resource(1, "Changed");
  other.entityKind = GetParam().entityKind;
  ResourceDBEnt added = resource(2, "Added");
  added.entityKind = GetParam().entityKind;
  EXPECT_FALSE(resources().Add(&added));
  EXPECT_FALSE(resources().Update(&other));
  EXPECT_FALSE(resources().Remove(&other));
  std::vector<ResourceDBEnt*> list;
  ASSERT_TRUE(resources().GetAll(list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_STREQ(list[0]->name, "Main");
  DB_FreeResourceEntList(list);
}

// The accepted kind is 10, so the values include its neighbour 11 and its negation -10, which a
// range check or an absolute value would let through.
INSTANTIATE_TEST_SUITE_P(Kinds, ResourceCacheRefuses,
                         ::testing::Values(KindCase{"Zero", 0}, KindCase{"Board", 6},
                                           KindCase{"Eleven", 11}, KindCase{"Negative", -10}),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                           // Test name suffixes may hold just letters, digits and underscores, so
                           // the negative kind needs a word instead of its number.
                           return std::string(info.param.name);
                         });

// The null check has to come before entityKind is read; the cache is empty here, and must still be
// so after the three refusals.
TEST_F(ConfigCacheTest, ANullRecordIsRefused) {
  EXPECT_FALSE(resources().Add(nullptr));
  EXPECT_FALSE(resources().Update(nullptr));
  EXPECT_FALSE(resources().Remove(nullptr));
  EXPECT_TRUE(resources().IsEmpty());
}

// A cache that holds only records added one by one is no list.
TEST_F(ConfigCacheTest, RecordsAddedToAnEmptyCacheDoNotMakeItWhole) {
  ResourceDBEnt added = resource(4, "Added");
  ASSERT_TRUE(resources().Add(&added));
  EXPECT_FALSE(resources().IsEmpty());
  EXPECT_FALSE(resources().complete());
  // Both list requests depend on the whole mark and not on emptiness: answering with resource 4
  // alone would pass a partial list off as the complete one.
  std::vector<ResourceDBEnt*> list;
  EXPECT_FALSE(resources().GetAll(list));
  EXPECT_FALSE(resources().GetAllActive(list));
  EXPECT_TRUE(list.empty());
  ResourceDBEnt* found = resources().Find(4);  // single finds may use it
  ASSERT_NE(found, nullptr);
  DB_FreeResourceEnt(found);
  resources().Clear();
  ASSERT_TRUE(load({resource(1, "A")}));
  EXPECT_TRUE(resources().complete());
}

TEST_F(ConfigCacheTest, ACacheOfTheActiveResourcesAnswersOnlyForActiveOnes) {
  std::vector<ResourceDBEnt> active{resource(1, "A"), resource(2, "B")};
  // The pointers refer to elements of `active`, so that vector must not grow while they are in
  // use; the cache copies the records and keeps none of these pointers.
  std::vector<ResourceDBEnt*> pointers{&active[0], &active[1]};
  ASSERT_TRUE(resources().LoadActive(pointers));
  std::vector<ResourceDBEnt*> list;
  EXPECT_FALSE(resources().GetAll(list));
  ASSERT_TRUE(resources().GetAllActive(list));
  EXPECT_EQ(take_ids(list), (std::vector<int32_t>{1, 2}));

  // A full Load must also lift the restriction to active resources, or the GetAll below would
  // still answer false. Resource 2 is inactive, so the active list is 1, 3 and the full list 1, 2,
  // 3.
  ASSERT_TRUE(load({resource(1, "A"), resource(2, "B", 0), resource(3, "C")}));
  ASSERT_TRUE(resources().GetAllActive(list));
  EXPECT_EQ(take_ids(list), (std::vector<int32_t>{1, 3}));
  ASSERT_TRUE(resources().GetAll(list));
  EXPECT_EQ(take_ids(list), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(ConfigCacheTest, TheRecordsArrayHoldsTheRawRecordsInIdOrder) {
  EXPECT_EQ(resources().RecordsArray(), nullptr);
  // Loaded as 20, 10 but expected as 10, 20: element 0 belongs to id 10 and element 1 to id 20.
  ASSERT_TRUE(load({resource(20, "B"), resource(10, "A")}));
  const VARIANT* array = resources().RecordsArray();
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->vt, VT_ARRAY | VT_VARIANT);
  int32_t lower = -1;
  int32_t upper = -1;
  // Safe array dimensions count from 1, and the upper bound is inclusive, so two records give the
  // bounds 0 and 1.
  ASSERT_EQ(SafeArrayGetLBound(array->parray, 1, &lower), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(array->parray, 1, &upper), S_OK);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 1);
  for (int32_t i = 0; i <= upper; ++i) {
    VARIANT element{};
    // SafeArrayGetElement copies the element, inner byte array included, so the VariantClear at
    // the end of the loop releases that copy and leaves the cache's array intact.
    ASSERT_EQ(SafeArrayGetElement(array->parray, &i, &element), S_OK);
    ASSERT_EQ(element.vt, VT_ARRAY | VT_UI1);
    int32_t bytes_upper = 0;
    SafeArrayGetUBound(element.parray, 1, &bytes_upper);
    EXPECT_EQ(bytes_upper + 1, 688);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(element.parray, &data), S_OK);
    ResourceDBEnt* expected = resources().Find(i == 0 ? 10 : 20);
    // Compares the full struct, any padding included, so the array must carry the record's raw
    // bytes and not a field-by-field rendering.
    EXPECT_EQ(std::memcmp(data, expected, sizeof *expected), 0);
    DB_FreeResourceEnt(expected);
    // Access locks the array, and a locked array cannot be destroyed, so this must come before
    // VariantClear.
    SafeArrayUnaccessData(element.parray);
    VariantClear(&element);
  }
  // Kept until the contents change.
  EXPECT_EQ(resources().RecordsArray()->parray, array->parray);
  // The Add drops the cached array, so `array->parray` must not be used from here on. Three
  // records then give the upper bound 2.
  ResourceDBEnt added = resource(30, "C");
  ASSERT_TRUE(resources().Add(&added));
  const VARIANT* rebuilt = resources().RecordsArray();
  ASSERT_NE(rebuilt, nullptr);
  SafeArrayGetUBound(rebuilt->parray, 1, &upper);
  EXPECT_EQ(upper, 2);
  resources().Clear();
  EXPECT_EQ(resources().RecordsArray(), nullptr);
}

TEST_F(ConfigCacheTest, ReloadFillsTheCacheFromTheResourceList) {
  // Reload is one of the cache routines that ask the cache switch, so caching of resources is
  // turned on first.
  set_cache(DB_CACHE_ON, DB_CACHE_RESOURCES);
  ASSERT_TRUE(load({resource(1, "Old")}));
  // Resource 3 is inactive and still expected in the list: a reload reads all resources and leaves
  // the cache whole for GetAll.
  fake().resources = {resource(2, "New"), resource(3, "Newer", 0)};
  EXPECT_TRUE(resources().Reload());
  EXPECT_EQ(fake().resource_loads, 1);
  std::vector<ResourceDBEnt*> list;
  ASSERT_TRUE(resources().GetAll(list));
  EXPECT_EQ(take_ids(list), (std::vector<int32_t>{2, 3}));

  // The loader now throws; Reload turns that into false and leaves nothing behind, neither the
  // former contents nor a part of the new list.
  fake().fail = true;
  EXPECT_FALSE(resources().Reload());
  EXPECT_TRUE(resources().IsEmpty());

  // With no loader installed, Reload behaves like a failed load: it answers false and the record
  // loaded just before is gone.
  set_cache_loaders(CacheLoaders{});
  ASSERT_TRUE(load({resource(1, "Old")}));
  EXPECT_FALSE(resources().Reload());
  EXPECT_TRUE(resources().IsEmpty());
}

// ---------------------------------------------------------------------------
// The user-field cache.

TEST_F(ConfigCacheTest, AStoredTypeIsListedInAscendingIdOrder) {
  UserFieldDBEnt fields[] = {user_field(2, 30), user_field(2, 10, "first"),
                             user_field(2, 20), user_field(2, 10, "second")};
  // Links the four array elements into a list: i runs from 0 to 2, and the last element keeps the
  // `next` it was made with, which has to be null to end the list.
  for (std::size_t i = 0; i + 1 < 4; ++i) fields[i].next = &fields[i + 1];
  user_field_cache::store(2, fields);
  EXPECT_TRUE(user_field_cache::complete(2));
  EXPECT_FALSE(user_field_cache::complete(1));
  UserFieldDBEnt* head = nullptr;
  ASSERT_TRUE(user_field_cache::take(2, &head));
  ASSERT_NE(head, nullptr);
  EXPECT_STREQ(head->description, "first");  // of equal ids the first
  EXPECT_EQ(take_ids(head), (std::vector<int32_t>{10, 20, 30}));
  EXPECT_FALSE(user_field_cache::take(1, &head));
}

TEST_F(ConfigCacheTest, AnEmptyStoredTypeIsWholeAndListsNothing) {
  user_field_cache::store(3, nullptr);
  // Head starts out non-null, so a take that answered true without writing to it would be noticed.
  UserFieldDBEnt sentinel;
  UserFieldDBEnt* head = &sentinel;
  ASSERT_TRUE(user_field_cache::take(3, &head));
  EXPECT_EQ(head, nullptr);
}

TEST_F(ConfigCacheTest, FieldsAddedOneByOneDoNotMakeATypeWhole) {
  user_field_cache::add(user_field(1, 5, "added"));
  UserFieldDBEnt* head = nullptr;
  EXPECT_FALSE(user_field_cache::take(1, &head));
  UserFieldDBEnt found;
  DB_InitUserFieldEnt(&found);
  EXPECT_TRUE(user_field_cache::find(1, 5, &found));
  EXPECT_STREQ(found.description, "added");
  // A find works with what the map holds and does not call the loader, unlike lookup.
  EXPECT_EQ(fake().user_field_loads, 0);
}

TEST_F(ConfigCacheTest, ALookupMakesTheTypeWholeOnce) {
  fake().user_fields = {user_field(1, 2, "two"), user_field(2, 9), user_field(1, 1, "one")};
  // Leaves the map of type 1 holding an entry but not whole. The lookup must therefore load and
  // replace it, which is why "two" is found and not "stale".
  user_field_cache::add(user_field(1, 2, "stale"));
  UserFieldDBEnt found;
  DB_InitUserFieldEnt(&found);
  // A non-null `next` in the destination shows that the copy resets it.
  found.next = &found;
  ASSERT_TRUE(user_field_cache::lookup(1, 2, &found));
  EXPECT_STREQ(found.description, "two");
  EXPECT_EQ(found.next, nullptr);
  // Id 9 exists under type 2 only. The map of type 1 is whole by now, so the miss is final and
  // causes no second load: three lookups, one load.
  EXPECT_FALSE(user_field_cache::lookup(1, 9, &found));
  EXPECT_TRUE(user_field_cache::lookup(1, 1, &found));
  EXPECT_EQ(fake().user_field_loads, 1);
  EXPECT_EQ(user_field_cache::size(1), 2u);
  EXPECT_TRUE(user_field_cache::empty(2));
}

TEST_F(ConfigCacheTest, AFailedLookupLoadPassesOnAndLeavesTheTypeEmpty) {
  fake().user_fields = {user_field(1, 2)};
  fake().fail = true;
  // A partial entry from before the failure must go as well, so the map ends up empty rather than
  // holding field 7.
  user_field_cache::add(user_field(1, 7));
  UserFieldDBEnt found;
  DB_InitUserFieldEnt(&found);
  EXPECT_THROW(user_field_cache::lookup(1, 2, &found), CDBCException);
  EXPECT_TRUE(user_field_cache::empty(1));

  // A missing loader is reported by the same exception as a failing one, so callers have a single
  // case to handle.
  set_cache_loaders(CacheLoaders{});
  EXPECT_THROW(user_field_cache::lookup(1, 2, &found), CDBCException);
}

TEST_F(ConfigCacheTest, TypesOutsideOneToThreeHaveNoMap) {
  fake().user_fields = {user_field(4, 1)};
  UserFieldDBEnt found;
  DB_InitUserFieldEnt(&found);
  // Types 4 and 0 lie just outside the range on either side. The lookups answer false without
  // loading, although the source does offer a field of type 4.
  EXPECT_FALSE(user_field_cache::lookup(4, 1, &found));
  EXPECT_FALSE(user_field_cache::lookup(0, 1, &found));
  user_field_cache::add(user_field(4, 1));
  // For types 1 to 3, storing an empty list makes the map whole and a later take succeeds; for
  // type 4 it must have no such effect.
  user_field_cache::store(4, nullptr);
  UserFieldDBEnt* head = nullptr;
  EXPECT_FALSE(user_field_cache::take(4, &head));
  EXPECT_EQ(fake().user_field_loads, 0);
}

TEST_F(ConfigCacheTest, ChangesKeepTheCachedFieldsInStep) {
  UserFieldDBEnt stored = user_field(1, 3, "before");
  user_field_cache::store(1, &stored);
  UserFieldDBEnt changed = user_field(1, 3, "after");
  user_field_cache::update(1, changed);
  user_field_cache::update(2, user_field(2, 3, "other type"));  // no such cached field
  UserFieldDBEnt found;
  DB_InitUserFieldEnt(&found);
  ASSERT_TRUE(user_field_cache::find(1, 3, &found));
  EXPECT_STREQ(found.description, "after");
  user_field_cache::add(user_field(1, 3, "added again"));  // the cached id stays
  ASSERT_TRUE(user_field_cache::find(1, 3, &found));
  EXPECT_STREQ(found.description, "after");
  user_field_cache::remove(1, 3);
  EXPECT_FALSE(user_field_cache::find(1, 3, &found));
  EXPECT_TRUE(user_field_cache::complete(1));  // the whole list, less one field
}

// ---------------------------------------------------------------------------
// The characteristic cache.

TEST_F(ConfigCacheTest, CharacteristicsAreTakenInCacheOrderOverWhatTheListHeld) {
  std::vector<CharacteristicDBEnt> read{characteristic("0002", "B"), characteristic("0001", "A")};
  // The null in the middle is skipped, so three pointers store two records. Key 0002 comes before
  // 0001 and must stay there, as the cache keeps the order read and does not sort.
  std::vector<CharacteristicDBEnt*> pointers{&read[0], nullptr, &read[1]};
  characteristic_cache::store(pointers);
  EXPECT_EQ(characteristic_cache::size(), 2u);

  std::vector<CharacteristicDBEnt*> list(1);
  DB_NewCharacteristicEnt(list[0]);  // released by take
  ASSERT_TRUE(characteristic_cache::take(list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_STREQ(list[0]->code, "B");
  EXPECT_STREQ(list[1]->code, "A");
  // The records in `read` belong to that vector, so take must hand out separate copies that the
  // list can free.
  EXPECT_NE(list[0], &read[0]);
  DB_FreeCharacteristicEntList(list);

  characteristic_cache::clear();
  // With the cache empty, take must leave this record alone; it is still the test's to release at
  // the end.
  CharacteristicDBEnt* held = nullptr;
  DB_NewCharacteristicEnt(held);
  list.push_back(held);
  EXPECT_FALSE(characteristic_cache::take(list));
  EXPECT_EQ(list.size(), 1u);
  DB_FreeCharacteristicEntList(list);
}

}  // namespace
}  // namespace zurav::config
