// The record functions of the site configuration. Records are released by
// the family they came from; the sanitizer build reports a record released
// by the wrong one, and every record a test leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/record_test_util.h"
#include "zurav/config.h"

namespace {

using zurav::frame::test::scribble;

// Records are disturbed with scribble before they are initialised or copied into, so a field the
// function misses shows up as leftover content. The helpers sample_resource, data_list and
// set_with_values build inputs that differ from the defaults; the sample resource, for one, has
// its three flags at 0 where the initialiser sets 1. Where a function drops pointers without
// releasing them, the test saves them beforehand and releases them itself, so a wrong release or a
// forgotten record comes to light in the sanitizer build.
ResourceDBEnt sample_resource(int32_t id, const char* name, const char* path) {
  ResourceDBEnt r;
  DB_InitResourceEnt(&r);
  r.id = id;
  SET(r.name, name);
  SET(r.relPath, "docs\\cartons");
  SET(r.path, path);
  r.serverId = 7;
  r.master = 0;
  r.active = 0;
  r.inheritAutonum = 0;
  r.server.id = 7;
  SET(r.server.name, "fs1");
  SET(r.server.path, "\\\\fs1\\share");
  return r;
}

// Goes through the record kinds one by one and reads the members back, so a new member or a
// changed default needs a line here too.
TEST(ConfigRecords, InitialiseSetsTheDefaultsOverAnyContent) {
  ServerDBEnt server;
  scribble(&server);
  DB_InitServerEnt(&server);
  EXPECT_EQ(server.id, 0);
  EXPECT_STREQ(server.name, "");
  EXPECT_STREQ(server.path, "");

  ResourceDBEnt resource;
  scribble(&resource);
  DB_InitResourceEnt(&resource);
  // Written as a number and not as CONFIG_ENTITY_RESOURCE, so a change to the constant's value
  // fails here.
  EXPECT_EQ(resource.entityKind, 10);
  EXPECT_EQ(resource.id, 0);
  EXPECT_STREQ(resource.name, "");
  EXPECT_STREQ(resource.relPath, "");
  EXPECT_STREQ(resource.path, "");
  EXPECT_EQ(resource.serverId, 0);
  // These three flags start at 1, so clearing the record alone would not pass.
  EXPECT_EQ(resource.master, 1);
  EXPECT_EQ(resource.active, 1);
  EXPECT_EQ(resource.inheritAutonum, 1);
  EXPECT_EQ(resource.server.id, 0);
  EXPECT_STREQ(resource.server.name, "");
  EXPECT_STREQ(resource.server.path, "");

  CounterDBEnt counter;
  scribble(&counter);
  DB_InitCounterEnt(&counter);
  EXPECT_EQ(counter.id, 0);
  EXPECT_STREQ(counter.name, "");
  EXPECT_EQ(counter.value, 0);

  AutonumDBEnt autonum;
  scribble(&autonum);
  DB_InitAutonumEnt(&autonum);
  EXPECT_EQ(autonum.resourceId, 0);
  // One of the two autonumber defaults that are not zero; counterLength is the other.
  EXPECT_EQ(autonum.fileType, 1);
  EXPECT_EQ(autonum.counterId, 0);
  EXPECT_STREQ(autonum.prefix, "");
  EXPECT_STREQ(autonum.suffix, "");
  EXPECT_EQ(autonum.counterLength, 1);

  UnitTypeDBEnt unit;
  scribble(&unit);
  DB_InitUnitTypeEnt(&unit);
  EXPECT_EQ(unit.id, 0);
  EXPECT_STREQ(unit.name, "");
  // The exact comparison is fine, because 1.0f has an exact binary form.
  EXPECT_EQ(unit.factor, 1.0f);
  EXPECT_EQ(unit.fuzz, 0.0f);
  EXPECT_STREQ(unit.metricCode, "");
  EXPECT_STREQ(unit.imperialCode, "");

  UserFieldDBEnt field;
  scribble(&field);
  DB_InitUserFieldEnt(&field);
  EXPECT_EQ(field.id, 0);
  EXPECT_STREQ(field.description, "");
  EXPECT_EQ(field.unitTypeId, 0);
  EXPECT_STREQ(field.defaultExpression, "");
  // The number behind USER_FIELD_DESIGN, again spelled out so that a changed constant is noticed.
  EXPECT_EQ(field.type, 1);
  EXPECT_EQ(field.factor, 1.0f);
  EXPECT_STREQ(field.metricCode, "");
  EXPECT_STREQ(field.imperialCode, "");
  EXPECT_EQ(field.standard, 0);
  EXPECT_EQ(field.predefinedSetId, 0);
  EXPECT_EQ(field.next, nullptr);

  UserFieldDataDBEnt data;
  scribble(&data);
  DB_InitUserFieldDataEnt(&data);
  EXPECT_EQ(data.userFieldId, 0);
  EXPECT_STREQ(data.value, "");
  EXPECT_EQ(data.numericValue, 0.0f);
  EXPECT_EQ(data.spare, 0);
  EXPECT_EQ(data.next, nullptr);

  PredUserfieldSetValueDBEnt value;
  scribble(&value);
  DB_InitPredUserfieldSetValueEnt(&value);
  EXPECT_EQ(value.id, 0);
  EXPECT_STREQ(value.value, "");
  EXPECT_EQ(value.numericValue, 0.0f);

  CharacteristicDBEnt characteristic;
  scribble(&characteristic);
  DB_InitCharacteristicEnt(&characteristic);
  EXPECT_STREQ(characteristic.node.key, "");
  EXPECT_STREQ(characteristic.node.parentKey, "");
  EXPECT_EQ(characteristic.node.level, 0);
  EXPECT_EQ(characteristic.node.nodeKind, 0);
  EXPECT_STREQ(characteristic.description, "");
  EXPECT_STREQ(characteristic.code, "");
}

// Each record goes back through the family it came from, and the way the pointer is passed decides
// which family that is.
TEST(ConfigRecords, NewRecordsComeInitialisedFromTheirOwnHeap) {
  ResourceDBEnt* object = nullptr;
  // Without an & this picks the reference overload, whose record comes from `new`.
  DB_NewResourceEnt(object);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->entityKind, 10);
  EXPECT_EQ(object->active, 1);
  DB_FreeResourceEnt(object);

  // The raw overload is released by the host with free.
  ResourceDBEnt* raw = nullptr;
  DB_NewResourceEnt(&raw);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->entityKind, 10);
  EXPECT_EQ(raw->inheritAutonum, 1);
  std::free(raw);

  UserFieldDBEnt* field = nullptr;
  DB_NewUserFieldEnt(&field);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->type, 1);
  EXPECT_EQ(field->next, nullptr);
  // A plain free is enough because the record is not linked to another.
  std::free(field);

  UserFieldDataDBEnt* data = nullptr;
  DB_NewUserFieldDataEnt(&data);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->next, nullptr);
  // A lone record is a list of one, so the list function serves as well as free.
  DB_FreeUserFieldDataEntList(data);

  AutonumDBEnt* autonum = nullptr;
  DB_NewAutonumEnt(autonum);
  EXPECT_EQ(autonum->counterLength, 1);
  DB_FreeAutonumEnt(autonum);

  UnitTypeDBEnt* unit = nullptr;
  DB_NewUnitTypeEnt(unit);
  EXPECT_EQ(unit->factor, 1.0f);
  DB_FreeUnitTypeEnt(unit);

  PredUserfieldSetDBEnt* set = nullptr;
  DB_NewPredUserfieldSetEnt(&set);
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->values.empty());
  EXPECT_EQ(set->next, nullptr);
  // The set function walks a chain too; the null `next` checked above stops it after this set.
  DB_FreePredUserfieldSetEntList(set);
}

TEST(ConfigRecords, ACopiedResourceKeepsEntityKindTenAndGetsEveryOtherField) {
  ResourceDBEnt src = sample_resource(42, "Main", "\\\\fs1\\share\\docs\\cartons");
  // A value the copy must not take over: the target gets 10 from its initialiser, not 99 from
  // here.
  src.entityKind = 99;
  ResourceDBEnt dst;
  scribble(&dst);
  DB_CopyResourceEnt(&src, &dst);
  EXPECT_EQ(dst.entityKind, 10);
  EXPECT_EQ(dst.id, 42);
  EXPECT_STREQ(dst.name, "Main");
  EXPECT_STREQ(dst.relPath, "docs\\cartons");
  EXPECT_STREQ(dst.path, "\\\\fs1\\share\\docs\\cartons");
  EXPECT_EQ(dst.serverId, 7);
  EXPECT_EQ(dst.master, 0);
  EXPECT_EQ(dst.active, 0);
  EXPECT_EQ(dst.inheritAutonum, 0);
  // The embedded server is copied in a separate pass, so its fields are checked on their own.
  EXPECT_EQ(dst.server.id, 7);
  EXPECT_STREQ(dst.server.name, "fs1");
  EXPECT_STREQ(dst.server.path, "\\\\fs1\\share");
}

// A source text that fills its field without a terminator is cut to the
// field's capacity less one and terminated in the copy.
// Fills the field of a fresh record with `fill` (no terminator), copies the
// record and answers the copy's text of the field.
template <class Rec, std::size_t N>
std::string copied_full_field(char (Rec::*field)[N], char fill, void (*init)(Rec*),
                              void (*copy)(Rec*, Rec*)) {
  Rec rec;
  init(&rec);
  std::memset(rec.*field, fill, N);
  Rec rec_copy;
  copy(&rec, &rec_copy);
  return std::string(rec_copy.*field);
}

TEST(ConfigRecords, CopiesCutATextThatHasNoTerminator) {
  EXPECT_EQ(copied_full_field(&ServerDBEnt::path, 'p', &DB_InitServerEnt, &DB_CopyServerEnt),
            std::string(40, 'p'));
  EXPECT_EQ(copied_full_field(&CounterDBEnt::name, 'c', &DB_InitCounterEnt, &DB_CopyCounterEnt),
            std::string(20, 'c'));
  EXPECT_EQ(copied_full_field(&CharacteristicDBEnt::code, 'k', &DB_InitCharacteristicEnt,
                              &DB_CopyCharacteristicEnt),
            std::string(20, 'k'));
}

TEST(ConfigRecords, CopiesTakeEveryField) {
  // The values go in by declaration order, so moving a member in the record changes what this line
  // sets.
  AutonumDBEnt rule{3, 5, 9, "PRE-", "-SUF", 6};
  AutonumDBEnt rule_copy;
  scribble(&rule_copy);
  DB_CopyAutonumEnt(&rule, &rule_copy);
  // Compares in one go the members ahead of `prefix`. The texts are compared as strings instead,
  // since the bytes behind a terminator need not match.
  EXPECT_EQ(std::memcmp(&rule, &rule_copy, offsetof(AutonumDBEnt, prefix)), 0);
  EXPECT_STREQ(rule_copy.prefix, "PRE-");
  EXPECT_STREQ(rule_copy.suffix, "-SUF");
  EXPECT_EQ(rule_copy.counterLength, 6);

  CharacteristicDBEnt c;
  DB_InitCharacteristicEnt(&c);
  SET(c.node.key, "0001.0002");
  SET(c.node.parentKey, "0001");
  c.node.level = 2;
  SET(c.description, "Tray");
  SET(c.code, "TR");
  CharacteristicDBEnt c_copy;
  scribble(&c_copy);
  DB_CopyCharacteristicEnt(&c, &c_copy);
  EXPECT_STREQ(c_copy.node.key, "0001.0002");
  EXPECT_STREQ(c_copy.node.parentKey, "0001");
  EXPECT_EQ(c_copy.node.level, 2);
  // nodeKind was never set in the source, so this 0 has to replace the scribbled content of the
  // target.
  EXPECT_EQ(c_copy.node.nodeKind, 0);
  EXPECT_STREQ(c_copy.description, "Tray");
  EXPECT_STREQ(c_copy.code, "TR");
}

TEST(ConfigRecords, AUserFieldCopyLeavesNextNull) {
  UserFieldDBEnt other;
  DB_InitUserFieldEnt(&other);
  UserFieldDBEnt src;
  DB_InitUserFieldEnt(&src);
  src.id = 12;
  SET(src.description, "Grain");
  src.unitTypeId = 2;
  SET(src.defaultExpression, "=LEN*2");
  src.type = 3;
  src.factor = 25.4f;
  SET(src.metricCode, "mm");
  SET(src.imperialCode, "in");
  // A negative number shows that the sign survives the copy.
  src.standard = -3;
  src.predefinedSetId = 8;
  // A real record to point at, so a copied link would differ from the null expected below.
  src.next = &other;
  UserFieldDBEnt dst;
  scribble(&dst);
  DB_CopyUserFieldEnt(&src, &dst);
  EXPECT_EQ(dst.id, 12);
  EXPECT_STREQ(dst.description, "Grain");
  EXPECT_EQ(dst.unitTypeId, 2);
  EXPECT_STREQ(dst.defaultExpression, "=LEN*2");
  EXPECT_EQ(dst.type, 3);
  // An exact comparison holds here because the same float is copied, with no arithmetic in
  // between.
  EXPECT_EQ(dst.factor, 25.4f);
  EXPECT_STREQ(dst.metricCode, "mm");
  EXPECT_STREQ(dst.imperialCode, "in");
  EXPECT_EQ(dst.standard, -3);
  EXPECT_EQ(dst.predefinedSetId, 8);
  EXPECT_EQ(dst.next, nullptr);
}

// Builds a chain in the order of the ids, for the caller to release with
// DB_FreeUserFieldDataEntList. Id 5 gives the text "v5" and the number 2.5, and each `spare` is 77
// so that a copy that takes it is noticed.
UserFieldDataDBEnt* data_list(std::initializer_list<int32_t> ids) {
  UserFieldDataDBEnt* head = nullptr;
  UserFieldDataDBEnt** tail = &head;
  for (int32_t id : ids) {
    // Allocates and links in one step: the new record's address is written straight into `head` or
    // into the `next` of the record before.
    DB_NewUserFieldDataEnt(tail);
    (*tail)->userFieldId = id;
    std::snprintf((*tail)->value, sizeof (*tail)->value, "v%d", id);
    (*tail)->numericValue = static_cast<float>(id) / 2;
    (*tail)->spare = 77;
    tail = &(*tail)->next;
  }
  return head;
}

// The two members are left out of the copy, not left as they were: the target's scribbled content
// gives way to 0 and null.
TEST(ConfigRecords, AUserFieldValueCopyLeavesSpareAndNextAlone) {
  // The second record gives the first a link that is not null, so a copied `next` would be seen.
  UserFieldDataDBEnt* src = data_list({5, 6});
  UserFieldDataDBEnt dst;
  scribble(&dst);
  DB_CopyUserFieldDataEnt(src, &dst);
  EXPECT_EQ(dst.userFieldId, 5);
  EXPECT_STREQ(dst.value, "v5");
  EXPECT_EQ(dst.numericValue, 2.5f);
  EXPECT_EQ(dst.spare, 0);
  EXPECT_EQ(dst.next, nullptr);
  DB_FreeUserFieldDataEntList(src);
}

TEST(ConfigRecords, AUserFieldValueListIsCopiedInOrder) {
  UserFieldDataDBEnt* src = data_list({1, 2, 3});
  UserFieldDataDBEnt* copy = src;  // replaced, not released
  // `copy` starts out equal to `src`, so a function that released the old head would destroy its
  // own source.
  DB_CopyUserFieldDataEntList(src, &copy);
  std::vector<int32_t> ids;
  for (UserFieldDataDBEnt* node = copy; node != nullptr; node = node->next) {
    EXPECT_NE(node, src);
    // The source nodes carry 77 here.
    EXPECT_EQ(node->spare, 0);
    ids.push_back(node->userFieldId);
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
  // Both chains are released, so a node shared between them would be freed twice and reported.
  DB_FreeUserFieldDataEntList(copy);
  DB_FreeUserFieldDataEntList(src);
}

TEST(ConfigRecords, ANullValueListCopiesToANullHead) {
  UserFieldDataDBEnt held;
  // Points at a record on the stack, which must simply be overwritten; trying to release it would
  // be an error.
  UserFieldDataDBEnt* head = &held;
  DB_CopyUserFieldDataEntList(nullptr, &head);
  EXPECT_EQ(head, nullptr);
  DB_CopyUserFieldDataEntList(nullptr, nullptr);  // no list to fill: nothing happens
}

// Numbers follow from the set's id, so sets are easy to tell apart: set 3 with three values has
// the value ids 30 to 32, the texts "300" to "302" and unit type 1. The caller releases the set
// with its values.
PredUserfieldSetDBEnt* set_with_values(int32_t id, int count) {
  PredUserfieldSetDBEnt* set = nullptr;
  DB_NewPredUserfieldSetEnt(&set);
  set->id = id;
  std::snprintf(set->name, sizeof set->name, "Set %d", id);
  set->unitTypeId = id % 2;
  for (int i = 0; i < count; ++i) {
    PredUserfieldSetValueDBEnt* value = nullptr;
    DB_NewPredUserfieldSetValueEnt(&value);
    value->id = 10 * id + i;
    std::snprintf(value->value, sizeof value->value, "%d", 100 * id + i);
    value->numericValue = static_cast<float>(100 * id + i);
    set->values.push_back(value);
  }
  return set;
}

// Compares content and addresses separately: equal fields show that the values were copied,
// different pointers that they are not shared.
TEST(ConfigRecords, APredefinedSetCopyOwnsNewCopiesOfTheValues) {
  PredUserfieldSetDBEnt* src = set_with_values(3, 3);
  src->next = src;  // not followed by the copy
  PredUserfieldSetDBEnt* dst = set_with_values(9, 1);
  // Saved because the copy drops this pointer from `dst` without deleting the record.
  PredUserfieldSetValueDBEnt* held = dst->values[0];  // the caller's to release
  DB_CopyPredUserfieldSetEnt(src, dst);
  EXPECT_EQ(dst->id, 3);
  EXPECT_STREQ(dst->name, "Set 3");
  EXPECT_EQ(dst->unitTypeId, 1);
  // The source's link points to itself, so a copied one could not be null.
  EXPECT_EQ(dst->next, nullptr);
  ASSERT_EQ(dst->values.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NE(dst->values[i], src->values[i]);
    EXPECT_EQ(dst->values[i]->id, src->values[i]->id);
    EXPECT_STREQ(dst->values[i]->value, src->values[i]->value);
    EXPECT_EQ(dst->values[i]->numericValue, src->values[i]->numericValue);
  }
  std::vector<PredUserfieldSetValueDBEnt*> mine{held};
  DB_FreePredUserfieldSetValuesEntList(mine);
  EXPECT_TRUE(mine.empty());
  // The loop must be undone first, or the release would follow `next` back to a record it has just
  // deleted.
  src->next = nullptr;
  DB_FreePredUserfieldSetEntList(src);
  DB_FreePredUserfieldSetEntList(dst);
}

TEST(ConfigRecords, InitialisingASetEmptiesItsValuesWithoutReleasingThem) {
  PredUserfieldSetDBEnt* set = set_with_values(4, 2);
  // Copies the pointers, not the records. After the initialisation this vector is the only way
  // left to reach the values.
  std::vector<PredUserfieldSetValueDBEnt*> values = set->values;
  DB_InitPredUserfieldSetEnt(set);
  EXPECT_EQ(set->id, 0);
  EXPECT_STREQ(set->name, "");
  EXPECT_EQ(set->unitTypeId, 0);
  EXPECT_TRUE(set->values.empty());
  // Set 4 numbers its values 40 and 41, so reading 41 shows that the record is untouched.
  EXPECT_EQ(values[1]->id, 41);  // still alive
  DB_FreePredUserfieldSetValuesEntList(values);
  // The set itself is still to be released; its vector is empty by now, so no value is deleted
  // twice.
  DB_FreePredUserfieldSetEntList(set);
}

// Two sets of three values: the sanitizer build reports any of the eight
// records left behind.
TEST(ConfigRecords, FreeingASetListReleasesEverySetAndValue) {
  PredUserfieldSetDBEnt* first = set_with_values(1, 3);
  first->next = set_with_values(2, 3);
  DB_FreePredUserfieldSetEntList(first);
  // A null head is an empty list for all three chain functions.
  DB_FreePredUserfieldSetEntList(nullptr);
  DB_FreeUserFieldEntList(nullptr);
  DB_FreeUserFieldDataEntList(nullptr);
}

TEST(ConfigRecords, FreeingAUserFieldListReleasesEveryNode) {
  UserFieldDBEnt* head = nullptr;
  DB_NewUserFieldEnt(&head);
  // Each call hangs a new record on the end through the address of the last `next`, giving a chain
  // of three.
  DB_NewUserFieldEnt(&head->next);
  DB_NewUserFieldEnt(&head->next->next);
  DB_FreeUserFieldEntList(head);
}

TEST(ConfigRecords, VectorFreesReleaseEveryRecordAndEmptyTheVector) {
  // Starts with two null pointers. The loop goes over them by reference, since the new records
  // have to land in the vector and not in a loop variable.
  std::vector<ServerDBEnt*> servers(2);
  for (ServerDBEnt*& s : servers) DB_NewServerEnt(s);
  DB_FreeServerEntList(servers);
  EXPECT_TRUE(servers.empty());
  std::vector<CounterDBEnt*> counters(1);
  DB_NewCounterEnt(counters[0]);
  DB_FreeCounterEntList(counters);
  EXPECT_TRUE(counters.empty());
  std::vector<CharacteristicDBEnt*> characteristics(2);
  for (CharacteristicDBEnt*& c : characteristics) DB_NewCharacteristicEnt(c);
  DB_FreeCharacteristicEntList(characteristics);
  EXPECT_TRUE(characteristics.empty());
  std::vector<UnitTypeDBEnt*> units(1);
  DB_NewUnitTypeEnt(units[0]);
  DB_FreeUnitTypeEntList(units);
  std::vector<AutonumDBEnt*> rules(1);
  DB_NewAutonumEnt(rules[0]);
  DB_FreeAutonumEntList(rules);
  // One check for both vectors; the others are checked right after their release.
  EXPECT_TRUE(units.empty() && rules.empty());
}

TEST(ConfigRecords, AResourceListCopyEmptiesTheDestinationWithoutReleasingIt) {
  // The source records live on the stack, so they must never be released; only the copies are.
  ResourceDBEnt a = sample_resource(1, "A", "\\\\fs1\\a");
  ResourceDBEnt b = sample_resource(2, "B", "\\\\fs1\\b");
  std::vector<ResourceDBEnt*> src{&a, &b};
  ResourceDBEnt* held = nullptr;
  DB_NewResourceEnt(held);
  // `held` keeps the record reachable, because the copy replaces the vector's content without
  // deleting it.
  std::vector<ResourceDBEnt*> dst{held};
  DB_CopyResourceEntList(dst, src);
  ASSERT_EQ(dst.size(), 2u);
  EXPECT_NE(dst[0], &a);
  EXPECT_EQ(dst[0]->id, 1);
  EXPECT_EQ(dst[1]->id, 2);
  EXPECT_STREQ(dst[1]->path, "\\\\fs1\\b");
  EXPECT_EQ(held->entityKind, 10);  // still the caller's
  DB_FreeResourceEnt(held);

  // Copying a list onto itself replaces it by copies of its records.
  std::vector<ResourceDBEnt*> originals = dst;
  DB_CopyResourceEntList(dst, dst);
  ASSERT_EQ(dst.size(), 2u);
  EXPECT_NE(dst[0], originals[0]);
  EXPECT_EQ(dst[0]->id, 1);
  // Two separate generations of copies, each released once; a record in both vectors would be
  // deleted twice.
  DB_FreeResourceEntList(originals);
  DB_FreeResourceEntList(dst);
}

// One probe against a list holding ids 1 and 2. The name becomes part of the test's name, so it
// may contain only letters and digits and must be unique.
struct InListCase {
  const char* name;
  int32_t id;
  const char* path;
  bool found;
};

class ResourceInList : public ::testing::TestWithParam<InListCase> {};

TEST_P(ResourceInList, MatchesByIdOrByTheExactPath) {
  ResourceDBEnt a = sample_resource(1, "A", "\\\\fs1\\Share\\A");
  ResourceDBEnt b = sample_resource(2, "B", "\\\\fs1\\Share\\B");
  // The null sits between the two records, so a match on the second one has to get past it.
  std::vector<ResourceDBEnt*> list{&a, nullptr, &b};
  ResourceDBEnt probe = sample_resource(GetParam().id, "probe", GetParam().path);
  EXPECT_EQ(DB_ResourceInList(list, &probe), GetParam().found);
}

// The first two rows show that id or path is enough by itself. The next two show that the path
// must match exactly: neither another case nor a longer path below a known one counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceInList,
    ::testing::Values(InListCase{"SameIdOtherPath", 2, "\\\\fs2\\x", true},
                      InListCase{"OtherIdSamePath", 9, "\\\\fs1\\Share\\B", true},
                      InListCase{"OtherIdPathDiffersInCase", 9, "\\\\FS1\\share\\b", false},
                      InListCase{"OtherIdLongerPath", 9, "\\\\fs1\\Share\\B\\c", false},
                      InListCase{"OtherIdOtherPath", 9, "\\\\fs3\\z", false}),
    [](const ::testing::TestParamInfo<InListCase>& info) { return std::string(info.param.name); });

TEST(ConfigRecords, AnEmptyListOrANullRecordHoldsNoResource) {
  std::vector<ResourceDBEnt*> empty;
  ResourceDBEnt probe = sample_resource(1, "A", "");
  EXPECT_FALSE(DB_ResourceInList(empty, &probe));
  // The list holds a record this time, so the false below comes from the null argument and not
  // from an empty list.
  std::vector<ResourceDBEnt*> list{&probe};
  EXPECT_FALSE(DB_ResourceInList(list, nullptr));
}

TEST(ConfigRecords, NullRecordsAreIgnored) {
  DB_InitServerEnt(nullptr);
  DB_InitResourceEnt(nullptr);
  DB_InitCounterEnt(nullptr);
  DB_InitAutonumEnt(nullptr);
  DB_InitUnitTypeEnt(nullptr);
  DB_InitUserFieldEnt(nullptr);
  DB_InitUserFieldDataEnt(nullptr);
  DB_InitPredUserfieldSetValueEnt(nullptr);
  DB_InitCharacteristicEnt(nullptr);
  DB_InitPredUserfieldSetEnt(nullptr);
  DB_NewResourceEnt(static_cast<ResourceDBEnt**>(nullptr));
  DB_NewUserFieldEnt(nullptr);
  DB_NewUserFieldDataEnt(nullptr);
  DB_NewPredUserfieldSetEnt(nullptr);
  DB_NewPredUserfieldSetValueEnt(nullptr);
  // Deleting a null pointer does nothing in C++, so these calls need no check of their own.
  DB_FreeServerEnt(nullptr);
  DB_FreeResourceEnt(nullptr);
  DB_FreeCharacteristicEnt(nullptr);
  ResourceDBEnt resource;
  DB_InitResourceEnt(&resource);
  resource.id = 5;
  DB_CopyResourceEnt(nullptr, &resource);
  DB_CopyResourceEnt(&resource, nullptr);
  // Without the check for identical pointers the target would be initialised first and the id
  // would come back as 0.
  DB_CopyResourceEnt(&resource, &resource);  // onto itself: stays as it is
  EXPECT_EQ(resource.id, 5);
  DB_CopyServerEnt(nullptr, nullptr);
  DB_CopyUserFieldEnt(nullptr, nullptr);
  DB_CopyUserFieldDataEnt(nullptr, nullptr);
  DB_CopyPredUserfieldSetEnt(nullptr, nullptr);
  DB_CopyCharacteristicEnt(nullptr, nullptr);
  PredUserfieldSetDBEnt* set = set_with_values(1, 2);
  // Without the check the set's id and name would be cleared before they were read, and its
  // original values would be dropped unreleased.
  DB_CopyPredUserfieldSetEnt(set, set);  // onto itself: keeps its values
  EXPECT_EQ(set->values.size(), 2u);
  DB_FreePredUserfieldSetEntList(set);
}

}  // namespace
