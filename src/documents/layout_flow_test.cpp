// One layout built through the main-control exports, on each store: its
// parties, machines and user fields (one measured in a length unit, written
// in inches), two designs placed in it with their sizes, styles, print items
// and a thumbnail. Read back through the layout and embedded-design reads
// and through the main control's own readers, with every value equal, and
// the thumbnail's picture the size of its image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "documents/layout_test_util.h"
#include "parties/parties_test_util.h"
#include "zurav/designs.h"
#include "zurav/picture.h"
#include "zurav/transaction.h"

namespace zurav::documents::test {
namespace {

// Takes one layout through its whole life on a store: the records it refers to go in first,
// because the layout and its designs carry their ids, then the layout, then its placements, and
// last what hangs on a placement. Placements and their details are addressed by the layout's name,
// resource and revision plus an inclusion number. Lengths go in as inches and are compared as
// inches, so both directions of the unit conversion are exercised. The original records stay
// unconverted as the reference, and writers get copies. Lists handed out by the exports are copied
// or compared and then released.
class LayoutFlow : public LayoutTest {};

// A 24-bit BMP of `width` x `height` pixels, bottom-up rows padded to four
// bytes, each pixel a colour of its own.
std::vector<unsigned char> bmp_image(int width, int height) {
  // Rounds the three bytes per pixel up to a multiple of four: a width of 5 gives 15 bytes, so (15
  // + 3) / 4 * 4 = 16, with one padding byte that stays zero.
  const int row = (width * 3 + 3) / 4 * 4;
  const int data = row * height;
  // 54 is the 14-byte file header plus the 40-byte info header. A 5 by 3 image has 3 rows of 16
  // bytes, 48 in all, so the buffer is 102 bytes.
  std::vector<unsigned char> b(54 + data, 0);
  // Writes the number lowest byte first, as the BMP headers require, whatever the byte order of
  // the host.
  auto put32 = [&b](std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  // A positive height is what marks the rows as bottom-up; a negative one would mean top-down.
  put32(22, static_cast<uint32_t>(height));
  b[26] = 1;   // planes
  b[28] = 24;  // bits per pixel
  put32(34, static_cast<uint32_t>(data));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Steps by the padded row, not by width * 3; otherwise every row after the first would start
      // too early. The three bytes are blue, green and red.
      unsigned char* p = &b[54 + y * row + x * 3];
      // The products fit a byte while x is at most 6 and y at most 4; the 5 by 3 image reaches 160
      // and 120, so its colours do not wrap and stay distinct.
      p[0] = static_cast<unsigned char>(x * 40);
      p[1] = static_cast<unsigned char>(y * 60);
      p[2] = 200;
    }
  }
  return b;
}

// Leaves machineId as the initialiser sets it; the id is expected from DB_SynchLayoutMachines,
// which gets the record by pointer.
MachineDBEnt machine(const std::string& short_desc, const std::string& long_desc) {
  MachineDBEnt m;
  DB_InitMachineEnt(&m);
  LT_SET(m.shortDesc, short_desc);
  LT_SET(m.longDesc, long_desc);
  return m;
}

// The length unit of the site (factor 25.4).
UnitTypeDBEnt length_unit() {
  // Copies the matching unit out before the list is freed. Without a match the zeroed record is
  // returned, so a caller must check for id 0.
  std::vector<UnitTypeDBEnt*> units;
  DB_GetAllUnitTypes(units);
  UnitTypeDBEnt length{};
  for (UnitTypeDBEnt* u : units) {
    // A range rather than an equality, since 25.4 has no exact float value.
    if (u->factor > 25.0f && u->factor < 26.0f) length = *u;
  }
  DB_FreeUnitTypeEntList(units);
  return length;
}

// A unit_type of 0 makes a field that is a plain number, such as the job number; with a length
// unit its values are converted between inches and millimetres.
UserFieldDBEnt add_user_field(int32_t type, int32_t id, const char* description,
                              int32_t unit_type) {
  UserFieldDBEnt f;
  DB_InitUserFieldEnt(&f);
  f.id = id;
  f.type = type;
  f.unitTypeId = unit_type;
  LT_SET(f.description, description);
  DB_AddNewUserfield(&f);
  return f;
}

// A user-field value list of (id, text, number) in order; release with
// DB_FreeUserFieldDataEntList.
UserFieldDataDBEnt* values_of(const std::vector<std::pair<int32_t, float>>& numbers) {
  UserFieldDataDBEnt* head = nullptr;
  // Points at the link to fill next: at first the head itself, later the next member of the last
  // node. The list keeps the order of the input without a special case for the first node, and
  // empty input gives null.
  UserFieldDataDBEnt** tail = &head;
  for (const auto& [id, number] : numbers) {
    DB_NewUserFieldDataEnt(tail);
    (*tail)->userFieldId = id;
    (*tail)->numericValue = number;
    // std::to_string prints six decimals, so 0.5 is stored as "0.500000", the form the later
    // comparisons expect.
    LT_SET((*tail)->value, std::to_string(number));
    tail = &(*tail)->next;
  }
  return head;
}

// Takes over the list: the texts are copied into strings before the nodes are freed, so the
// caller's pointer must not be used again until another read sets it.
std::vector<std::pair<int32_t, std::string>> texts_of(UserFieldDataDBEnt* head) {
  std::vector<std::pair<int32_t, std::string>> out;
  for (const UserFieldDataDBEnt* v = head; v != nullptr; v = v->next) {
    out.emplace_back(v->userFieldId, v->value);
  }
  DB_FreeUserFieldDataEntList(head);
  return out;
}

// The four party references of a layout or design record.
template <class Rec>
void set_parties(Rec& rec, const CompanyDBEnt& owner, const CompanyDBEnt& customer,
                 const PersonDBEnt& designer, const PersonDBEnt& seller) {
  // Works for layouts and designs alike because both records name these eight members the same. An
  // id and its pubId must come from the same party, as the two are compared separately after
  // reading.
  rec.ownerId = owner.id;
  rec.ownerPubId = owner.pubId;
  rec.customerId = customer.id;
  rec.customerPubId = customer.pubId;
  rec.designerId = designer.id;
  rec.designerPubId = designer.pubId;
  rec.salespersonId = seller.id;
  rec.salespersonPubId = seller.pubId;
}

// The fields both readers of a placed design deliver.
void expect_same_placed_design(const DesignDBEnt& got, const DesignDBEnt& want) {
  // Leaves out what the two readers are not both held to, such as the path and the blank measures.
  // Lengths are compared as floats within a few units of rounding, because they have been
  // multiplied and divided by 25.4.
  EXPECT_STREQ(got.name, want.name);
  EXPECT_EQ(got.revNum, want.revNum);
  EXPECT_EQ(got.resourceId, want.resourceId);
  EXPECT_STREQ(got.description, want.description);
  EXPECT_STREQ(got.author, want.author);
  EXPECT_STREQ(got.shortDesc1, want.shortDesc1);
  EXPECT_STREQ(got.shortDesc2, want.shortDesc2);
  EXPECT_STREQ(got.shortDesc3, want.shortDesc3);
  EXPECT_STREQ(got.revDescription, want.revDescription);
  EXPECT_STREQ(got.revDate, want.revDate);
  EXPECT_STREQ(got.saveDate, want.saveDate);
  EXPECT_FLOAT_EQ(got.length, want.length);
  EXPECT_FLOAT_EQ(got.width, want.width);
  EXPECT_FLOAT_EQ(got.depth, want.depth);
  EXPECT_FLOAT_EQ(got.caliper, want.caliper);
  EXPECT_EQ(got.grainDir, want.grainDir);
  EXPECT_EQ(got.ownerId, want.ownerId);
  EXPECT_EQ(got.ownerPubId, want.ownerPubId);
  EXPECT_EQ(got.customerId, want.customerId);
  EXPECT_EQ(got.customerPubId, want.customerPubId);
  EXPECT_EQ(got.designerId, want.designerId);
  EXPECT_EQ(got.designerPubId, want.designerPubId);
  EXPECT_EQ(got.salespersonId, want.salespersonId);
  EXPECT_EQ(got.salespersonPubId, want.salespersonPubId);
  EXPECT_EQ(got.boardId, want.boardId);
}

TEST_P(LayoutFlow, ALayoutWrittenThroughTheMainControlReadsBackTheSameEverywhere) {
  // The site: a resource, parties, machines, user fields.
  const int32_t res = new_resource("Jobs");
  // The owner is added before the two persons, since make_person is given the company they belong
  // to.
  CompanyDBEnt owner = parties::test::make_company("Owner Ltd");
  DB_AddNewCompany(&owner);
  CompanyDBEnt customer = parties::test::make_company("Customer plc");
  DB_AddNewCompany(&customer);
  PersonDBEnt designer = parties::test::make_person("Designer", &owner);
  DB_AddNewPerson(&designer);
  PersonDBEnt seller = parties::test::make_person("Seller", &owner);
  DB_AddNewPerson(&seller);
  MachineDBEnt cutter = machine("BOB", "Die cutter 102");
  MachineDBEnt press = machine("HD", "Printing press XL");
  MachineDBEnt stepper = machine("SR", "Step and repeat");
  ASSERT_EQ(DB_SynchLayoutMachines(&cutter, &press, &stepper), 0);
  // Ids of 0 would let the machine comparisons further down pass without anything having been
  // stored, hence the three checks here.
  ASSERT_NE(cutter.machineId, 0);
  ASSERT_NE(press.machineId, 0);
  ASSERT_NE(stepper.machineId, 0);
  const UnitTypeDBEnt length = length_unit();
  // Stops early when the site has no inch-to-millimetre unit; the gripper would otherwise be
  // created without a unit and its conversion check would fail far from the cause.
  ASSERT_NE(length.id, 0);
  // Id 1 is used for a layout field and again for a design field: the type is part of what
  // identifies a field, and the reads below must keep the two apart.
  add_user_field(USER_FIELD_LAYOUT, 1, "Gripper", length.id);
  add_user_field(USER_FIELD_LAYOUT, 2, "Job number", 0);
  add_user_field(USER_FIELD_DESIGN, 1, "Glue flap", length.id);

  // The layout, in inches.
  LayoutDBEnt layout = make_layout("Job 4711", res, 3, 9);
  // Replaces the builder's millimetre sheet with inches. The 9 passed to the builder gives run
  // length 5009 and the dates 2009-3-10 and 2026-12-10.
  layout.sheetWidth = 40.0f;
  layout.sheetLength = 30.0f;
  layout.grainDir = 2;
  set_parties(layout, owner, customer, designer, seller);
  layout.dieCutterId = cutter.machineId;
  layout.printPressId = press.machineId;
  layout.stepRepeatId = stepper.machineId;
  // The writer converts the record it is given in place, 40 inches becoming 1016 millimetres, so
  // it works on a copy and `layout` keeps the inches for the comparisons.
  LayoutDBEnt written = layout;
  ASSERT_EQ(DB_SetLayoutEntity(0, 0, &written), 0);
  EXPECT_FLOAT_EQ(written.sheetWidth, 40.0f * 25.4f) << "the caller's record is converted";
  UserFieldDataDBEnt* layout_values = values_of({{1, 0.5f}, {2, 4711.0f}});
  // The values are stored under the layout's key, so the layout has to be written first. The list
  // stays the test's own and is freed right after.
  ASSERT_EQ(DB_SetLayoutUserFields(layout.name, res, 3, 0, 0, layout_values), 0);
  DB_FreeUserFieldDataEntList(layout_values);

  // Two designs placed in it (in inches), with their own stored designs for
  // the picture of the thumbnail.
  DesignDBEnt box = make_design("Box", res, 1, 1);
  // These four values are inches. The blank size, area and rule length keep the builder's numbers
  // and are not compared with the original later.
  box.length = 10.0f;
  box.width = 5.0f;
  box.depth = 2.0f;
  box.caliper = 0.125f;
  set_parties(box, owner, customer, designer, seller);
  LT_SET(box.shortDesc2, "short 2");
  LT_SET(box.shortDesc3, "short 3");
  DesignDBEnt lid = make_design("Lid", res, 2, 2);
  // Depth and caliper keep the builder's 50.8 and 2.54, here taken as inches, which is harmless
  // since they must merely come back equal. Apart from the salesperson the parties stay unset, so
  // a partly filled set is covered too.
  lid.length = 10.25f;
  lid.width = 5.25f;
  lid.grainDir = 2;
  lid.salespersonId = seller.id;
  lid.salespersonPubId = seller.pubId;
  for (const auto& [include, design] : {std::pair<int32_t, DesignDBEnt*>{1, &box}, {2, &lid}}) {
    // A copy per write, so that a conversion inside the writer cannot alter `box` or `lid`,
    // against which the reads are checked.
    DesignDBEnt placed = *design;
    ASSERT_EQ(DB_SetEmbDesignEntity(layout.name, res, 3, include, 0, &placed), 0);
  }
  std::vector<PrintItemDBEnt> items;
  ASSERT_EQ(DB_SetEmbDesignPrintItems(layout.name, res, 3, 1,
                                      print_items(items, {{1, "Four colour"}, {2, "Spot red"}})),
            0);
  // Passing the second node hands over the tail of the list: the lid gets just "Spot red", while
  // the box got both items.
  ASSERT_EQ(DB_SetEmbDesignPrintItems(layout.name, res, 3, 2, &items[1]), 0);
  DesignStyleDBEnt style;
  DB_InitDesignStyleEnt(&style);
  LT_SET(style.code, "0427");
  LT_SET(style.description, "Mailer box");
  add_style("0427", "Mailer box");
  ASSERT_EQ(DB_SetEmbDesignStyles(layout.name, res, 3, 1, &style), 0);
  UserFieldDataDBEnt* flap = values_of({{1, 1.5f}});
  ASSERT_EQ(DB_SetEmbDesignUserFields(layout.name, res, 3, 1, 0, flap), 0);
  DB_FreeUserFieldDataEntList(flap);
  // A width of 5 forces row padding, and unequal sides would reveal a swapped width and height.
  const std::vector<unsigned char> image = bmp_image(5, 3);
  std::vector<unsigned char> image_copy = image;
  // The 1 is the inclusion number of the box and the 2 the picture type, which must come back with
  // the bytes.
  ASSERT_EQ(DB_SaveEmbDesignThumbnail(layout.name, res, 3, 1, 2,
                                      static_cast<int32_t>(image_copy.size()), image_copy.data()),
            0);
  DesignDBEnt stored_box = box;
  // The picture reader at the end looks up a design by name, resource and revision, not a
  // placement, so the box must also exist as a stored design with a thumbnail of its own.
  DB_SetDesignEntity(nullptr, 0, 0, &stored_box);
  DB_SaveDesignThumbnail(nullptr, box.name, res, 1, 2, static_cast<int32_t>(image.size()),
                         image.data());

  // ILayout: the layout as written, in inches.
  LayoutDBEnt got;
  DB_InitLayoutEnt(&got);
  LT_SET(got.name, "Job 4711");
  got.resourceId = res;
  got.revNum = 3;
  unsigned char found = 0;
  DB_GetLayoutEntity(0, &got, &found);
  // A fatal check, because the record holds nothing but its key when the layout is not found and
  // each comparison below would fail as well.
  ASSERT_EQ(found, 1);
  EXPECT_STREQ(got.resourceName, "Jobs");
  EXPECT_STREQ(got.description, layout.description);
  EXPECT_STREQ(got.author, layout.author);
  EXPECT_STREQ(got.revDescription, layout.revDescription);
  EXPECT_STREQ(got.revDate, layout.revDate);
  EXPECT_STREQ(got.saveDate, layout.saveDate);
  EXPECT_EQ(got.grainDir, 2);
  EXPECT_EQ(got.runLength, layout.runLength);
  // Stored as 1016 millimetres and divided by 25.4 on reading with the metric flag 0.
  EXPECT_FLOAT_EQ(got.sheetWidth, 40.0f);
  EXPECT_FLOAT_EQ(got.sheetLength, 30.0f);
  EXPECT_EQ(got.ownerId, owner.id);
  EXPECT_EQ(got.ownerPubId, owner.pubId);
  EXPECT_EQ(got.customerId, customer.id);
  EXPECT_EQ(got.customerPubId, customer.pubId);
  EXPECT_EQ(got.designerId, designer.id);
  EXPECT_EQ(got.designerPubId, designer.pubId);
  EXPECT_EQ(got.salespersonId, seller.id);
  EXPECT_EQ(got.salespersonPubId, seller.pubId);
  EXPECT_EQ(got.dieCutterId, cutter.machineId);
  EXPECT_EQ(got.printPressId, press.machineId);
  EXPECT_EQ(got.stepRepeatId, stepper.machineId);
  const std::vector<LayoutDBEnt> listed = all_layouts(0);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_STREQ(listed[0].name, got.name);
  EXPECT_EQ(listed[0].revNum, 3);
  EXPECT_STREQ(listed[0].resourceName, "Jobs");
  EXPECT_STREQ(listed[0].description, got.description);
  DesignKeyDBEnt lid_key = key_of(lid);
  LayoutDBEnt* holding = nullptr;
  // Searches by the lid, which is the second placement, so a search that looked at just the first
  // design of a layout would miss it.
  EXPECT_EQ(DB_SearchLayoutsByDesign(0, &lid_key, &holding), 1);
  const std::vector<LayoutDBEnt> holding_list = take_list(holding, &DB_FreeLayoutEntList);
  ASSERT_EQ(holding_list.size(), 1u);
  // Compares the raw bytes from revDate up to the next pointer, so padding and whatever follows a
  // text's terminator count too. The link itself is left out, as it belongs to the list and not to
  // the layout.
  EXPECT_EQ(std::memcmp(&holding_list[0].revDate, &got.revDate,
                        offsetof(LayoutDBEnt, next) - offsetof(LayoutDBEnt, revDate)),
            0)
      << "the search fills the whole layout as the single read does";

  // The layout's user fields through the main control: the gripper in
  // inches, or in millimetres.
  UserFieldDataDBEnt* read_values = nullptr;
  ASSERT_EQ(DB_GetLayoutUserFields(layout.name, res, 3, 0, nullptr, &read_values), 0);
  EXPECT_EQ(texts_of(read_values),
            (std::vector<std::pair<int32_t, std::string>>{{1, "0.500000"}, {2, "4711.000000"}}));
  // With the metric flag 1 the gripper's 0.5 inch is read as 0.5 * 25.4 = 12.7. The pointer can be
  // reused because texts_of has already freed the previous list.
  ASSERT_EQ(DB_GetLayoutUserFields(layout.name, res, 3, 1, nullptr, &read_values), 0);
  EXPECT_EQ(texts_of(read_values).at(0), (std::pair<int32_t, std::string>{1, "12.700000"}));

  // ILayoutDesign against the main control's reader of placed designs.
  std::vector<EmbDesignDBEnt*> all;
  DB_GetAllEmbDesigns(0, all);
  ASSERT_EQ(all.size(), 2u);
  // Reads each placement three ways: alone through ILayoutDesign, through the main control, and as
  // an entry of the full list. The first two must agree with the design as placed and with each
  // other, the third with the first byte for byte.
  for (const auto& [include, design] : {std::pair<int32_t, DesignDBEnt*>{1, &box}, {2, &lid}}) {
    SCOPED_TRACE(include);
    EmbDesignDBEnt placed = placement_key(layout, include);
    DB_GetEmbDesignEnt(0, &placed, &found);
    ASSERT_EQ(found, 1);
    EXPECT_STREQ(placed.layoutResourceName, "Jobs");
    EXPECT_STREQ(placed.design.resourceName, "Jobs");
    expect_same_placed_design(placed.design, *design);
    DesignDBEnt via_control;
    DB_InitDesignEnt(&via_control);
    unsigned char control_found = 0;
    ASSERT_EQ(DB_GetEmbDesignEntity(layout.name, res, 3, include, 0, &via_control, &control_found),
              0);
    ASSERT_EQ(control_found, 1);
    expect_same_placed_design(placed.design, via_control);
    // The path is not part of the shared comparison, so it is checked here, for the main control's
    // reader alone.
    EXPECT_STREQ(via_control.path, design->path);
    const EmbDesignDBEnt* listed_one = nullptr;
    // Finds the entry by its inclusion number, so the test does not depend on the order of the
    // list.
    for (const EmbDesignDBEnt* e : all) {
      if (e->includeNum == include) listed_one = e;
    }
    ASSERT_NE(listed_one, nullptr);
    // Takes in the whole record with its padding, which requires both readers to fill records that
    // were initialised alike.
    EXPECT_EQ(std::memcmp(listed_one, &placed, sizeof placed), 0)
        << "the list fills each placement as the single read does";
  }
  // Comes after the loop because listed_one points into these records.
  DB_FreeEmbDesignEntList(all);

  // Print items: the placement's own, and the layout's through the main control.
  PrintItemDBEnt* item_head = nullptr;
  DB_GetEmbDesignPrintItems(layout.name, res, 3, 1, &item_head);
  // The copies still carry the next pointers of the freed nodes, so they may be reached by index
  // but not by following the links.
  const std::vector<PrintItemDBEnt> box_items = take_list(item_head, &DB_FreePrintItemEntList);
  ASSERT_EQ(box_items.size(), 2u);
  EXPECT_EQ(box_items[0].printItemId, 1);
  EXPECT_STREQ(box_items[0].name, "Four colour");
  EXPECT_STREQ(box_items[1].name, "Spot red");
  DesignKeyPrintItemDBEnt* layout_items = nullptr;
  // Answers one entry per pair of design and print item: two for the box and one for the lid, so
  // "Spot red" appears twice under different designs.
  ASSERT_EQ(DB_GetLayoutPrintItems(layout.name, res, 3, &layout_items), 0);
  std::vector<std::string> seen;
  for (const DesignKeyPrintItemDBEnt* i = layout_items; i != nullptr; i = i->next) {
    seen.push_back(std::string(i->designKey.designName) + ":" + std::to_string(i->printItem.printItemId) +
                   ":" + i->printItem.name);
  }
  DB_FreeDesignKeyPrintItemEntList(layout_items);
  // Sorting frees the comparison from the order in which the control lists the items.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"Box:1:Four colour", "Box:2:Spot red", "Lid:2:Spot red"}));
  DesignKeyDBEnt box_key = key_of(box);
  // Item 1 belongs to the box alone; the search needs design and item to meet in the same
  // placement.
  EXPECT_EQ(DB_SearchLayoutsByDesignPrintItem(0, &box_key, 1, &holding), 1);
  EXPECT_EQ(names_of(take_list(holding, &DB_FreeLayoutEntList)), std::vector<std::string>{"Job 4711"});

  // Styles and user fields of the placement.
  DesignStyleDBEnt* style_head = nullptr;
  DB_GetEmbDesignStyles(layout.name, res, 3, 1, &style_head);
  const std::vector<DesignStyleDBEnt> styles = take_list(style_head, &DB_FreeDesignStyleEntList);
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_STREQ(styles[0].code, "0427");
  EXPECT_STREQ(styles[0].description, "Mailer box");
  ASSERT_EQ(DB_GetEmbDesignUserFields(layout.name, res, 3, 1, 0, nullptr, &read_values), 0);
  EXPECT_EQ(texts_of(read_values),
            (std::vector<std::pair<int32_t, std::string>>{{1, "1.500000"}}));

  // The thumbnail: its bytes through ILayoutDesign, its picture the size of the image.
  IDispatch* login = DBC_CreateLoginObject();
  int32_t count = 0;
  unsigned char* bytes = nullptr;
  int16_t type = 0;
  DB_GetEmbDesignThumbnail(login, layout.name, res, 3, 1, &count, &bytes, &type);
  // The login object is the test's to release, and it is needed for nothing after this read.
  DBC_FreeLoginObject(login);
  // Must be fatal: the comparison below reads image.size() bytes from the buffer, which would
  // overrun a shorter one.
  ASSERT_EQ(count, static_cast<int32_t>(image.size()));
  EXPECT_EQ(std::memcmp(bytes, image.data(), image.size()), 0);
  EXPECT_EQ(type, 2);
  // The bytes are handed over to the caller as an array, so they are released with delete[].
  delete[] bytes;
  IPicture* picture = nullptr;
  ASSERT_EQ(DB_GetDesignThumbnailDBX(box.name, res, 1, &picture), 0);
  ASSERT_NE(picture, nullptr);
  // The picture comes from the stored design's thumbnail, and its size from the 5 and 3 that
  // bmp_image wrote into the header.
  EXPECT_EQ(picture->Width(), 5);
  EXPECT_EQ(picture->Height(), 3);
  picture->Release();
}

// A TEST_P body runs just for the parameters it is instantiated with; without this line the case
// would not run on a store at all.
ZURAV_INSTANTIATE_STORES(LayoutFlow);

}  // namespace
}  // namespace zurav::documents::test
