// The layout reads against each store: one layout with every field in both
// unit systems, the list and its filter, and the layouts a design is placed
// in (with a print item).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "documents/layout_test_util.h"
#include "automation/driver.h"
#include "contract/classes/search_condition.h"
#include "zurav/search.h"

namespace zurav::documents::test {
namespace {

// Checks the layout reads against records written through the main control in millimetres, reading
// them back in either unit system. The cases cover a single layout, a missing one, the list with
// and without a filter, and the searches by design and print item. A case creates a resource of
// its own where it needs layouts, and the number given to the builder makes run lengths, dates and
// sheet sizes differ, so a mixed-up row shows. Output variables often start with an impossible
// value to prove that the call sets them.
class LayoutReads : public LayoutTest {};

// Carries over nothing but the three key members, so whatever else a test finds in the record was
// put there by the read.
LayoutDBEnt key_only(const LayoutDBEnt& l) {
  LayoutDBEnt k;
  DB_InitLayoutEnt(&k);
  std::memcpy(k.name, l.name, sizeof k.name);
  k.resourceId = l.resourceId;
  k.revNum = l.revNum;
  return k;
}

TEST_P(LayoutReads, OneLayoutComesBackWithEveryFieldAndTheDatabaseId) {
  const int32_t res = new_resource("Sheets");
  // The 6 gives run length 5006, sheet length 706 and, through 6 % 28 + 1, the day 7 in both
  // dates.
  LayoutDBEnt written = make_layout("Carton A", res, 2, 6);
  written.printPressId = 0;
  write_layout(written);

  LayoutDBEnt got = key_only(written);
  got.docKind = 7;  // not the filler's: left as the caller had it
  // Neither 0 nor 1, so the flag is seen to be written by the call.
  unsigned char found = 9;
  DB_GetLayoutEntity(1, &got, &found);
  ASSERT_EQ(found, 1);
  EXPECT_STREQ(got.name, "Carton A");
  EXPECT_EQ(got.resourceId, res);
  EXPECT_EQ(got.revNum, 2);
  EXPECT_STREQ(got.resourceName, "Sheets");
  EXPECT_STREQ(got.description, written.description);
  EXPECT_STREQ(got.author, written.author);
  EXPECT_STREQ(got.revDescription, written.revDescription);
  EXPECT_STREQ(got.revDate, "2009-3-7");
  EXPECT_STREQ(got.saveDate, "2026-12-7");
  EXPECT_EQ(got.runLength, written.runLength);
  EXPECT_FLOAT_EQ(got.sheetWidth, 1000.0f);
  EXPECT_FLOAT_EQ(got.sheetLength, written.sheetLength);
  EXPECT_EQ(got.grainDir, 1);
  EXPECT_EQ(got.docKind, 7);
  int32_t database_id = 0;
  ASSERT_EQ(DB_GetDatabaseID(&database_id), 0);
  // Rules out that the next comparison holds merely because both ids are 0.
  EXPECT_NE(database_id, 0);
  EXPECT_EQ(got.databaseId, database_id);

  // Imperial: the sheet in inches, nothing else changes.
  LayoutDBEnt inches = key_only(written);
  DB_GetLayoutEntity(0, &inches, &found);
  ASSERT_EQ(found, 1);
  // 1000 / 25.4 is about 39.3701; the rounded figure guards against the same wrong factor being
  // used in the code and in the exact check below.
  EXPECT_NEAR(inches.sheetWidth, 39.37f, 0.001f);
  EXPECT_FLOAT_EQ(inches.sheetWidth, 1000.0f / 25.4f);
  EXPECT_FLOAT_EQ(inches.sheetLength, written.sheetLength / 25.4f);
  EXPECT_EQ(inches.runLength, written.runLength);
}

TEST_P(LayoutReads, AGrainDirectionOtherThanOneIsReadAsTwo) {
  const int32_t res = new_resource("Grain");
  const struct {
    int32_t stored;
    int32_t read;
  } cases[] = {{0, 2}, {1, 1}, {2, 2}, {3, 2}};
  int revision = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // A revision per case, 1 to 4, gives each stored direction a layout of its own instead of
    // overwriting the previous one.
    LayoutDBEnt l = make_layout("Grain", res, revision++);
    l.grainDir = c.stored;
    write_layout(l);
    LayoutDBEnt got = key_only(l);
    unsigned char found = 0;
    DB_GetLayoutEntity(1, &got, &found);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(got.grainDir, c.read);
  }
}

TEST_P(LayoutReads, AMissingLayoutIsNotFoundAndLeavesTheRecord) {
  const int32_t res = new_resource("Empty");
  write_layout(make_layout("Present", res, 1));
  // Each entry differs from the stored layout in one part of the key: the name, the revision, the
  // resource. All three parts must therefore take part in the lookup.
  const LayoutDBEnt missing[] = {make_layout("Absent", res, 1), make_layout("Present", res, 2),
                                 make_layout("Present", res + 1000, 1)};
  for (const LayoutDBEnt& m : missing) {
    SCOPED_TRACE(std::string(m.name) + " rev " + std::to_string(m.revNum));
    LayoutDBEnt got = m;
    unsigned char found = 9;
    DB_GetLayoutEntity(1, &got, &found);
    EXPECT_EQ(found, 0);
    // The record went in fully filled, so equal bytes show that a miss changes no member, not even
    // to clear it.
    EXPECT_EQ(std::memcmp(&got, &m, sizeof got), 0);
  }
}

TEST_P(LayoutReads, TheListHoldsTheHeadOfEveryLayoutInAFreshList) {
  const int32_t res = new_resource("Listed");
  write_layout(make_layout("Sheet 1", res, 1, 1));
  write_layout(make_layout("Sheet 1", res, 2, 2));
  write_layout(make_layout("Sheet 2", res, 1, 3));

  int32_t count = -1;
  // Asks for imperial units, yet the sheet is expected to be 0 below, because the list row does
  // not hold it.
  const std::vector<LayoutDBEnt> list = all_layouts(0, nullptr, &count);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(list.size(), 3u);
  std::vector<std::string> keys;
  for (const LayoutDBEnt& l : list) {
    keys.push_back(std::string(l.name) + "/" + std::to_string(l.revNum));
    EXPECT_EQ(l.resourceId, res);
    EXPECT_STREQ(l.resourceName, "Listed");
    EXPECT_STREQ(l.description, (std::string("Sheet of ") + l.name).c_str());
    // Only the head is read.
    EXPECT_STREQ(l.author, "");
    EXPECT_STREQ(l.revDate, "");
    EXPECT_EQ(l.runLength, 0);
    EXPECT_EQ(l.sheetWidth, 0.0f);
    EXPECT_EQ(l.databaseId, 0);
  }
  // The test fixes which layouts are listed, not their order.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"Sheet 1/1", "Sheet 1/2", "Sheet 2/1"}));
}

// One search condition of a filter: (category, property, operator, value).
struct Condition {
  // The numbers are passed to the control unchanged; the value is text even for a numeric property
  // such as the run length.
  int32_t category;
  int32_t property;
  int32_t op;
  const char* value;
};

// A filter array of search-condition objects of the control, joined by AND.
SAFEARRAY* filter_of(const std::vector<Condition>& conditions) {
  namespace sc = contract::search_condition;
  SAFEARRAY* array =
      SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<uint32_t>(conditions.size()));
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    IDispatch* made = nullptr;
    EXPECT_EQ(automation::create_object(sc::kClass.clsid, &made), S_OK);
    // Takes over the reference that creation handed out, so it is released at the end of the pass.
    // The array adds a reference of its own when the element is put in, which keeps the object
    // alive.
    automation::Ref object = automation::Ref::adopt(made);
    automation::Driver d(made, sc::kClass.clsid);
    d.put_i4(sc::Category.id, conditions[i].category);
    d.put_i4(sc::Property.id, conditions[i].property);
    d.put_i4(sc::Operator.id, conditions[i].op);
    d.put_text(sc::Value.id, conditions[i].value);
    d.put_i4(sc::Connector.id, 1);
    const int32_t index = static_cast<int32_t>(i);
    EXPECT_EQ(SafeArrayPutElement(array, &index, made), S_OK);
  }
  // The caller owns the array and frees it with SafeArrayDestroy, which also releases the
  // condition objects in it.
  return array;
}

TEST_P(LayoutReads, AFilterAdmitsTheLayoutsItDescribesAndStaysTheCallers) {
  const int32_t res = new_resource("Filtered");
  write_layout(make_layout("Sheet 1", res, 1, 1));  // run length 5001
  write_layout(make_layout("Sheet 2", res, 1, 2));
  write_layout(make_layout("Other", res, 1, 3));
  // The run lengths are 5001 to 5004 in the order written. "Other" lies in the range but fails on
  // the name, "Sheet 3" has the name but lies past 5003, and "Sheet 1" sits on the lower bound,
  // which must be included. The lower-case "sheet" has to match "Sheet".
  write_layout(make_layout("Sheet 3", res, 1, 4));
  // The name begins with "sheet", the run length is between 5001 and 5003.
  SAFEARRAY* filter = filter_of({{3, 1, 5, "sheet"}, {2, 10, 2, "5001"}, {2, 10, 3, "5003"}});

  int32_t count = 0;
  std::vector<std::string> names = names_of(all_layouts(1, filter, &count));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Sheet 1", "Sheet 2"}));
  EXPECT_EQ(count, 2);
  // Would fail if the read consumed or destroyed the caller's filter.
  EXPECT_EQ(names_of(all_layouts(1, filter)).size(), 2u) << "the same filter serves again";
  SafeArrayDestroy(filter);

  // The same search as the host composes it: the range is split into its
  // two bounds when the filter is made.
  DBSearchParams params;
  DBSearchParam* name = new DBSearchParam();
  name->Init(3, 1, 5);
  name->SetValueList("sheet", "sheet");
  params.AddParam(name);
  DBSearchParam* run = new DBSearchParam();
  run->Init(2, 10, SEARCH_OPERATOR_RANGE);
  // Both bounds go into one range condition, which must find the same two layouts as the separate
  // conditions above.
  std::vector<std::string> bounds = {"5001", "5003"};
  run->SetValueList(&bounds, &bounds);
  params.AddParam(run);
  filter = params.CreateSearchFilterSafeArray();
  ASSERT_NE(filter, nullptr);
  names = names_of(all_layouts(1, filter, &count));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Sheet 1", "Sheet 2"}));
  SafeArrayDestroy(filter);

  // A filter the control cannot take fails the select with its words.
  filter = filter_of({{99, 1, 1, "x"}});
  expect_throws([&] { all_layouts(1, filter); },
                {"Layout", 4, "layoutDB->Execute()", kAnyMessage});
  // The filter remains the caller's after a failed select too, so it is freed here.
  SafeArrayDestroy(filter);
}

TEST_P(LayoutReads, AnEmptySiteListsNothing) {
  // A pointer that is not null and is not followed, so the check below proves that the list was
  // cleared.
  LayoutDBEnt* head = reinterpret_cast<LayoutDBEnt*>(0x1);
  EXPECT_EQ(DB_GetAllLayouts(1, nullptr, &head), 0);
  EXPECT_EQ(head, nullptr);
}

TEST_P(LayoutReads, TheLayoutsOfADesignAreReadWhole) {
  const int32_t res = new_resource("Placed");
  const DesignDBEnt box = make_design("Box", res, 1);
  const DesignDBEnt lid = make_design("Lid", res, 1);
  const LayoutDBEnt a = make_layout("Layout A", res, 1, 1);
  const LayoutDBEnt b = make_layout("Layout B", res, 3, 2);
  write_layout(a);
  write_layout(b);
  place(a, 1, box);
  place(a, 2, lid);
  place(b, 1, box);

  DesignKeyDBEnt key = key_of(box);
  LayoutDBEnt* head = nullptr;
  EXPECT_EQ(DB_SearchLayoutsByDesign(0, &key, &head), 2);
  const std::vector<LayoutDBEnt> found = take_list(head, &DB_FreeLayoutEntList);
  ASSERT_EQ(found.size(), 2u);
  // Compared without sorting, so the layouts are expected in the order in which their placements
  // were made.
  EXPECT_EQ(names_of(found), (std::vector<std::string>{"Layout A", "Layout B"}));
  const LayoutDBEnt& second = found[1];
  EXPECT_EQ(second.revNum, 3);
  EXPECT_STREQ(second.resourceName, "Placed");
  EXPECT_STREQ(second.author, b.author) << "the whole layout, not only its head";
  EXPECT_STREQ(second.revDate, b.revDate);
  EXPECT_EQ(second.runLength, b.runLength);
  // The layout was written as 1000 millimetres and the search ran with the metric flag 0, which
  // gives about 39.37 inches.
  EXPECT_FLOAT_EQ(second.sheetWidth, 1000.0f / 25.4f) << "in the caller's units";

  // The tray is built for its key alone and is placed in no layout, so the search must answer 0
  // and clear the preset pointer.
  DesignKeyDBEnt other = key_of(make_design("Tray", res, 1));
  head = reinterpret_cast<LayoutDBEnt*>(0x1);
  EXPECT_EQ(DB_SearchLayoutsByDesign(1, &other, &head), 0);
  EXPECT_EQ(head, nullptr);
}

TEST_P(LayoutReads, TheLayoutsOfADesignWithAPrintItem) {
  const int32_t res = new_resource("Printed");
  const DesignDBEnt box = make_design("Box", res, 1);
  const LayoutDBEnt a = make_layout("Layout A", res, 1);
  const LayoutDBEnt b = make_layout("Layout B", res, 1);
  write_layout(a);
  write_layout(b);
  place(a, 1, box);
  place(b, 1, box);
  std::vector<PrintItemDBEnt> red;
  // Both layouts hold the box, but just the one in Layout B gets item 7; a search that ignored the
  // item would find two.
  ASSERT_EQ(DB_SetEmbDesignPrintItems(b.name, b.resourceId, b.revNum, 1,
                                      print_items(red, {{7, "Red"}})),
            0);

  DesignKeyDBEnt key = key_of(box);
  LayoutDBEnt* head = nullptr;
  EXPECT_EQ(DB_SearchLayoutsByDesignPrintItem(1, &key, 7, &head), 1);
  EXPECT_EQ(names_of(take_list(head, &DB_FreeLayoutEntList)),
            std::vector<std::string>{"Layout B"});
  // No placement has item 8. The pointer still holds the list freed above, so the null shows that
  // it was reset.
  EXPECT_EQ(DB_SearchLayoutsByDesignPrintItem(1, &key, 8, &head), 0);
  EXPECT_EQ(head, nullptr);
}

ZURAV_INSTANTIATE_STORES(LayoutReads);

}  // namespace
}  // namespace zurav::documents::test
