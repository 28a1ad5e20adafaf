// Styles, print items and machines through the main control: matching of
// codes and machines by trimmed, case-blind texts, the characteristic cache
// flushed by an added style, readers failing part way.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "config/caches.h"
#include "documents/document_test_util.h"

namespace zurav::frame::test {
namespace {

namespace mc = contract::main_control;
const char* const kMain = mc::kClass.clsid;

using Styles = std::vector<std::pair<std::string, std::string>>;  // code, description

// A caller's list of styles (description, code).
DesignStyleDBEnt* style_list(const Styles& items) {
  // The new element is written through tail with its next cleared, so the list is ended properly
  // after each step. The caller frees it.
  DesignStyleDBEnt* head = nullptr;
  DesignStyleDBEnt** tail = &head;
  for (const auto& item : items) {
    DB_NewDesignStyleEnt(tail);
    DT_SET((*tail)->code, item.first);
    DT_SET((*tail)->description, item.second);
    tail = &(*tail)->next;
  }
  return head;
}

// Copies the texts in list order, so the result outlives the list. The list still belongs to the
// caller.
Styles contents(const DesignStyleDBEnt* s) {
  Styles out;
  for (; s != nullptr; s = s->next) out.emplace_back(s->code, s->description);
  return out;
}

Styles all_styles() {
  DesignStyleDBEnt* got = nullptr;
  EXPECT_EQ(DB_GetAllDesignStyles(&got), 0);
  Styles out = contents(got);
  DB_FreeDesignStyleEntList(got);
  // The tests compare whole lists, so sorting by code makes them independent of the order the
  // store delivers. Capitals sort before small letters, which puts "new1" after "F201".
  std::sort(out.begin(), out.end());
  return out;
}

class MainControlLists : public DocumentTest {
 protected:
  // The site's styles ABC and F201.
  static void store_styles() {
    DesignStyleDBEnt* add = style_list({{"ABC", "Tray"}, {"F201", "Slotted box"}});
    // A failing ASSERT leaves only this helper. The test that called it goes on, without the
    // styles.
    ASSERT_EQ(DB_AddDesignStyles(add, 1), 0);
    DB_FreeDesignStyleEntList(add);
  }
};

TEST_P(MainControlLists, StylesAreAddedAndMatchedByTrimmedCaseBlindCodes) {
  EXPECT_EQ(all_styles(), Styles{});
  store_styles();
  EXPECT_EQ(all_styles(), (Styles{{"ABC", "Tray"}, {"F201", "Slotted box"}}));

  // Known codes take the stored description; a missing one is added only
  // when asked to, without its blanks.
  DesignStyleDBEnt* list = style_list({{" abc ", "mine"}, {" new1 ", "New one"}});
  // With addMissing at 0 the unknown style stays as the caller wrote it, and the store still holds
  // two styles.
  ASSERT_EQ(DB_AddDesignStyles(list, 0), 0);
  EXPECT_EQ(contents(list), (Styles{{" abc ", "Tray"}, {" new1 ", "New one"}}));
  EXPECT_EQ(all_styles().size(), 2u);
  ASSERT_EQ(DB_AddDesignStyles(list, 1), 0);
  EXPECT_EQ(all_styles(), (Styles{{"ABC", "Tray"}, {"F201", "Slotted box"}, {"new1", "New one"}}));
  DB_FreeDesignStyleEntList(list);
}

TEST_P(MainControlLists, AnAddedStyleFlushesTheCharacteristicCache) {
  store_styles();
  DB_SetCache(DB_CACHE_ON, DB_CACHE_ALL);
  std::vector<CharacteristicDBEnt*> cached;
  // Reading the characteristics is what fills the cache. The records returned are the caller's and
  // are freed at once.
  DB_GetAllCharacteristics(cached);
  DB_FreeCharacteristicEntList(cached);
  // Without this precondition the later check for an empty cache would pass even if nothing had
  // been flushed.
  ASSERT_FALSE(config::characteristic_cache::empty());
  // Adding is allowed for this list, but "abc" matches "ABC", so the branch that flushes is not
  // reached.
  DesignStyleDBEnt* known = style_list({{"abc", ""}});
  ASSERT_EQ(DB_AddDesignStyles(known, 1), 0);
  EXPECT_FALSE(config::characteristic_cache::empty()) << "nothing was added";
  DesignStyleDBEnt* fresh = style_list({{"X9", "Tube"}});
  ASSERT_EQ(DB_AddDesignStyles(fresh, 1), 0);
  EXPECT_TRUE(config::characteristic_cache::empty());
  DB_FreeDesignStyleEntList(known);
  DB_FreeDesignStyleEntList(fresh);
}

TEST_P(MainControlLists, StylesTheSiteDoesNotHaveAreRemoved) {
  store_styles();
  // Unknown codes stand at the head and at the end, with two known ones between them, so the list
  // must get a new head and a new last element.
  DesignStyleDBEnt* list =
      style_list({{"gone", "x"}, {" abc ", "mine"}, {"f201", ""}, {"also gone", "y"}});
  ASSERT_EQ(DB_RemoveNonexistantStyles(&list), 0);
  EXPECT_EQ(contents(list), (Styles{{" abc ", "Tray"}, {"f201", "Slotted box"}}));
  DB_FreeDesignStyleEntList(list);

  // When each element is removed the head itself becomes null, which leaves the test nothing to
  // free.
  DesignStyleDBEnt* none = style_list({{"gone", "x"}});
  ASSERT_EQ(DB_RemoveNonexistantStyles(&none), 0);
  EXPECT_EQ(none, nullptr);

  // A failing read leaves the list as it was and answers the status.
  DesignStyleDBEnt* kept = style_list({{"gone", "x"}});
  // A planned failure serves a single call, which is why it is planned again for
  // DB_AddDesignStyles below.
  control_testing::fail_method(kMain, mc::GetStyle.id, 5, "store failed");
  EXPECT_EQ(DB_RemoveNonexistantStyles(&kept), 5);
  EXPECT_EQ(contents(kept), (Styles{{"gone", "x"}}));
  control_testing::fail_method(kMain, mc::GetStyle.id, 5, "store failed");
  EXPECT_EQ(DB_AddDesignStyles(kept, 1), 5);
  DB_FreeDesignStyleEntList(kept);
}

TEST_P(MainControlLists, AStyleNameIsFoundByItsCode) {
  store_styles();
  // The old text shows that an unknown code empties the buffer rather than leaving it alone.
  char description[DB_STYLE_DESCRIPTION_CAPACITY] = "old";
  unsigned char found = 0;
  EXPECT_EQ(DB_GetDesignStyleName("f201", description, &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_STREQ(description, "Slotted box");
  EXPECT_EQ(DB_GetDesignStyleName("Z1", description, &found), 0);
  EXPECT_EQ(found, 0);
  EXPECT_STREQ(description, "");
  // A failure differs from an unknown code only in the status: found is 0 both times, but here the
  // 4 comes through.
  control_testing::fail_method(kMain, mc::GetStyle.id, 4, "failed");
  EXPECT_EQ(DB_GetDesignStyleName("ABC", description, &found), 4);
  EXPECT_EQ(found, 0);
}

TEST_P(MainControlLists, ADesignsStylesAndPrintItemsComeInTheirOrder) {
  StoredDesign d{"Box", 1, 2};
  // Neither the codes nor the ids are in ascending order, so a reader that sorted its rows would
  // be noticed.
  d.styles = {{"F201", "Slotted box"}, {"ABC", "Tray"}};
  d.print_items = {{5, "Top"}, {2, "Bottom"}};
  store_design(d);

  DesignStyleDBEnt* styles = nullptr;
  ASSERT_EQ(DB_GetDesignStyles("Box", 1, 2, &styles), 0);
  EXPECT_EQ(contents(styles), (Styles{{"F201", "Slotted box"}, {"ABC", "Tray"}}));
  DB_FreeDesignStyleEntList(styles);

  PrintItemDBEnt* items = nullptr;
  ASSERT_EQ(DB_GetDesignPrintItems("Box", 1, 2, &items), 0);
  ASSERT_EQ(list_length(items), 2u);
  EXPECT_EQ(items->printItemId, 5);
  EXPECT_STREQ(items->name, "Top");
  // The row does not carry this member, so it shows the zero of a new record.
  EXPECT_EQ(items->mainDesign, 0);
  EXPECT_EQ(items->next->printItemId, 2);
  DB_FreePrintItemEntList(items);

  // items still holds the address of the list just freed, so the null also shows that the export
  // resets the pointer before reading.
  ASSERT_EQ(DB_GetDesignPrintItems("Box", 1, 3, &items), 0) << "another revision";
  EXPECT_EQ(items, nullptr);

  // A reader failing after its first row keeps that row.
  control_testing::fail_method(kMain, mc::GetDesignPrintItem.id, 1, "");
  // The two plans are used up in order: the first call answers 1, which counts as a row, and the
  // second fails with 5. One element is left, and the test has to free it.
  control_testing::fail_method(kMain, mc::GetDesignPrintItem.id, 5, "store failed");
  EXPECT_EQ(DB_GetDesignPrintItems("Box", 1, 2, &items), 5);
  EXPECT_EQ(list_length(items), 1u);
  DB_FreePrintItemEntList(items);
}

TEST_P(MainControlLists, ALayoutsPrintItemsNameTheirPlacedDesigns) {
  // The order matters: the layout has to exist before a design can be placed in it, and the
  // placement before it can take print items.
  LayoutDBEnt layout;
  DB_InitLayoutEnt(&layout);
  DT_SET(layout.name, "Sheet");
  layout.resourceId = 1;
  layout.revNum = 1;
  ASSERT_EQ(DB_SetLayoutEntity(1, 0, &layout), 0);
  DesignDBEnt design;
  DB_InitDesignEnt(&design);
  DT_SET(design.name, "Lid");
  design.resourceId = 1;
  // Differs from the layout's revision 1, so the check below can tell the placed design's key from
  // the layout's.
  design.revNum = 4;
  ASSERT_EQ(DB_SetEmbDesignEntity("Sheet", 1, 1, 1, 1, &design), 0);

  PrintItemDBEnt* items = nullptr;
  DB_NewPrintItemEnt(&items);
  items->printItemId = 5;
  DT_SET(items->name, "Top");
  DB_NewPrintItemEnt(&items->next);
  items->next->printItemId = 6;
  DT_SET(items->next->name, "Side");
  // Both items go to the same placement. The update that follows passes the second element only,
  // so just item 6 should get the values 3 and 4.
  EXPECT_EQ(DB_SetEmbDesignPrintItems("Sheet", 1, 1, 1, items), 0);
  EXPECT_EQ(DB_UpdateLayoutPrintItems("Sheet", 1, 1, 1, items->next, 3, 4), 0)
      << "the first item of the list passed";
  DB_FreePrintItemEntList(items);

  DesignKeyPrintItemDBEnt* got = nullptr;
  ASSERT_EQ(DB_GetLayoutPrintItems("Sheet", 1, 1, &got), 0);
  ASSERT_EQ(list_length(got), 2u);
  // The order of the two rows is not promised here, so the updated item is picked by its id.
  const DesignKeyPrintItemDBEnt* side = got->printItem.printItemId == 6 ? got : got->next;
  EXPECT_STREQ(side->designKey.designName, "Lid");
  EXPECT_EQ(side->designKey.resourceId, 1);
  EXPECT_EQ(side->designKey.revNum, 4);
  EXPECT_STREQ(side->printItem.name, "Side");
  // The rows are linked through the outer record's next, so the print item inside must not carry a
  // link of its own.
  EXPECT_EQ(side->printItem.next, nullptr);
  EXPECT_EQ(side->layoutValue1, 3) << "the two values of the update";
  EXPECT_EQ(side->layoutValue2, 4);
  EXPECT_EQ(side->numberUp, 1);
  DB_FreeDesignKeyPrintItemEntList(got);
}

// The default id 55 stands for an outdated id, so a test can see whether the synchronising
// replaced it.
MachineDBEnt machine(const char* shortDesc, const char* longDesc, int32_t id = 55) {
  MachineDBEnt m;
  DB_InitMachineEnt(&m);
  m.machineId = id;
  DT_SET(m.shortDesc, shortDesc);
  DT_SET(m.longDesc, longDesc);
  return m;
}

TEST_P(MainControlLists, MachinesAreSynchronisedByTheirDescriptions) {
  MachineDBEnt cutter = machine(" Bobst ", "Die cutter 1 ");
  MachineDBEnt press = machine("", "");
  MachineDBEnt stepper = machine("SR", "Step and repeat");
  // One call covers three cases: a machine with blanks around its texts, one without texts and a
  // plain one. The store starts without machines, so the first and the last are added.
  ASSERT_EQ(DB_SynchLayoutMachines(&cutter, &press, &stepper), 0);
  EXPECT_NE(cutter.machineId, 0);
  EXPECT_NE(cutter.machineId, 55);
  EXPECT_EQ(press.machineId, 0) << "no descriptions: no machine";
  EXPECT_NE(stepper.machineId, 0);

  MachineDBEnt* list = nullptr;
  ASSERT_EQ(GetDBAllLayMachines(1, &list), 0);
  ASSERT_EQ(list_length(list), 1u);
  EXPECT_EQ(list->machineId, cutter.machineId);
  EXPECT_STREQ(list->shortDesc, "Bobst") << "stored without its blanks";
  EXPECT_STREQ(list->longDesc, "Die cutter 1");
  DB_FreeMachineEntList(list);
  ASSERT_EQ(GetDBAllLayMachines(2, &list), 0);
  EXPECT_EQ(list, nullptr) << "no press was added";

  // The same machine in other letter case and blanks is found, not added.
  MachineDBEnt again = machine("bobst", " DIE CUTTER 1", 0);
  ASSERT_EQ(DB_SynchLayoutMachines(&again, nullptr, nullptr), 0);
  EXPECT_EQ(again.machineId, cutter.machineId);
  ASSERT_EQ(GetDBAllLayMachines(1, &list), 0);
  EXPECT_EQ(list_length(list), 1u);
  DB_FreeMachineEntList(list);

  // Any pointer that is not null would do: it is never followed and only shows that the export
  // clears the list even for a kind it does not know.
  list = reinterpret_cast<MachineDBEnt*>(&again);
  EXPECT_EQ(GetDBAllLayMachines(4, &list), 0) << "an unknown kind";
  EXPECT_EQ(list, nullptr);

  // A failing reader keeps the rows read.
  control_testing::fail_method(kMain, mc::GetMachine3.id, 1, "");
  // The first planned call counts as a row but sets no id, so it is dropped; the second ends the
  // reading with 5. That is why the list is empty despite a row.
  control_testing::fail_method(kMain, mc::GetMachine3.id, 5, "store failed");
  EXPECT_EQ(GetDBAllLayMachines(3, &list), 5);
  EXPECT_EQ(list, nullptr) << "a row without a machine id is left out";
}

ZURAV_INSTANTIATE_STORES(MainControlLists);

}  // namespace
}  // namespace zurav::frame::test
