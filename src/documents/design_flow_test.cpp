// One design's life through the exports: written with its header in inches,
// user fields (one measured in a length unit), styles, print items and a
// thumbnail; found by a two-condition filter; its latest revision found;
// read back through the design object and the main control's readers;
// copied and moved with its lists. Then a rehydration walk over three
// waiting blobs hands each out once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "documents/documents_test_util.h"
#include "zurav/document_lists.h"
#include "zurav/frame.h"
#include "zurav/search.h"

namespace zurav::documents::test {
namespace {

// The two tests share just the teardown: the design test loads the database layer itself, and the
// blob walk works through a login of its own.
class DesignFlow : public DocumentsTest {
 protected:
  void TearDown() override {
    // Unloading comes before the base teardown, while what the base set up is still there.
    DB_UnLoadDataBaseDll(true);
    DocumentsTest::TearDown();
  }
};

// Keys have the form name/revision. Sorting them keeps the row order of a filtered list out of the
// comparison.
std::vector<std::string> sorted_keys_of(const DesignDBEnt* head) {
  std::vector<std::string> keys = keys_of(head);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Passes 0 as the fourth argument on each read, so that lengths compare directly with the inches
// written; found comes back as 1 or 0.
DesignDBEnt read_inches(const std::string& name, int32_t res, int32_t rev, unsigned char* found) {
  return read_design(name.c_str(), res, rev, 0, found);
}

// The attached lists of one design as texts, through the main control's readers.
struct Lists {
  std::vector<std::string> user_fields, styles, print_items;
  std::vector<unsigned char> thumbnail;
  // Compares all four parts in order, so a copy that lost or reordered an item is unequal.
  bool operator==(const Lists& o) const {
    return user_fields == o.user_fields && styles == o.styles && print_items == o.print_items &&
           thumbnail == o.thumbnail;
  }
};

// Each list is turned into strings before its own free function runs, so the result holds no
// pointer into freed entries. The checks are EXPECT because ASSERT cannot be used in a function
// that returns a value.
Lists lists_of(const std::string& name, int32_t res, int32_t rev) {
  Lists out;
  UserFieldDataDBEnt* values = nullptr;
  EXPECT_EQ(DB_GetDesignUserFields(name.c_str(), res, rev, 0, nullptr, &values), 0);
  for (const UserFieldDataDBEnt* v = values; v != nullptr; v = v->next) {
    out.user_fields.push_back(std::to_string(v->userFieldId) + "=" + v->value);
  }
  DB_FreeUserFieldDataEntList(values);
  DesignStyleDBEnt* styles = nullptr;
  EXPECT_EQ(DB_GetDesignStyles(name.c_str(), res, rev, &styles), 0);
  for (const DesignStyleDBEnt* s = styles; s != nullptr; s = s->next) {
    out.styles.push_back(std::string(s->code) + ":" + s->description);
  }
  DB_FreeDesignStyleEntList(styles);
  PrintItemDBEnt* items = nullptr;
  EXPECT_EQ(DB_GetDesignPrintItems(name.c_str(), res, rev, &items), 0);
  for (const PrintItemDBEnt* p = items; p != nullptr; p = p->next) {
    out.print_items.push_back(std::to_string(p->printItemId) + ":" + p->name);
  }
  DB_FreePrintItemEntList(items);
  int32_t count = 0;
  unsigned char* bytes = nullptr;
  int16_t type = 0;
  DB_GetDesignThumbnail(nullptr, name.c_str(), res, rev, &count, &bytes, &type);
  // A count of 0 gives an empty vector, also when bytes is still null.
  out.thumbnail.assign(bytes, bytes + count);
  // The thumbnail buffer belongs to the caller and is released here as an array.
  delete[] bytes;
  return out;
}

TEST_P(DesignFlow, ADesignIsWrittenFoundReadCopiedAndMoved) {
  DB_LoadDataBaseDll(true);
  const int32_t res = resource();
  UserFieldDBEnt length;
  DB_InitUserFieldEnt(&length);
  length.id = 1;
  length.unitTypeId = 1;  // Length: 25.4 mm per inch
  DT_SET(length.description, "Flap");
  DB_AddNewUserfield(&length);
  UserFieldDBEnt colour;
  DB_InitUserFieldEnt(&colour);
  colour.id = 2;
  DT_SET(colour.description, "Colour");
  DB_AddNewUserfield(&colour);

  // Three revisions of the design and two designs the filter must leave out.
  const char* name = "Flow Tray";
  // Revision 3 is written in the middle, so the latest revision must be found by its number and
  // not by the order of writing.
  for (int32_t rev : {1, 3, 2}) {
    DesignDBEnt d = make_design(name, res, rev);
    // A write converts the caller's record to millimetres in place (12 becomes 304.8), so each
    // round starts from a fresh record.
    d.length = 12.0f;
    d.width = 8.0f;
    d.depth = 3.0f;
    d.caliper = 0.125f;
    d.customerId = 42;
    d.customerPubId = 7;
    DT_SET(d.revDate, "2009-12-14");
    DB_SetDesignEntity(nullptr, 0, 0, &d);
  }
  DesignDBEnt lid = make_design("Flow Lid", res, 1);
  // The lid matches the name prefix but not the customer; the other tray below matches the
  // customer but not the prefix. Dropping either condition would make the filter find 4 designs
  // instead of 3.
  lid.customerId = 43;
  lid.customerPubId = 7;
  DB_SetDesignEntity(nullptr, 1, 0, &lid);
  DesignDBEnt other = make_design("Other Tray", res, 1);
  other.customerId = 42;
  other.customerPubId = 7;
  DB_SetDesignEntity(nullptr, 1, 0, &other);

  UserFieldDataDBEnt flap{};
  flap.userFieldId = 1;
  DT_SET(flap.value, "2");
  // The number and the text are set apart: "2" goes in as text, and the read below expects
  // "2.000000", formed from the number.
  flap.numericValue = 2.0f;  // inches
  UserFieldDataDBEnt blue{};
  blue.userFieldId = 2;
  DT_SET(blue.value, "blue");
  // The entries are chained on the stack, and value initialisation left the last next pointer
  // null, which ends the list.
  flap.next = &blue;
  // This and the other lists go to revision 3 alone, the one that is later read, copied and moved.
  DB_SetDesignUserFields(nullptr, name, res, 3, 0, &flap, nullptr);
  DesignStyleDBEnt tray{};
  DT_SET(tray.code, "TRAY");
  DT_SET(tray.description, "Tray");
  DB_SetDesignStyles(nullptr, name, res, 3, &tray);
  PrintItemDBEnt red{};
  red.printItemId = 1;
  DT_SET(red.name, "Red");
  PrintItemDBEnt green{};
  green.printItemId = 2;
  DT_SET(green.name, "Green");
  red.next = &green;
  DB_SetDesignPrintItems(nullptr, name, res, 3, &red);
  std::vector<unsigned char> picture(5000);
  // The pattern runs from 0 to 255 and starts again, 19 full rounds and 136 bytes more. It holds
  // zero bytes, so a picture handled as text would come back short.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<unsigned char>(i);
  DB_SaveDesignThumbnail(nullptr, name, res, 3, 1, static_cast<int32_t>(picture.size()),
                         picture.data());

  // Found by name prefix and customer.
  DBSearchParams params;
  auto* by_name = new DBSearchParam();
  by_name->Init(3, 1, 5);
  by_name->SetValueList("Flow", "Flow");
  params.AddParam(by_name);
  auto* by_customer = new DBSearchParam();
  by_customer->Init(4, 1, 1);
  // The value is the customer's publication id, then the id, matching customerPubId 7 and
  // customerId 42 above.
  by_customer->SetValueList("7,42", "Customer 42");
  params.AddParam(by_customer);
  SAFEARRAY* filter = params.CreateSearchFilterSafeArray();
  ASSERT_NE(filter, nullptr);
  DesignDBEnt* head = nullptr;
  EXPECT_EQ(DB_GetAllDesigns(1, filter, &head), 3);
  // The filter array stays the caller's after the query and is destroyed here.
  SafeArrayDestroy(filter);
  EXPECT_EQ(sorted_keys_of(head), (std::vector<std::string>{"Flow Tray/1", "Flow Tray/2", "Flow Tray/3"}));
  DB_FreeDesignEntList(head);

  int32_t latest = 0;
  bool has = false;
  DB_GetLatestRev(&latest, name, res, &has);
  ASSERT_TRUE(has);
  ASSERT_EQ(latest, 3);

  unsigned char found = 0;
  const DesignDBEnt got = read_inches(name, res, latest, &found);
  ASSERT_EQ(found, 1);
  EXPECT_FLOAT_EQ(got.length, 12.0f);
  // The caliper went to 3.175 mm and back, so it is compared with a float tolerance.
  EXPECT_FLOAT_EQ(got.caliper, 0.125f);
  EXPECT_EQ(got.customerId, 42);
  // The date was stored as a date and formatted again without padding; month and day have two
  // digits here, so the text is unchanged.
  EXPECT_STREQ(got.revDate, "2009-12-14");
  int32_t database_id = 0;
  ASSERT_EQ(DB_GetDatabaseID(&database_id), 0);
  // The design filler leaves databaseId alone, so the reader must have set it.
  EXPECT_EQ(got.databaseId, database_id);

  // The user field in the length unit reads back in inches.
  const Lists written = lists_of(name, res, latest);
  EXPECT_EQ(written.user_fields, (std::vector<std::string>{"1=2.000000", "2=blue"}));
  EXPECT_EQ(written.styles, (std::vector<std::string>{"TRAY:Tray"}));
  EXPECT_EQ(written.print_items, (std::vector<std::string>{"1:Red", "2:Green"}));
  EXPECT_EQ(written.thumbnail, picture);

  // Copied to a new design with its lists; the original stays.
  DB_CopyMoveDesingProject(name, res, latest, 1, "Flow Copy", res, 1);
  EXPECT_EQ(read_inches("Flow Copy", res, 1, &found).length, got.length);
  EXPECT_EQ(found, 1);
  EXPECT_TRUE(lists_of("Flow Copy", res, 1) == written);
  // Finding the original again is what tells action 1, a copy, from the move below.
  read_inches(name, res, latest, &found);
  EXPECT_EQ(found, 1);

  // Moved: the key changes, the lists go along.
  DB_CopyMoveDesingProject("Flow Copy", res, 1, 2, "Flow Moved", res, 4);
  read_inches("Flow Copy", res, 1, &found);
  // After action 2 the source key is gone. The copy is what moves, so the first design is not
  // touched.
  EXPECT_EQ(found, 0);
  EXPECT_FLOAT_EQ(read_inches("Flow Moved", res, 4, &found).width, 8.0f);
  EXPECT_EQ(found, 1);
  // Compared with the lists read at the start, so they have come through both the copy and the
  // move.
  EXPECT_TRUE(lists_of("Flow Moved", res, 4) == written);
}

TEST_P(DesignFlow, ARehydrationWalkHandsEachWaitingBlobOutOnce) {
  HeldLogin login;
  ASSERT_NE(login.handle, nullptr);
  // Three documents: clearing a blob's mark clears it for its whole document.
  for (const char* blob_name : {"a.bin", "b.bin", "c.bin"}) {
    BlobDBEnt b;
    DB_InitBlobEnt(&b);
    // No resource is set, and the reads at the end ask for resource 0 with the same revision and
    // type.
    DT_SET(b.docName, std::string("Flow ") + blob_name);
    b.revNum = 3;
    b.docType = 1;
    b.rehydratePending = 1;
    DT_SET(b.blobName, blob_name);
    ASSERT_EQ(DB_SaveBlob(nullptr, login.handle, &b, 1), 0);
  }
  bool flag = false;
  int32_t number = 0;
  IDispatch* cursor = nullptr;
  BlobDBEnt blob;
  DB_InitBlobEnt(&blob);
  std::vector<std::string> handed;
  // The result is the number of waiting blobs and the first is already in the record, so it is
  // collected before the loop asks for the next.
  if (DB_RehydrateFirstBlob(login.handle, &flag, &number, &cursor, &blob) > 0) {
    handed.emplace_back(blob.blobName);
    // Going on while either value is set ends the loop just when the result is 0 and the flag
    // false, as the end of the rows reports.
    while (DB_RehydrateCurrentBlob(login.handle, &flag, 0, &cursor, &blob) != 0 || flag) {
      handed.emplace_back(blob.blobName);
      // Bounds the walk: a blob handed out twice would fail here instead of looping on.
      ASSERT_LE(handed.size(), 3u);
    }
  }
  ASSERT_NE(cursor, nullptr);
  // The cursor is handed out even when no blob waits, so its release stands outside the branch
  // above.
  cursor->Release();
  std::sort(handed.begin(), handed.end());
  EXPECT_EQ(handed, (std::vector<std::string>{"a.bin", "b.bin", "c.bin"}));
  for (const char* blob_name : {"a.bin", "b.bin", "c.bin"}) {
    BlobDBEnt left;
    DB_InitBlobEnt(&left);
    ASSERT_EQ(DB_GetBlob(login.handle, (std::string("Flow ") + blob_name).c_str(), 0, 3, 1, &left), 1);
    // Each blob is still stored, once, with its mark cleared: the walk updates the rows and
    // deletes none.
    EXPECT_EQ(left.rehydratePending, 0);
  }
}

ZURAV_INSTANTIATE_STORES(DesignFlow);

}  // namespace
}  // namespace zurav::documents::test
