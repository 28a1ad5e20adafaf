// The embedded-design reads against each store: one placement with its
// layout and design in both unit systems, the design's resource name rule,
// every placement appended to the caller's vector, and the attached print
// items, styles and thumbnail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "contract/classes/login.h"
#include "documents/layout_test_util.h"
#include "zurav/transaction.h"

namespace zurav::documents::test {
namespace {

// Every test starts with the layout "Press sheet", revision 4, already stored but without
// placements. The layout belongs to one resource and most designs to another, so a read that mixes
// up the two resource names is noticed.
class EmbDesignReads : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    // A skip in the base SetUp only returns from that function, so the derived one has to stop by
    // itself before it touches a store that is not there.
    if (IsSkipped()) return;
    sheets_ = new_resource("Sheets");
    boxes_ = new_resource("Boxes");
    layout_ = make_layout("Press sheet", sheets_, 4);
    write_layout(layout_);
  }

  int32_t sheets_ = 0;
  int32_t boxes_ = 0;
  LayoutDBEnt layout_{};
};

// Reads one placement twice, first in metric and then in imperial units, and checks the values
// that come from the placement, its layout, its design and the resource lookup.
TEST_P(EmbDesignReads, APlacementComesBackWithItsLayoutAndItsDesign) {
  const DesignDBEnt box = make_design("Box", boxes_, 2, 3);
  place(layout_, 5, box);

  EmbDesignDBEnt got = placement_key(layout_, 5);
  // The flag starts at 9, a value the read never writes, so the 1 checked below must come from the
  // call.
  unsigned char found = 9;
  DB_GetEmbDesignEnt(1, &got, &found);
  ASSERT_EQ(found, 1);
  EXPECT_STREQ(got.layoutName, "Press sheet");
  EXPECT_EQ(got.layoutRevNum, 4);
  // The layout's resource and the design's resource are checked separately, because they are
  // filled along different paths: the first name comes from the layout object, the second from a
  // lookup by id.
  EXPECT_EQ(got.layoutResourceId, sheets_);
  EXPECT_STREQ(got.layoutResourceName, "Sheets");
  EXPECT_EQ(got.includeNum, 5);
  const DesignDBEnt& d = got.design;
  EXPECT_EQ(d.docKind, 2);
  EXPECT_STREQ(d.name, "Box");
  EXPECT_EQ(d.revNum, 2);
  EXPECT_EQ(d.resourceId, boxes_);
  EXPECT_STREQ(d.resourceName, "Boxes") << "the name of the design's own resource";
  EXPECT_STREQ(d.description, box.description);
  EXPECT_STREQ(d.author, box.author);
  EXPECT_STREQ(d.shortDesc1, box.shortDesc1);
  EXPECT_STREQ(d.revDescription, box.revDescription);
  EXPECT_STREQ(d.revDate, "2010-6-4");
  EXPECT_STREQ(d.saveDate, "2026-11-4");
  EXPECT_FLOAT_EQ(d.length, 254.0f);
  EXPECT_FLOAT_EQ(d.width, box.width);
  EXPECT_FLOAT_EQ(d.caliper, 2.54f);
  EXPECT_EQ(d.grainDir, 1);

  // Imperial: the placed design's dimensions in inches, the rest as it is.
  EmbDesignDBEnt inches = placement_key(layout_, 5);
  // A zero metric flag divides the placed design's lengths by 25.4: a length of 254 becomes 10, a
  // depth of 50.8 becomes 2 and a caliper of 2.54 becomes 0.1.
  DB_GetEmbDesignEnt(0, &inches, &found);
  ASSERT_EQ(found, 1);
  EXPECT_FLOAT_EQ(inches.design.length, 10.0f);
  EXPECT_FLOAT_EQ(inches.design.depth, 50.8f / 25.4f);
  EXPECT_FLOAT_EQ(inches.design.caliper, 0.1f);
  EXPECT_FLOAT_EQ(inches.design.blankLength, 600.0f) << "not converted";
  EXPECT_FLOAT_EQ(inches.design.area, 240000.0f) << "not converted";
}

// Each key misses the stored placement in one value only: the first has the right revision but
// inclusion 2, the second has inclusion 1 but revision 5 where the layout has 4. A select that
// ignored either value would find a row.
TEST_P(EmbDesignReads, AMissingPlacementIsNotFoundAndLeavesTheRecord) {
  place(layout_, 1, make_design("Box", boxes_, 1));
  EmbDesignDBEnt keys[] = {placement_key(layout_, 2), placement_key(layout_, 1)};
  keys[1].layoutRevNum = 5;
  for (const EmbDesignDBEnt& key : keys) {
    SCOPED_TRACE(key.includeNum);
    EmbDesignDBEnt got = key;
    unsigned char found = 9;
    DB_GetEmbDesignEnt(1, &got, &found);
    EXPECT_EQ(found, 0);
    // The whole record is compared byte by byte, so a write to any field would show, not only one
    // to the key. This holds because the read works on a copy and returns before making it when
    // there is no row.
    EXPECT_EQ(std::memcmp(&got, &key, sizeof got), 0);
  }
}

// Covers both ways to have no resource name: resource 0, which is never looked up, and an id 1000
// above a real one, which the lookup does not find. Since a lookup without a result writes
// nothing, the second case depends on what the field holds just before it.
TEST_P(EmbDesignReads, TheDesignsResourceNameFollowsItsResourceId) {
  place(layout_, 1, make_design("Nowhere", 0, 1));
  place(layout_, 2, make_design("Lost", boxes_ + 1000, 1));
  const struct {
    int32_t include;
    const char* name;
  } cases[] = {{1, ""}, {2, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.include);
    EmbDesignDBEnt got = placement_key(layout_, c.include);
    // The old text makes sure that an empty name is the work of the read and not what the record
    // started with.
    LT_SET(got.design.resourceName, "stale");
    unsigned char found = 0;
    DB_GetEmbDesignEnt(1, &got, &found);
    ASSERT_EQ(found, 1);
    EXPECT_STREQ(got.design.resourceName, c.name);
  }
}

// Three placements on two layouts show that the list is not limited to one layout, and calling
// twice on one vector shows that earlier entries survive.
TEST_P(EmbDesignReads, EveryPlacementIsAppendedToTheCallersVector) {
  place(layout_, 1, make_design("Box", boxes_, 1, 1));
  place(layout_, 2, make_design("Lid", boxes_, 1, 2));
  LayoutDBEnt other = make_layout("Second sheet", sheets_, 1);
  write_layout(other);
  // This design has resource 0, so its key built below ends in a bare "@".
  place(other, 1, make_design("Tray", 0, 1, 3));

  std::vector<EmbDesignDBEnt*> list;
  DB_GetAllEmbDesigns(0, list);
  ASSERT_EQ(list.size(), 3u);
  DB_GetAllEmbDesigns(0, list);
  ASSERT_EQ(list.size(), 6u) << "the second call appends";
  std::vector<std::string> keys;
  for (const EmbDesignDBEnt* e : list) {
    // One string per row joins layout, inclusion, design and resource, for example "Press
    // sheet#1:Box@Boxes", so a value that slipped into the wrong row is caught.
    keys.push_back(std::string(e->layoutName) + "#" + std::to_string(e->includeNum) + ":" +
                   e->design.name + "@" + e->design.resourceName);
    EXPECT_FLOAT_EQ(e->design.length, 10.0f) << "in the caller's units";
  }
  // Entries 0 to 2 come from the first call and 3 to 5 from the second, so both calls must give
  // the same rows in the same order.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(keys[i], keys[i + 3]);
  std::vector<std::string> first(keys.begin(), keys.begin() + 3);
  // Sorted first, because the test does not prescribe the order in which a store returns
  // placements.
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<std::string>{"Press sheet#1:Box@Boxes", "Press sheet#2:Lid@Boxes",
                                             "Second sheet#1:Tray@"}));
  // The records belong to the caller, who frees them here; the vector itself must be empty
  // afterwards.
  DB_FreeEmbDesignEntList(list);
  EXPECT_TRUE(list.empty());
}

// The fixture's layout exists but nothing is placed on it, so the select has no row and the guard
// commits an unchanged vector.
TEST_P(EmbDesignReads, AnEmptySiteAppendsNothing) {
  std::vector<EmbDesignDBEnt*> list;
  DB_GetAllEmbDesigns(1, list);
  EXPECT_TRUE(list.empty());
}

// The items are given with id 12 before id 3, so a result sorted by id would fail. Placement 2
// gets nothing attached and serves the null-list check at the end.
TEST_P(EmbDesignReads, PrintItemsAndStylesComeInTheirOrder) {
  place(layout_, 1, make_design("Box", boxes_, 1));
  place(layout_, 2, make_design("Bare", boxes_, 1));
  std::vector<PrintItemDBEnt> items;
  ASSERT_EQ(DB_SetEmbDesignPrintItems(layout_.name, sheets_, 4, 1,
                                      print_items(items, {{12, "Cyan"}, {3, "Black"}})),
            0);
  DesignStyleDBEnt styles[2];
  for (DesignStyleDBEnt& s : styles) DB_InitDesignStyleEnt(&s);
  LT_SET(styles[0].code, "FEFCO 0201");
  LT_SET(styles[0].description, "Slotted box");
  // The styles form a linked list over a local array, and the initialisation above comes first so
  // that it cannot undo this link.
  styles[0].next = &styles[1];
  LT_SET(styles[1].code, "TRAY");
  LT_SET(styles[1].description, "Tray");
  // A style is attached by its code: the site knows its description.
  add_style("FEFCO 0201", "Slotted box");
  add_style("TRAY", "Tray");
  ASSERT_EQ(DB_SetEmbDesignStyles(layout_.name, sheets_, 4, 1, styles), 0);

  PrintItemDBEnt* item_head = nullptr;
  DB_GetEmbDesignPrintItems(layout_.name, sheets_, 4, 1, &item_head);
  const std::vector<PrintItemDBEnt> got_items = take_list(item_head, &DB_FreePrintItemEntList);
  ASSERT_EQ(got_items.size(), 2u);
  EXPECT_EQ(got_items[0].printItemId, 12);
  EXPECT_STREQ(got_items[0].name, "Cyan");
  EXPECT_EQ(got_items[1].printItemId, 3);
  EXPECT_STREQ(got_items[1].name, "Black");
  EXPECT_EQ(got_items[1].mainDesign, 0);

  DesignStyleDBEnt* style_head = nullptr;
  DB_GetEmbDesignStyles(layout_.name, sheets_, 4, 1, &style_head);
  const std::vector<DesignStyleDBEnt> got_styles =
      take_list(style_head, &DB_FreeDesignStyleEntList);
  ASSERT_EQ(got_styles.size(), 2u);
  EXPECT_STREQ(got_styles[0].code, "FEFCO 0201");
  EXPECT_STREQ(got_styles[0].description, "Slotted box");
  EXPECT_STREQ(got_styles[1].code, "TRAY");
  EXPECT_STREQ(got_styles[1].description, "Tray");

  // A placement without either, and one that does not exist: null lists.
  for (int32_t include : {2, 9}) {
    SCOPED_TRACE(include);
    // The starting pointer is deliberately not null and is never followed: the read has to
    // overwrite it with null itself.
    item_head = reinterpret_cast<PrintItemDBEnt*>(0x1);
    DB_GetEmbDesignPrintItems(layout_.name, sheets_, 4, include, &item_head);
    EXPECT_EQ(item_head, nullptr);
    style_head = reinterpret_cast<DesignStyleDBEnt*>(0x1);
    DB_GetEmbDesignStyles(layout_.name, sheets_, 4, include, &style_head);
    EXPECT_EQ(style_head, nullptr);
  }
}

// Saves an image on placement 1 only, then reads it with a login, reads the bare placement, and
// reads once more without a login.
TEST_P(EmbDesignReads, TheThumbnailIsReadThroughTheCallersLogin) {
  place(layout_, 1, make_design("Box", boxes_, 1));
  place(layout_, 2, make_design("Bare", boxes_, 1));
  // 70000 bytes are more than a 16-bit count can hold, so a size cut to 16 bits would show.
  std::vector<unsigned char> image(70000);
  // Neighbouring bytes differ by 7 and wrap at 256: index 36 gives 253 and index 37 gives 4. A
  // shifted or partly filled buffer therefore fails the comparison.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(i * 7 + 1);
  ASSERT_EQ(DB_SaveEmbDesignThumbnail(layout_.name, sheets_, 4, 1, 3,
                                      static_cast<int32_t>(image.size()), image.data()),
            0);

  IDispatch* login = DBC_CreateLoginObject();
  ASSERT_NE(login, nullptr);
  int32_t count = -1;
  unsigned char* bytes = nullptr;
  int16_t type = -1;
  DB_GetEmbDesignThumbnail(login, layout_.name, sheets_, 4, 1, &count, &bytes, &type);
  ASSERT_EQ(count, static_cast<int32_t>(image.size()));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::memcmp(bytes, image.data(), image.size()), 0);
  EXPECT_EQ(type, 3);
  // The buffer is handed over to the caller, who releases it with the array form of delete.
  delete[] bytes;

  // A placement without a thumbnail: nothing, without error.
  count = -1;
  bytes = reinterpret_cast<unsigned char*>(0x1);
  DB_GetEmbDesignThumbnail(login, layout_.name, sheets_, 4, 2, &count, &bytes, &type);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(bytes, nullptr);
  DBC_FreeLoginObject(login);

  // No login is passed on as it is, none is made: the control refuses the
  // read, and nothing comes.
  control_testing::fail_creation(contract::login::kClass.clsid, -1);
  count = -1;
  bytes = reinterpret_cast<unsigned char*>(0x1);
  DB_GetEmbDesignThumbnail(nullptr, layout_.name, sheets_, 4, 1, &count, &bytes, &type);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(bytes, nullptr);
  // The plan is cleared so that it does not reach the next test.
  control_testing::clear();
}

// Parameterised tests run only when they are instantiated; this makes one run of each test above
// per store.
ZURAV_INSTANTIATE_STORES(EmbDesignReads);

}  // namespace
}  // namespace zurav::documents::test
