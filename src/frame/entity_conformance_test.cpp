// The entity conformance suite: the behaviour every entity class shares, run
// for each class a family describes (see entity_conformance.h).
#include "frame/entity_conformance.h"

#include <cstdio>

#include "frame/expect_throws.h"

namespace zurav::frame::test {

namespace control_testing = ::zurav::control::testing;

// Texts are compared as strings and all other kinds byte by byte. Constant steps are passed over,
// as in copy_fields.
bool same_fields(const void* a, const void* b, const Sequence& seq, std::string* why) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (std::size_t i = 0; i < seq.count; ++i) {
    const FieldMap& f = seq.steps[i];
    if (f.kind == FieldKind::Constant) continue;
    bool same = true;
    if (f.kind == FieldKind::Text || f.kind == FieldKind::TextUntrimmed) {
      const char* s = reinterpret_cast<const char*>(x + f.offset);
      const char* t = reinterpret_cast<const char*>(y + f.offset);
      // strnlen stops at the capacity, so a text without a terminator is still compared within its
      // field. Bytes after a terminator don't count: "ab", 0, "x" equals "ab", 0, "y".
      same = std::string(s, strnlen(s, f.capacity)) == std::string(t, strnlen(t, f.capacity));
    } else {
      same = std::memcmp(x + f.offset, y + f.offset, f.capacity) == 0;
    }
    if (!same) {
      if (why != nullptr) *why = f.name;
      return false;
    }
  }
  return true;
}

void EntityConformance::SetUp() {
  const std::string& kind = std::get<1>(GetParam());
  // The skip returns from SetUp before the site is made. TearDown still runs then, which is why it
  // tests site_ before it counts objects.
  if (kind == "postgresql" && !::zurav::testing::postgresql_available()) {
    GTEST_SKIP() << "no PostgreSQL server (ZURAV_TEST_PG_URI is not set)";
  }
  site_ = std::make_unique<::zurav::testing::TempSite>(kind);
  control_testing::clear();
  // The count is a baseline: TearDown compares against it, so objects that were alive before the
  // test are not held against it.
  live_at_start_ = control_testing::live_objects();
}

void EntityConformance::TearDown() {
  // Planned failures are dropped here too, since a failed ASSERT leaves a test body early, before
  // its own clear().
  control_testing::clear();
  if (site_) {
    EXPECT_EQ(control_testing::live_objects(), live_at_start_) << "an object outlived the test";
  }
  records_.clear();
  site_.reset();
}

void* EntityConformance::record() {
  // Every record has a heap block of its own, so pointers handed out earlier stay valid when
  // records_ grows.
  records_.push_back(std::make_unique<unsigned char[]>(under_test().record_size));
  std::memset(records_.back().get(), 0, under_test().record_size);
  return records_.back().get();
}

void* EntityConformance::added(int n) {
  // The record is returned after the add, so it carries the key the class gave it and can serve at
  // once for a get, set or delete.
  void* rec = record();
  under_test().make(rec, n);
  under_test().add(rec);
  return rec;
}

std::string entity_case_name(
    const ::testing::TestParamInfo<std::tuple<const EntityUnderTest*, std::string>>& info) {
  // The class name and the store kind are joined, as in "Company_postgresql".
  return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param);
}

namespace {

// A record that holds only the key of `from`.
void key_of(void* into, const void* from, const EntityDesc& e) { copy_fields(into, from, e.key); }

// A text of exactly `bytes` bytes: letters, ending in a two-byte character
// when there is room, so that the longest text a field takes is tried with a
// multibyte character at its end.
std::string full_text(std::size_t bytes, int n) {
  // For 5 bytes and n = 0 the loop gives "abcde", and the last two bytes then become é: "abc" and
  // é, still 5 bytes. With n = 1 the letters start at "b", so neighbouring fields get different
  // texts. Below 3 bytes the letters stay as they are.
  std::string text;
  while (text.size() < bytes) text += static_cast<char>('a' + (text.size() + n) % 26);
  if (bytes >= 3) text.replace(bytes - 2, 2, "\xC3\xA9");  // é
  return text;
}

}  // namespace

TEST_P(EntityConformance, AMissingKeyIsNotFoundAndChangesNothing) {
  const EntityUnderTest& t = under_test();
  void* gone = added(1);
  void* kept = added(2);
  void* missing = record();
  if (t.remove) {
    // The copy is taken before the delete, so `missing` holds a key that did have a row and has
    // lost it.
    std::memcpy(missing, gone, t.record_size);
    t.remove(gone);
  } else {
    t.make(missing, 3);  // never added
  }

  void* before = record();
  std::memcpy(before, missing, t.record_size);
  EXPECT_FALSE(t.get(missing));
  // The whole record is compared, not just its fields, so a write into padding or behind a
  // terminator shows as well.
  EXPECT_EQ(std::memcmp(missing, before, t.record_size), 0) << "the record is left as it was";

  // Where a missing row is no failure, set must return quietly both when the store has no such key
  // and when status 11 is planned for the Execute.
  if (entity().no_row_fails) {
    expect_throws([&] { t.set(missing); },
                  {entity().cls.entity(), 11, entity().context.update, kAnyMessage});
  } else {
    EXPECT_NO_THROW(t.set(missing));
    // The same for 11 answered by the control itself.
    control_testing::fail_execute(entity().cls.clsid(), ACTION_UPDATE, STATUS_NO_ROW, "no row");
    EXPECT_NO_THROW(t.set(missing));
    control_testing::clear();
  }
  // A class without a delete has its update tried alone.
  if (t.remove && entity().no_row_fails && t.missing_delete_fails) {
    expect_throws([&] { t.remove(missing); },
                  {entity().cls.entity(), 11, entity().context.remove, kAnyMessage});
  } else if (t.remove) {
    EXPECT_NO_THROW(t.remove(missing));
    // A class whose update fails on a missing row but whose delete doesn't also comes here. Status
    // 11 is not planned for it, as its changes are not described as accepting 11.
    if (!entity().no_row_fails) {
      control_testing::fail_execute(entity().cls.clsid(), ACTION_DELETE, STATUS_NO_ROW, "no row");
      EXPECT_NO_THROW(t.remove(missing));
      control_testing::clear();
    }
  }
  // The other row is untouched.
  void* read = record();
  // Just the key is filled in and the rest stays zero, so matching fields can only have come from
  // the store.
  key_of(read, kept, entity());
  ASSERT_TRUE(t.get(read));
  std::string why;
  EXPECT_TRUE(same_fields(read, kept, entity().full, &why)) << why;
}

TEST_P(EntityConformance, AddedRowsReadBackByKeyAndInTheList) {
  const EntityUnderTest& t = under_test();
  std::vector<void*> added_rows = {added(1), added(2), added(3)};
  for (void* rec : added_rows) {
    void* read = record();
    key_of(read, rec, entity());
    ASSERT_TRUE(t.get(read));
    std::string why;
    EXPECT_TRUE(same_fields(read, rec, entity().full, &why)) << why;
  }

  std::vector<void*> list;
  t.list(list);
  const Sequence& listed = t.listed != nullptr ? *t.listed : entity().full;
  for (void* rec : added_rows) {
    int found = 0;
    for (void* row : list) {
      // Rows are picked by key and then compared in full. The count must end at exactly 1, so a
      // row that is absent and a row listed twice both fail.
      if (!same_fields(row, rec, entity().key, nullptr)) continue;
      ++found;
      std::string why;
      EXPECT_TRUE(same_fields(row, rec, listed, &why)) << why;
    }
    EXPECT_EQ(found, 1);
  }
  t.release(list);

  // A changed row reads back changed; a deleted one is gone.
  void* changed = record();
  t.make(changed, 7);
  // The key goes in after make(), which may have written a key of its own for 7. In the other
  // order the set could aim at a row that doesn't exist.
  key_of(changed, added_rows[0], entity());
  t.set(changed);
  void* read = record();
  key_of(read, changed, entity());
  ASSERT_TRUE(t.get(read));
  std::string why;
  EXPECT_TRUE(same_fields(read, changed, entity().full, &why)) << why;
  if (!t.remove) return;
  t.remove(changed);
  // `read` still holds the key of the deleted row from the get above.
  EXPECT_FALSE(t.get(read));
}

TEST_P(EntityConformance, TextsAtTheirCapacityRoundTrip) {
  const EntityUnderTest& t = under_test();
  void* rec = record();
  t.make(rec, 4);
  const Sequence& full = entity().full;
  for (std::size_t i = 0; i < full.count; ++i) {
    const FieldMap& f = full.steps[i];
    if (f.kind != FieldKind::Text) continue;
    // One byte is left for the terminator: a capacity of 5 gets a text of 4 bytes, "ab" and é for
    // the first field, and the copy below takes size() + 1 bytes to include the terminator.
    const std::string text = full_text(f.capacity - 1, static_cast<int>(i));
    std::memcpy(static_cast<char*>(rec) + f.offset, text.c_str(), text.size() + 1);
  }
  t.add(rec);
  void* read = record();
  key_of(read, rec, entity());
  ASSERT_TRUE(t.get(read));
  std::string why;
  EXPECT_TRUE(same_fields(read, rec, full, &why)) << why;
}

TEST_P(EntityConformance, ATextOnePastItsCapacityIsRefusedAndNothingIsStored) {
  const EntityUnderTest& t = under_test();
  void* kept = added(1);
  const Sequence& full = entity().full;
  for (std::size_t i = 0; i < full.count; ++i) {
    const FieldMap& f = full.steps[i];
    if (f.kind != FieldKind::Text) continue;
    SCOPED_TRACE(f.name);
    // The field full to its last byte: no room for the terminator.
    void* rec = record();
    // A fresh record is made for every field, so one field at a time is too long and the message
    // must name that one.
    t.make(rec, 5);
    const std::string text = full_text(f.capacity, static_cast<int>(i));
    std::memcpy(static_cast<char*>(rec) + f.offset, text.data(), f.capacity);
    const std::string message = std::string("the text of ") + f.name +
                                " has no terminator within its " + std::to_string(f.capacity) +
                                " bytes";
    expect_throws([&] { t.add(rec); }, {entity().cls.entity(), 204, "write_record", message});
    // The same field on an update of a stored row.
    copy_fields(rec, kept, entity().key);
    // The text is written again because the key copy above overwrites it when the field is part of
    // the key.
    std::memcpy(static_cast<char*>(rec) + f.offset, text.data(), f.capacity);
    expect_throws([&] { t.set(rec); }, {entity().cls.entity(), 204, "write_record", message});
  }
  std::vector<void*> list;
  t.list(list);
  // The site is new for each test, so `kept` is the one row there can be. The read below then
  // shows that the refused updates did not change it.
  EXPECT_EQ(list.size(), 1u) << "a refused record was stored";
  t.release(list);
  void* read = record();
  key_of(read, kept, entity());
  ASSERT_TRUE(t.get(read));
  std::string why;
  EXPECT_TRUE(same_fields(read, kept, full, &why)) << why;
}

TEST_P(EntityConformance, NullRecordsAreRefusedBeforeAnyObjectIsMade) {
  const EntityUnderTest& t = under_test();
  void* other = added(1);
  // The order must match `exports`, as the loop pairs the two by index. A null export name skips
  // the entry, so an empty function is not called.
  const std::vector<NamedOp> ops = {
      {"get", [&] { t.get(nullptr); }},
      {"set", [&] { t.set(nullptr); }},
      {"delete", [&] { t.remove(nullptr); }},
      {"add", [&] { t.add(nullptr); }},
      {"dependents", [&] { t.has_dependents(nullptr); }},
      {"replace", [&] { t.replace(nullptr, other); }},
  };
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (t.exports[i] == nullptr) continue;  // a class without the operation
    SCOPED_TRACE(ops[i].name);
    expect_throws(ops[i].run, {entity().cls.entity(), 204, t.exports[i], t.null_record_message});
  }
}

TEST_P(EntityConformance, EveryOperationReportsAFailedCreationOrLogin) {
  const EntityUnderTest& t = under_test();
  void* rec = added(1);
  void* copy = record();
  std::vector<void*> list;
  const std::vector<NamedOp> ops = {
      {"get", [&] { t.get(rec); }},
      {"set", [&] { t.set(rec); }},
      {"delete", [&] { t.remove(rec); }},
      {"add", [&] { std::memcpy(copy, rec, t.record_size); t.add(copy); }},
      {"dependents", [&] { t.has_dependents(rec); }},
      {"replace", [&] { t.replace(rec, rec); }},
      {"list", [&] { t.list(list); }},
  };
  std::vector<NamedOp> present;  // the operations the class has
  for (const NamedOp& op : ops) {
    if (!t.replace && std::string(op.name) == "replace") continue;
    if (!t.has_dependents && std::string(op.name) == "dependents") continue;
    if (!t.remove && std::string(op.name) == "delete") continue;
    present.push_back(op);
  }
  expect_frame_faults(present, entity().cls.clsid(), entity().cls.entity(),
                      entity().cls.create_context);
  EXPECT_TRUE(list.empty());
  // Nothing was changed by the failed operations.
  void* read = record();
  key_of(read, rec, entity());
  ASSERT_TRUE(t.get(read));
  std::string why;
  EXPECT_TRUE(same_fields(read, rec, entity().full, &why)) << why;
}

TEST_P(EntityConformance, AFailedExecuteThrowsItsStatusAndReleasesEverything) {
  const EntityUnderTest& t = under_test();
  const EntityDesc& e = entity();
  void* rec = added(1);
  void* copy = record();
  std::vector<void*> list;
  struct Case {
    int16_t action;
    NamedOp op;
    const char* context;
    bool no_row_fails;
  };
  // The last value says whether status 11 is a failure too. For a get or a list it means that no
  // row was found, so it is not tried there. With no_row_fails set and missing_delete_fails false,
  // set is tried with three statuses and delete with two.
  const std::vector<Case> cases = {
      {ACTION_SELECT, {"get", [&] { t.get(rec); }}, e.context.select, false},
      {ACTION_UPDATE, {"set", [&] { t.set(rec); }}, e.context.update, e.no_row_fails},
      {ACTION_DELETE,
       {"delete", [&] { t.remove(rec); }},
       e.context.remove,
       e.no_row_fails && t.missing_delete_fails},
      {ACTION_INSERT,
       {"add", [&] { std::memcpy(copy, rec, t.record_size); t.add(copy); }},
       e.context.insert,
       false},
      {ACTION_SELECT, {"list", [&] { t.list(list); }}, e.context.list_select, false},
  };
  for (const Case& c : cases) {
    if (!t.remove && c.action == ACTION_DELETE) continue;
    std::vector<int16_t> statuses = {STATUS_FAILED, STATUS_STORE_FAILED};
    if (c.no_row_fails) statuses.push_back(STATUS_NO_ROW);
    for (int16_t status : statuses) {
      SCOPED_TRACE(std::string(c.op.name) + " status " + std::to_string(status));
      control_testing::clear();
      control_testing::fail_execute(e.cls.clsid(), c.action, status, "planned failure");
      expect_throws(c.op.run, {e.cls.entity(), status, c.context, "planned failure"});
    }
  }
  control_testing::clear();
  EXPECT_TRUE(list.empty());
}

TEST_P(EntityConformance, AFailedNextLeavesTheListAsItWas) {
  const EntityUnderTest& t = under_test();
  added(1);
  added(2);
  std::vector<void*> list;
  // The list is filled first, so the failing call appends to a vector that already has rows.
  // list_all adds a row before it calls Next, so there is something to take back when Next fails.
  t.list(list);
  const std::size_t had = list.size();
  ASSERT_GE(had, 2u);
  void* first = list.front();
  control_testing::fail_next(entity().cls.clsid(), 4, "next failed");
  expect_throws([&] { t.list(list); },
                {entity().cls.entity(), 4, entity().context.list_next, "next failed"});
  ASSERT_EQ(list.size(), had);
  // The same pointer at the front shows that the earlier rows were kept, not freed and read again.
  EXPECT_EQ(list.front(), first);
  t.release(list);
}

TEST_P(EntityConformance, DependentsAndReplaceReportTheirFailures) {
  const EntityUnderTest& t = under_test();
  const EntityDesc& e = entity();
  void* rec = added(1);
  void* other = added(2);
  // A class without HasDependents (the description's `has_dependents` is
  // null) has only its Replace tried.
  if (e.has_dependents != nullptr) {
    EXPECT_FALSE(t.has_dependents(rec));
    // Any nonzero answer, "could not check" (-1) included, keeps a caller
    // from deleting the row.
    for (int32_t value : {1, 7, -1}) {
      SCOPED_TRACE(value);
      control_testing::fail_method(e.cls.clsid(), e.has_dependents->id, value, "");
      EXPECT_TRUE(t.has_dependents(rec));
      control_testing::clear();
    }
    // A failure of the automation layer in the query: reported as a failed
    // action where the class says so, else passed on as it is.
    control_testing::remove_member(e.cls.clsid(), e.has_dependents->id);
    // The count is taken here and compared right after the throw, so an object kept alive by the
    // failed query is found at this step.
    const long live = control_testing::live_objects();
    if (e.context.has_dependents != nullptr) {
      expect_throws([&] { t.has_dependents(rec); },
                    {e.cls.entity(), 4, e.context.has_dependents, ""});
    } else {
      EXPECT_THROW(t.has_dependents(rec), CDispatchException);
    }
    EXPECT_EQ(control_testing::live_objects(), live);
    control_testing::clear();
  }

  // Replace: any nonzero result is thrown as it is.
  if (e.replace == nullptr) return;
  // Status 11 throws here for every class, whatever no_row_fails says, since that flag has no part
  // in replace().
  for (int32_t value : {4, 5, 11}) {
    SCOPED_TRACE(value);
    control_testing::fail_method(e.cls.clsid(), e.replace->id, value, "replace failed");
    expect_throws([&] { t.replace(rec, other); },
                  {e.cls.entity(), value, e.context.replace, "replace failed"});
    control_testing::clear();
  }
  // With the plans cleared the same call must succeed, so the failures above came from the planned
  // results and not from the records.
  EXPECT_NO_THROW(t.replace(rec, other));
}

}  // namespace zurav::frame::test
