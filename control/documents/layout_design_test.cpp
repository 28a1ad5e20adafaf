// Designs placed in layouts: written through the main control's members,
// read through ILayoutDesign with the objects it hands out.
#include "documents/layout_test_support.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

using PlacementTest = LayoutTestBase;

// The writes go in through three calls of the main control and come back through one ILayoutDesign
// object: the joined layout values and Count after Execute(4), then the Design and Layout getters,
// which each look the placement up again.
TEST_P(PlacementTest, APlacedDesignReadsBackWithItsDesignAndItsLayout) {
  // A default key names layout "Sheet A", resource 3, revision 1, which the reads below expect
  // back.
  const LayoutKey key;
  add_layout(key);
  // The placement has to be stored first: the two calls after it fill in columns of its row and
  // answer kNoRow when there is none.
  ASSERT_EQ(place(key, 1, "Box", 5, 2), status::kOk) << last_error();
  ASSERT_EQ(set_emb_info(key, 1), status::kOk) << last_error();
  ASSERT_EQ(set_emb_sizes(key, 1, Date(40000.5)), status::kOk) << last_error();

  Obj p = placement_of(key, 1);
  run(p, kPlacementIds, 4);
  EXPECT_EQ(p.get_i4(ld::Count.id), 1);
  EXPECT_EQ(p.get_text(ld::LayoutName.id), "Sheet A");
  EXPECT_EQ(p.get_i4(ld::LayoutResourceId.id), 3);
  EXPECT_EQ(p.get_i4(ld::LayoutRevision.id), 1);
  EXPECT_EQ(p.get_i4(ld::IncludeNum.id), 1);

  // The getter hands the new object to its caller, so adopt takes over that reference. When
  // nothing comes back, ErrorText tells why.
  Obj design = Obj::adopt(p.get(ld::Design.id).take_object());
  ASSERT_TRUE(design) << p.call_text(ld::ErrorText.id);
  EXPECT_EQ(design.get_text(dz::Name.id), "Box");
  EXPECT_EQ(design.get_i4(dz::ResourceId.id), 5);
  EXPECT_EQ(design.get_i4(dz::Revision.id), 2);
  EXPECT_EQ(design.get_text(dz::Description.id), "Shipping box");
  EXPECT_EQ(design.get_text(dz::Author.id), "Bo");
  EXPECT_EQ(design.get_i4(dz::OwnerId.id), 10);
  // set_cell turns a NULL in a four-byte integer column into kNullValue, not 0, so an id that was
  // never given stays apart from a stored 0.
  EXPECT_EQ(design.get_i4(dz::SalespersonPubId.id), kNullValue);
  EXPECT_EQ(design.get_i4(dz::SalespersonId.id), 40);
  EXPECT_EQ(design.get_i4(dz::BoardId.id), 9);
  EXPECT_EQ(design.get_text(dz::ShortDescription3.id), "S3");
  EXPECT_EQ(design.get_text(dz::RevisionDescription.id), "placed");
  // Exact comparison works for these doubles because 254, 3.5, 1234.5 and 40000.5 all have an
  // exact binary form, so storing them must not change a bit.
  EXPECT_EQ(design.get(dz::Length.id).value.dblVal, 254.0);
  EXPECT_EQ(design.get(dz::Caliper.id).value.dblVal, 3.5);
  EXPECT_EQ(design.get(dz::RuleLength.id).value.dblVal, 1234.5);
  EXPECT_EQ(design.get_i4(dz::GrainDirection.id), 0);
  EXPECT_EQ(design.get(dz::RevisionDate.id).value.date, k7March2009);
  EXPECT_EQ(design.get(dz::SaveDate.id).value.date, 40000.5);

  // No Execute is run on this ILayout: layout_object loads the row by the layout id that the
  // placement holds.
  Obj layout = Obj::adopt(p.get(ld::Layout.id).take_object());
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout.get_text(ly::Name.id), "Sheet A");
  EXPECT_EQ(layout.get_text(ly::Description.id), "Die board");

  // SetEmbDesign of a stored placement changes what it refers to.
  ASSERT_EQ(place(key, 1, "Lid", 6, 1), status::kOk);
  // Layout and inclusion number identify a placement, so placing "Lid" as number 1 again updates
  // the row and adds none.
  EXPECT_EQ(rows_of("zv_layout_design"), 1);
  Obj changed = Obj::adopt(placement_of(key, 1).get(ld::Design.id).take_object());
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed.get_text(dz::Name.id), "Lid");
  // Only the design's key was replaced. The header that set_emb_info wrote for "Box" stays until
  // it is written again.
  EXPECT_EQ(changed.get_text(dz::Description.id), "Shipping box");
}

TEST_P(PlacementTest, ThumbnailsOfNoBytesAndOf30MegabytesReadBackUnchanged) {
  const LayoutKey key;
  add_layout(key);
  ASSERT_EQ(place(key, 1, "Box"), status::kOk);

  // The arguments after the key are inclusion number, thumbnail index, type and bytes. An empty
  // picture is still a stored row, so the list below has one object with no data, not zero
  // objects.
  ASSERT_EQ(save_thumbnail(key, 1, -1, 3, {}), status::kOk) << last_error();
  Answer empty = placement_of(key, 1).get(ld::Thumbnails.id);
  std::vector<Obj> none = objects_of(empty);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].get_i4(dth::Type_.id), 3);
  EXPECT_TRUE(bytes_of(none[0].get(dth::Data.id).value).empty());

  std::vector<uint8_t> big(30u * 1024u * 1024u);
  // The term i * 7 repeats every 256 bytes, so i / 4096 is added to make neighbouring 4096-byte
  // blocks differ: byte 0 is 0 and byte 4096 is 1. Blocks swapped or repeated next to each other
  // would then fail the comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + i / 4096);
  ASSERT_EQ(save_thumbnail(key, 1, -1, 2, big), status::kOk) << last_error();  // replaces
  ASSERT_EQ(save_thumbnail(key, 1, 1, 4, {9, 8}), status::kOk);                // a second one
  Answer answer = placement_of(key, 1).get(ld::Thumbnails.id);
  std::vector<Obj> list = objects_of(answer);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].get_i4(dth::Type_.id), 2);
  EXPECT_TRUE(bytes_of(list[0].get(dth::Data.id).value) == big);
  EXPECT_EQ(list[1].get_i4(dth::Type_.id), 4);
  EXPECT_EQ(bytes_of(list[1].get(dth::Data.id).value), (std::vector<uint8_t>{9, 8}));
}

TEST_P(PlacementTest, ASelectByDesignFindsItsPlacementsAndWithAPrintItemOnlyThoseHavingIt) {
  add_layout({"A", 3, 1});
  add_layout({"B", 3, 1});
  add_layout({"C", 3, 1});
  ASSERT_EQ(place({"A", 3, 1}, 1, "Box", 5, 2), status::kOk);
  // The name differs from "Box" in case only, so this placement is found just when the folded
  // names are compared. Its number 4 lets the insert below address it alone.
  ASSERT_EQ(place({"B", 3, 1}, 4, "BOX", 5, 2), status::kOk);
  ASSERT_EQ(place({"C", 3, 1}, 1, "Box", 5, 3), status::kOk);  // another revision
  // Print items are written by members of their own; stored here directly.
  exec("INSERT INTO zv_layout_design_print_item (placement_id, position, print_item_id, name) "
       "SELECT id, 0, 7, 'Front' FROM zv_layout_design WHERE include_num = 1");
  // The rows are chosen by inclusion number: item 7 went to the placements in A and C, both number
  // 1, and item 8 goes to the one in B.
  exec("INSERT INTO zv_layout_design_print_item (placement_id, position, print_item_id, name) "
       "SELECT id, 0, 8, 'Back' FROM zv_layout_design WHERE include_num = 4");

  Obj p = placement_object();
  p.set(ld::DesignName.id, Text("box"));
  p.set(ld::DesignResourceId.id, I4(5));
  p.set(ld::DesignRevision.id, I2(2));
  run(p, kPlacementIds, 4);
  EXPECT_EQ(p.get_i4(ld::Count.id), 2);
  std::vector<std::string> layouts;
  // Execute(4) leaves the object on the first row, so the body runs before Next. Layout is looked
  // up by the values of the current row and so changes with each step.
  do {
    Obj l = Obj::adopt(p.get(ld::Layout.id).take_object());
    ASSERT_TRUE(l);
    layouts.push_back(l.get_text(ly::Name.id) + "#" + std::to_string(p.get_i4(ld::IncludeNum.id)));
  } while (p.number(ld::Next.id) == status::kOk);
  EXPECT_EQ(layouts, (std::vector<std::string>{"A#1", "B#4"}));

  // Without a Reset the three design values still count, and the print item is ANDed to them: A
  // has item 7 and drops out, B has item 8 and stays.
  p.set(ld::PrintItemId.id, I2(8));
  run(p, kPlacementIds, 4);
  EXPECT_EQ(p.get_i4(ld::Count.id), 1);
  EXPECT_EQ(p.get_text(ld::LayoutName.id), "B");

  // A select that matches nothing answers kNoRow with Count 0, which is distinct from kFailure.
  p.set(ld::PrintItemId.id, I2(99));
  run(p, kPlacementIds, 4, status::kNoRow);
  EXPECT_EQ(p.get_i4(ld::Count.id), 0);
}

TEST_P(PlacementTest, PrintItemsAndStylesAreReadForTheFourValuesWithoutAnExecute) {
  const LayoutKey key;
  add_layout(key);
  ASSERT_EQ(place(key, 1, "Box", 5, 2), status::kOk);
  ASSERT_EQ(place(key, 2, "Lid", 5, 1), status::kOk);
  add_char("", "RSC");  // the site's style RSC, described "RSC style"
  // Position 1 is inserted before position 0 on purpose, so reading in insertion order would give
  // "Back" first and fail below.
  exec("INSERT INTO zv_layout_design_print_item (placement_id, position, print_item_id, name) "
       "SELECT id, 1, 8, 'Back' FROM zv_layout_design WHERE include_num = 1");
  exec("INSERT INTO zv_layout_design_print_item (placement_id, position, print_item_id, name) "
       "SELECT id, 0, 7, 'Front' FROM zv_layout_design WHERE include_num = 1");
  exec("INSERT INTO zv_layout_design_style (placement_id, position, code, code_folded) "
       "SELECT id, 0, 'RSC', 'rsc' FROM zv_layout_design WHERE include_num = 1");
  exec("INSERT INTO zv_layout_design_style (placement_id, position, code, code_folded) "
       "SELECT id, 1, 'X9', 'x9' FROM zv_layout_design WHERE include_num = 1");

  // The getters build their key from the four values put here, so no current row is needed.
  Obj p = placement_of(key, 1);
  Answer items_answer = p.get(ld::PrintItems.id);
  std::vector<Obj> items = objects_of(items_answer);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].get_i4(dpi::PrintItemId.id), 7);  // in stored order
  EXPECT_EQ(items[0].get_text(dpi::PrintItemName.id), "Front");
  // The inserted rows hold no design name; it comes from the placement they belong to.
  EXPECT_EQ(items[0].get_text(dpi::DesignName.id), "Box");
  EXPECT_EQ(items[1].get_i4(dpi::PrintItemId.id), 8);

  Answer styles_answer = p.get(ld::Styles.id);
  std::vector<Obj> styles = objects_of(styles_answer);
  ASSERT_EQ(styles.size(), 2u);
  EXPECT_EQ(styles[0].get_text(contract::layout_design_style::Code.id), "RSC");
  EXPECT_EQ(styles[0].get_text(contract::layout_design_style::Description.id), "RSC style");
  // The site has no style X9, yet the entry is kept, with an empty description.
  EXPECT_EQ(styles[1].get_text(contract::layout_design_style::Code.id), "X9");
  EXPECT_EQ(styles[1].get_text(contract::layout_design_style::Description.id), "");

  // A placement without lists answers empty arrays; one not stored, nothing.
  Obj bare = placement_of(key, 2);
  for (DISPID list : {ld::PrintItems.id, ld::Styles.id, ld::Thumbnails.id}) {
    Answer a = bare.get(list);
    EXPECT_EQ(a.value.vt, VT_ARRAY | VT_DISPATCH) << "dispatch id " << list;
    EXPECT_TRUE(objects_of(a).empty());
  }
  // Number 3 was never placed, so the lookup gives no id and the result stays VT_EMPTY, unlike the
  // empty arrays above.
  Obj missing = placement_of(key, 3);
  for (DISPID member : {ld::PrintItems.id, ld::Styles.id, ld::Thumbnails.id, ld::Design.id,
                        ld::Layout.id}) {
    EXPECT_EQ(missing.get(member).value.vt, VT_EMPTY) << "dispatch id " << member;
  }
}

TEST_P(PlacementTest, TheReadersOfAPlacementNeedALogin) {
  const LayoutKey key;
  add_layout(key);
  ASSERT_EQ(place(key, 1, "Box"), status::kOk);
  // The null third argument leaves the object without a login. The values put next name a stored
  // placement, so the login alone can be the cause of the empty answers.
  Obj p = entity(ld::kClass.clsid, kPlacementIds, nullptr);
  p.set(ld::LayoutName.id, Text(key.name));
  p.set(ld::LayoutResourceId.id, I4(key.resource));
  p.set(ld::LayoutRevision.id, I2(1));
  p.set(ld::IncludeNum.id, I2(1));
  for (DISPID member : {ld::Design.id, ld::Layout.id, ld::PrintItems.id, ld::Thumbnails.id,
                        ld::Styles.id}) {
    EXPECT_EQ(p.get(member).value.vt, VT_EMPTY) << "dispatch id " << member;
    // Every getter clears ErrorText before it checks the login, so each pass sees the message of
    // its own call.
    EXPECT_EQ(p.call_text(ld::ErrorText.id), "not logged in");
  }
  run(p, kPlacementIds, 4, status::kFailure);
}

TEST_P(PlacementTest, WritesToALayoutOrPlacementThatIsNotStoredAreRefused) {
  const LayoutKey key;
  // Nothing is stored yet, so the layout itself is what is missing; once it is added, the refusals
  // below name the placement instead.
  EXPECT_EQ(place(key, 1, "Box"), status::kNoRow);
  EXPECT_EQ(last_error(), "no layout \"Sheet A\" (resource 3, revision 1) is stored");
  add_layout(key);
  const std::string missing =
      "no design placed as number 1 in layout \"Sheet A\" (resource 3, revision 1) is stored";
  EXPECT_EQ(set_emb_info(key, 1), status::kNoRow);
  EXPECT_EQ(last_error(), missing);
  EXPECT_EQ(set_emb_sizes(key, 1, Date(0)), status::kNoRow);
  EXPECT_EQ(last_error(), missing);
  EXPECT_EQ(save_thumbnail(key, 1, -1, 1, {1}), status::kNoRow);
  EXPECT_EQ(last_error(), missing);
  // The status alone would not show a row left behind by a refused call, so the tables are counted
  // too.
  EXPECT_EQ(rows_of("zv_layout_design"), 0);
  EXPECT_EQ(rows_of("zv_layout_design_thumbnail"), 0);

  // The placed design's key follows the rules of keys.
  EXPECT_EQ(place(key, 1, "Box ", 5, 2), status::kFailure);
  EXPECT_EQ(last_error(), "the design name must not begin or end with a blank");
  EXPECT_EQ(place(key, 1, "Box", 5, 40000), status::kFailure);
  EXPECT_EQ(last_error(), "the design revision 40000 is outside 0 to 32767");
  EXPECT_EQ(rows_of("zv_layout_design"), 0);

  // A thumbnail that is not an array of bytes fails the call itself.
  ASSERT_EQ(place(key, 1, "Box"), status::kOk);
  Obj control(kMainControl);
  Answer wrong = control.call(mc::SaveEmbDesignThumbnail.id,
                              {Text(key.name), I4(3), I4(1), I4(1), I4(-1), I2(1), Text("bytes")});
  // The mismatch comes back as the HRESULT of the call, not as a status with an error text like
  // the refusals above.
  EXPECT_EQ(wrong.hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(rows_of("zv_layout_design_thumbnail"), 0);
}

// TEST_P only defines the tests; this instantiation supplies the stores they run against.
ZURAV_INSTANTIATE_STORES(PlacementTest);

}  // namespace
}  // namespace zurav::control::test
