// Layouts: written through the main control's members, read through
// ILayout; deletes of one and of every revision.
#include "documents/layout_test_support.h"
#include "contract/classes/search_condition.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

using LayoutTest = LayoutTestBase;

// Writes one layout through the main control and reads every written value back through ILayout,
// searching with a different letter case from the one stored.
TEST_P(LayoutTest, AWrittenLayoutReadsBackThroughILayoutWithEqualValues) {
  const int32_t server = add_server("files", "/srv");
  const int32_t resource = add_resource(server, "Jobs", "jobs");
  const LayoutKey key{"Sheet A", resource, 1};
  add_layout(key);

  Obj l = layout_object();
  l.set(ly::Name.id, Text("sheet a"));  // the name is compared without regard to case
  l.set(ly::ResourceId.id, I4(resource));
  l.set(ly::Revision.id, I2(1));
  run(l, kLayoutIds, 4);
  EXPECT_EQ(l.get_i4(ly::Count.id), 1);
  // The search text was "sheet a", so this shows that the object is filled from the row and the
  // stored spelling survives.
  EXPECT_EQ(l.get_text(ly::Name.id), "Sheet A");
  EXPECT_EQ(l.get_i4(ly::ResourceId.id), resource);
  EXPECT_EQ(l.get_i4(ly::Revision.id), 1);
  EXPECT_EQ(l.get_text(ly::ResourceName.id), "Jobs");
  EXPECT_EQ(l.get_text(ly::Description.id), "Die board");
  EXPECT_EQ(l.get_text(ly::Author.id), "Ana");
  EXPECT_EQ(l.get_text(ly::RevisionDescription.id), "first");
  Answer revision_date = l.get(ly::RevisionDate.id);
  ASSERT_EQ(revision_date.value.vt, VT_DATE);
  EXPECT_EQ(revision_date.value.date, k7March2009);
  Answer save_date = l.get(ly::SaveDate.id);
  // The fraction is a time of day: 40000.25 is 6:00 on 6 July 2009. Cutting the value to a whole
  // day would fail here.
  EXPECT_EQ(save_date.value.date, 40000.25);
  Answer width = l.get(ly::SheetWidth.id);
  EXPECT_EQ(width.value.dblVal, 1000.0);
  Answer length = l.get(ly::SheetLength.id);
  EXPECT_EQ(length.value.dblVal, 700.5);
  EXPECT_EQ(l.get_i4(ly::GrainDirection.id), 1);
  EXPECT_EQ(l.get_i4(ly::RunLength.id), 5000);
  // The ids must stand in the argument order of SetLayoutParties, because the loop pairs them with
  // sample_parties() by position: index 2 is CustomerPubId with 2, index 8 is PrintPressId with 7.
  // The sample values all differ, so two swapped columns would show.
  const DISPID parties[] = {ly::OwnerPubId.id,       ly::OwnerId.id,     ly::CustomerPubId.id,
                            ly::CustomerId.id,       ly::DesignerPubId.id, ly::DesignerId.id,
                            ly::SalespersonPubId.id, ly::SalespersonId.id, ly::PrintPressId.id,
                            ly::DieCutterId.id,      ly::StepRepeatId.id};
  const Parties want = sample_parties();
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(l.get_i4(parties[i]), want[i]) << "dispatch id " << parties[i];
  }
  // One row matched, so the first Next already runs off the end of the list.
  EXPECT_EQ(l.number(ly::Next.id), status::kEndOfList);
}

// SetLayoutParties and SetLayoutInfo1 change stored layouts only, while SetLayoutInfo2, used by
// add_layout, also creates them.
TEST_P(LayoutTest, TheOrderedWriteChangesAStoredLayoutAndRefusesANewOne) {
  const LayoutKey key;
  EXPECT_EQ(set_parties(key, sample_parties()), status::kNoRow);
  EXPECT_EQ(last_error(), "no layout \"Sheet A\" (resource 3, revision 1) is stored");
  EXPECT_EQ(set_info(mc::SetLayoutInfo1.id, key, {}), status::kNoRow);
  EXPECT_EQ(rows_of("zv_layout"), 0);

  add_layout(key);
  LayoutInfo changed;
  changed.description = "Second sheet";
  changed.revision_date = "";  // no date
  changed.sheet_width = 254.0;
  // By position, 5 and 55 are the customer's two ids and the last three values are the machines,
  // which is why CustomerId reads 55 and StepRepeatId reads 3 below.
  ASSERT_EQ(set_parties(key, {0, 0, 5, 55, 0, 0, 0, 0, 1, 2, 3}), status::kOk);
  ASSERT_EQ(set_info(mc::SetLayoutInfo1.id, key, changed), status::kOk) << last_error();
  Obj l = layout_object();
  run(l, kLayoutIds, 4);
  EXPECT_EQ(l.get_i4(ly::Count.id), 1);  // a change, not a second row
  EXPECT_EQ(l.get_text(ly::Description.id), "Second sheet");
  // The empty date text given above reads back as 0.0, still through the date member of the
  // VARIANT.
  EXPECT_EQ(l.get(ly::RevisionDate.id).value.date, 0.0);
  EXPECT_EQ(l.get(ly::SheetWidth.id).value.dblVal, 254.0);
  EXPECT_EQ(l.get_i4(ly::CustomerId.id), 55);
  EXPECT_EQ(l.get_i4(ly::StepRepeatId.id), 3);

  // SetLayoutInfo2 of a stored revision changes its header, keeping the parties.
  changed.description = "Third";
  ASSERT_EQ(set_info(mc::SetLayoutInfo2.id, key, changed), status::kOk);
  // The same object is executed again without a Reset; the new description shows that Execute
  // reads the store afresh.
  run(l, kLayoutIds, 4);
  EXPECT_EQ(l.get_i4(ly::Count.id), 1);
  EXPECT_EQ(l.get_text(ly::Description.id), "Third");
  EXPECT_EQ(l.get_i4(ly::CustomerId.id), 55);
}

// Each case has one fault: the first three spoil the key and keep the default header, the last
// three keep the default key and spoil the header.
TEST_P(LayoutTest, AValueThatCannotBeStoredIsRefusedAndNothingIsWritten) {
  struct Case {
    const char* what;
    LayoutKey key;
    LayoutInfo info;
    const char* error;
  };
  LayoutInfo long_description;
  // One character past the limit of 80, so the message must report 81.
  long_description.description = std::string(81, 'd');
  // Has the year-month-day shape but an impossible month, whereas the next value has the wrong
  // shape; both end in the same message.
  LayoutInfo bad_month;
  bad_month.revision_date = "2009-13-1";
  LayoutInfo not_a_date;
  not_a_date.revision_date = "7.3.2009";
  const Case cases[] = {
      {"empty name", {"", 3, 1}, {}, "the layout name is empty"},
      {"blank around the name", {"Sheet ", 3, 1}, {}, "the layout name must not begin or end with a blank"},
      {"revision out of range", {"Sheet", 3, 40000}, {}, "the layout revision 40000 is outside 0 to 32767"},
      {"description too long", {}, long_description, "Description is longer than 80 characters (81)"},
      {"month 13", {}, bad_month, "the revision date \"2009-13-1\" is not a date year-month-day (\"2009-3-7\")"},
      {"not year-month-day", {}, not_a_date, "the revision date \"7.3.2009\" is not a date year-month-day (\"2009-3-7\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetLayoutInfo2 is the member that would add a missing layout, so a value that slipped
    // through would leave a row for the count after the loop to find.
    EXPECT_EQ(set_info(mc::SetLayoutInfo2.id, c.key, c.info), status::kFailure);
    EXPECT_EQ(last_error(), c.error);
  }
  EXPECT_EQ(rows_of("zv_layout"), 0);
}

TEST_P(LayoutTest, SelectsByNameAndResourceGiveEveryRevisionInOrder) {
  add_layout({"Sheet B", 3, 2});
  // The differing revision makes this a row of its own, with its own spelling kept.
  add_layout({"sheet b", 3, 1});  // the same layout name in another letter case
  add_layout({"Sheet B", 4, 1});
  add_layout({"Alpha", 3, 1});

  Obj l = layout_object();
  l.set(ly::Name.id, Text("SHEET B"));
  l.set(ly::ResourceId.id, I4(3));
  run(l, kLayoutIds, 4);
  EXPECT_EQ(l.get_i4(ly::Count.id), 2);
  // Both spellings match the search, and revision 1 comes first although it was added second.
  EXPECT_EQ(layout_keys(l), (std::vector<std::string>{"sheet b/3/1", "Sheet B/3/2"}));

  // Reset drops the name and resource put before, so the next select has no criteria and answers
  // all four rows.
  l.number(ly::Reset.id);
  run(l, kLayoutIds, 4);
  EXPECT_EQ(l.get_i4(ly::Count.id), 4);
  // The order ignores letter case: comparing raw characters would put "Sheet B/4/1" ahead of
  // "sheet b/3/1", as capitals sort before small letters.
  EXPECT_EQ(layout_keys(l), (std::vector<std::string>{"Alpha/3/1", "sheet b/3/1", "Sheet B/3/2",
                                                      "Sheet B/4/1"}));

  l.number(ly::Reset.id);
  l.set(ly::Name.id, Text("Sheet B"));
  l.set(ly::ResourceId.id, I4(3));
  l.set(ly::Revision.id, I2(9));
  // A complete key that matches nothing is answered with kNoRow and a message naming the key, and
  // the count falls to 0 rather than keeping the previous select's 4.
  run(l, kLayoutIds, 4, status::kNoRow);
  EXPECT_EQ(l.call_text(ly::ErrorText.id), "no layout \"Sheet B\" (resource 3, revision 9) is stored");
  EXPECT_EQ(l.get_i4(ly::Count.id), 0);
}

TEST_P(LayoutTest, ILayoutIsReadOnlyAndNeedsALogin) {
  add_layout({});
  Obj l = layout_object();
  // Action 4 is the select used throughout these tests; the other three must fail and leave the
  // stored row in place.
  for (int16_t action : {1, 2, 3}) {
    run(l, kLayoutIds, action, status::kFailure);
  }
  EXPECT_EQ(rows_of("zv_layout"), 1);
  // The null login leaves the object without one, so even the select is refused.
  Obj anonymous = entity(ly::kClass.clsid, kLayoutIds, nullptr);
  run(anonymous, kLayoutIds, 4, status::kFailure);
  EXPECT_EQ(anonymous.call_text(ly::ErrorText.id), "not logged in");
}

TEST_P(LayoutTest, AFilterSelectsTheLayoutsItsConditionsName) {
  LayoutInfo short_run;
  // The other layout keeps the default run length of 5000, so a condition of run length equal to
  // 100 can match this one alone.
  short_run.run_length = 100;
  add_layout({"Long", 3, 1});
  add_layout({"Short", 3, 1}, short_run);
  Obj condition(contract::search_condition::kClass.clsid);
  condition.set(contract::search_condition::Category.id, I4(2));
  condition.set(contract::search_condition::Property.id, I4(10));  // run length
  condition.set(contract::search_condition::Operator.id, I4(1));    // equal
  condition.set(contract::search_condition::Value.id, Text("100"));
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
  const int32_t at = 0;
  // For an array of VT_DISPATCH, SafeArrayPutElement takes its own reference, so the array and the
  // condition handle each hold one.
  SafeArrayPutElement(array, &at, condition.get());
  VARIANT filter;
  VariantInit(&filter);
  filter.vt = VT_ARRAY | VT_DISPATCH;
  filter.parray = array;

  Obj l = layout_object();
  l.set(ly::Filter.id, filter);
  run(l, kLayoutIds, 4);
  EXPECT_EQ(layout_keys(l), (std::vector<std::string>{"Short/3/1"}));
  l.number(ly::Reset.id);  // Reset forgets the filter
  run(l, kLayoutIds, 4);
  EXPECT_EQ(l.get_i4(ly::Count.id), 2);

  // A filter whose element is not a search condition is refused.
  Obj other = layout_object();
  // A layout object is a valid IDispatch, so the array itself is well formed and only the class of
  // its element is wrong.
  SAFEARRAY* wrong = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
  SafeArrayPutElement(wrong, &at, other.get());
  VARIANT bad;
  VariantInit(&bad);
  bad.vt = VT_ARRAY | VT_DISPATCH;
  bad.parray = wrong;
  l.set(ly::Filter.id, bad);
  run(l, kLayoutIds, 4, status::kFailure);
  // Conditions are counted from 1 in messages, so array index 0 is reported as condition 1.
  EXPECT_EQ(l.call_text(ly::ErrorText.id), "condition 1: the element is not a search condition");
  EXPECT_EQ(l.get_i4(ly::Count.id), 0);
}

TEST_P(LayoutTest, DeleteLayoutRemovesOneRevisionOrEveryRevisionWithWhatIsAttached) {
  add_layout({"Sheet", 3, 1});
  add_layout({"Sheet", 3, 2});
  add_layout({"Sheet", 4, 1});
  ASSERT_EQ(place({"Sheet", 3, 1}, 1, "Box"), status::kOk);
  ASSERT_EQ(place({"Sheet", 3, 2}, 1, "Box"), status::kOk);
  // Only revision 2 gets a thumbnail, so the first delete below leaves it alone and the delete of
  // every revision has to remove it.
  ASSERT_EQ(save_thumbnail({"Sheet", 3, 2}, 1, -1, 1, {1, 2, 3}), status::kOk);

  EXPECT_EQ(delete_layout({"Sheet", 3, 1}), status::kOk);
  // Of three layouts and two placements, revision 1 takes one of each with it.
  EXPECT_EQ(rows_of("zv_layout"), 2);
  EXPECT_EQ(rows_of("zv_layout_design"), 1);
  EXPECT_EQ(delete_layout({"Sheet", 3, 1}), status::kNoRow);

  EXPECT_EQ(delete_layout({"SHEET", 3, -1}), status::kOk);  // every revision on resource 3
  // The layout left is the one on resource 4: the name alone does not widen the delete to other
  // resources.
  EXPECT_EQ(rows_of("zv_layout"), 1);
  EXPECT_EQ(rows_of("zv_layout_design"), 0);
  EXPECT_EQ(rows_of("zv_layout_design_thumbnail"), 0);
  EXPECT_EQ(delete_layout({"Sheet", 3, -1}), status::kNoRow);
  EXPECT_EQ(last_error(), "no revision of layout \"Sheet\" (resource 3) is stored");
}

// A failure of any delete of the one transaction leaves every revision and
// its attached rows as they were.
TEST_P(LayoutTest, AFailedDeleteOfEveryRevisionDeletesNothing) {
  add_layout({"Sheet", 3, 1});
  add_layout({"Sheet", 3, 2});
  ASSERT_EQ(place({"Sheet", 3, 1}, 1, "Box"), status::kOk);
  ASSERT_EQ(place({"Sheet", 3, 2}, 1, "Box"), status::kOk);
  ASSERT_EQ(save_thumbnail({"Sheet", 3, 2}, 1, -1, 1, {1, 2, 3}), status::kOk);
  // The tables stand in the order in which a layout's rows are deleted, so the later passes fail
  // with more work already done and to be rolled back.
  for (const char* table : {"zv_layout_design_thumbnail", "zv_layout_design", "zv_layout"}) {
    SCOPED_TRACE(table);
    // The delete fails once it has run, after the deletes before it.
    testing::fail_statement(table, "disk full", true);
    EXPECT_EQ(delete_layout({"Sheet", 3, -1}), status::kStoreFailure);
    // Disarms the fault before the next pass arms one for another table.
    testing::clear();
    EXPECT_NE(last_error().find("disk full"), std::string::npos) << last_error();
    // The counts equal those set up before the loop, which also lets the next pass start from the
    // same rows.
    EXPECT_EQ(rows_of("zv_layout"), 2);
    EXPECT_EQ(rows_of("zv_layout_design"), 2);
    EXPECT_EQ(rows_of("zv_layout_design_thumbnail"), 1);
  }
}

TEST_P(LayoutTest, DeleteAllLayoutDesignsEmptiesTheLayoutAndKeepsIt) {
  add_layout({});
  ASSERT_EQ(place({}, 1, "Box"), status::kOk);
  ASSERT_EQ(place({}, 2, "Lid"), status::kOk);
  const LayoutKey key;
  EXPECT_EQ(main_call(mc::DeleteAllLayoutDesigns.id,
                      {Text(key.name), I4(key.resource), I4(key.revision), I4(0)}),
            status::kOk);
  EXPECT_EQ(rows_of("zv_layout_design"), 0);
  EXPECT_EQ(rows_of("zv_layout"), 1);
  // A layout that is not stored answers kNoRow, which keeps it distinct from a stored layout whose
  // placements are deleted.
  EXPECT_EQ(main_call(mc::DeleteAllLayoutDesigns.id, {Text("Other"), I4(3), I4(1), I4(0)}),
            status::kNoRow);
}

// TEST_P cases are parameterised and need this instantiation to run.
ZURAV_INSTANTIATE_STORES(LayoutTest);

}  // namespace
}  // namespace zurav::control::test
