// The main control's document exports against the control: highest
// revisions, layouts and placed designs with their units and parties,
// deletions, autonumber files, and their failures by the fault plan.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "documents/document_test_util.h"
#include "frame/module.h"

namespace zurav::frame::test {
namespace {

namespace mc = contract::main_control;
const char* const kMain = mc::kClass.clsid;

constexpr const char* kSheet = "Sheet 7";
constexpr int32_t kResource = 3;

LayoutDBEnt layout_record(const char* name, int32_t revision) {
  LayoutDBEnt l;
  DB_InitLayoutEnt(&l);
  DT_SET(l.name, name);
  l.resourceId = kResource;
  l.revNum = revision;
  return l;
}

// Stores a layout revision (Info2 creates it).
void store_layout(const char* name, int32_t revision) {
  LayoutDBEnt l = layout_record(name, revision);
  ASSERT_EQ(DB_SetLayoutEntity(1, 0, &l), 0);
}

int32_t highest_design(const char* name, int32_t resource) {
  int32_t rev = -7;
  EXPECT_EQ(DB_GetHighestDesignRev(name, resource, &rev), 0);
  return rev;
}

int32_t highest_layout(const char* name) {
  int32_t rev = -7;
  EXPECT_EQ(DB_GetHighestLayoutRev(name, kResource, &rev), 0);
  return rev;
}

// A placed design with every field the exports move.
DesignDBEnt placed_design() {
  DesignDBEnt d;
  DB_InitDesignEnt(&d);
  DT_SET(d.name, "Lid");
  DT_SET(d.path, "/jobs/lid.dsn");
  d.resourceId = 4;
  d.revNum = 6;
  d.databaseId = 77;
  DT_SET(d.description, "Tray lid");
  DT_SET(d.author, "Ann");
  DT_SET(d.shortDesc1, "s1");
  DT_SET(d.shortDesc2, "s2");
  DT_SET(d.shortDesc3, "s3");
  DT_SET(d.revDescription, "second cut");
  DT_SET(d.revDate, "2009-3-7");
  DT_SET(d.saveDate, "2010-12-31");
  d.length = 10;
  d.width = 5;
  d.depth = 2.5f;
  d.caliper = 0.125f;
  d.blankLength = 300;
  d.grainDir = 0;
  d.ownerId = 11;
  d.ownerPubId = 7;
  d.customerId = 12;
  d.customerPubId = 7;
  d.designerId = 13;
  d.designerPubId = 8;
  d.salespersonId = 14;
  d.salespersonPubId = 8;
  d.boardId = 21;
  return d;
}

class MainControlDocuments : public DocumentTest {};

TEST_P(MainControlDocuments, HighestRevisionsAreFoundByNameAndResource) {
  for (int16_t rev : {1, 3, 2}) store_design({"Box", 1, rev});
  store_design({"Box", 2, 9});
  store_design({"Boxes", 1, 12});
  EXPECT_EQ(highest_design("Box", 1), 3);
  EXPECT_EQ(highest_design("BOX", 1), 3) << "names compare without regard to case";
  EXPECT_EQ(highest_design("Box", 2), 9);
  EXPECT_EQ(highest_design("Crate", 1), 0) << "a name without revisions";

  store_layout(kSheet, 1);
  store_layout(kSheet, 4);
  EXPECT_EQ(highest_layout(kSheet), 4);
  EXPECT_EQ(highest_layout("Other"), 0);
}

TEST_P(MainControlDocuments, AFailingRevisionReaderAnswersItsStatus) {
  store_design({"Box", 1, 2});
  store_design({"Box", 1, 5});
  control_testing::fail_method(kMain, mc::GetDesignRevision.id, 1, "");
  control_testing::fail_method(kMain, mc::GetDesignRevision.id, 5, "store failed");
  int32_t rev = -1;
  EXPECT_EQ(DB_GetHighestDesignRev("Box", 1, &rev), 5);
  control_testing::clear();
  control_testing::fail_method(kMain, mc::OpenQuery.id, 4, "no query");
  EXPECT_EQ(DB_GetHighestDesignRev("Box", 1, &rev), 4);
  EXPECT_EQ(rev, 0);
}

TEST_P(MainControlDocuments, ALayoutInInchesIsConvertedInTheCallersRecord) {
  LayoutDBEnt l = layout_record(kSheet, 1);
  l.sheetWidth = 10;
  l.sheetLength = 20;
  ASSERT_EQ(DB_SetLayoutEntity(0, 0, &l), 0);
  EXPECT_EQ(l.sheetWidth, 10 * 25.4f);
  EXPECT_EQ(l.sheetWidth, 254.0f);
  EXPECT_EQ(l.sheetLength, 508.0f);
  EXPECT_EQ(highest_layout(kSheet), 1);
}

TEST_P(MainControlDocuments, TheOrderFlagWritesThePartiesFirst) {
  // The parties alone change a stored layout only, so a new layout written
  // parties first is refused by the first write and the second is not made.
  LayoutDBEnt l = layout_record(kSheet, 2);
  EXPECT_EQ(DB_SetLayoutEntity(1, 1, &l), 11);
  EXPECT_EQ(highest_layout(kSheet), 0);
  EXPECT_EQ(DB_SetLayoutEntity(1, 0, &l), 0);
  EXPECT_EQ(DB_SetLayoutEntity(1, 1, &l), 0) << "a stored layout";
  // A failing first write is the result and the second write is not made.
  control_testing::fail_method(kMain, mc::SetLayoutInfo2.id, 5, "store failed");
  control_testing::fail_method(kMain, mc::SetLayoutParties.id, 0, "", -1);
  EXPECT_EQ(DB_SetLayoutEntity(1, 0, &l), 5);
}

TEST_P(MainControlDocuments, APlacedDesignReadsBackInTheCallersUnits) {
  store_layout(kSheet, 1);
  DesignDBEnt d = placed_design();
  d.salespersonPubId = null_integer_value();
  ASSERT_NE(d.salespersonPubId, 0) << "the control has a null integer value";
  ASSERT_EQ(DB_SetEmbDesignEntity(kSheet, kResource, 1, 1, 0, &d), 0);
  EXPECT_EQ(d.length, 254.0f) << "the caller's record is converted";
  EXPECT_EQ(d.caliper, 0.125f * 25.4f);
  EXPECT_EQ(d.blankLength, 300.0f) << "blank sizes are not converted";

  DesignDBEnt got;
  DB_InitDesignEnt(&got);
  DT_SET(got.reservedText, "kept");
  unsigned char found = 0;
  ASSERT_EQ(DB_GetEmbDesignEntity(kSheet, kResource, 1, 1, 0, &got, &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(got.docKind, DOC_KIND_DESIGN);
  EXPECT_STREQ(got.name, "Lid");
  EXPECT_STREQ(got.path, "/jobs/lid.dsn");
  EXPECT_EQ(got.resourceId, 4);
  EXPECT_EQ(got.revNum, 6);
  EXPECT_EQ(got.databaseId, 77);
  EXPECT_FLOAT_EQ(got.length, 10);
  EXPECT_FLOAT_EQ(got.width, 5);
  EXPECT_FLOAT_EQ(got.depth, 2.5f);
  EXPECT_FLOAT_EQ(got.caliper, 0.125f);
  EXPECT_EQ(got.blankLength, 0.0f) << "blank sizes are not read back";
  EXPECT_EQ(got.grainDir, 2) << "a stored grain direction 0 reads as 2";
  EXPECT_STREQ(got.revDate, "2009-3-7");
  EXPECT_STREQ(got.saveDate, "2010-12-31");
  EXPECT_STREQ(got.description, "Tray lid");
  EXPECT_STREQ(got.author, "Ann");
  EXPECT_STREQ(got.shortDesc3, "s3");
  EXPECT_STREQ(got.revDescription, "second cut");
  EXPECT_EQ(got.ownerPubId, 7);
  EXPECT_EQ(got.ownerId, 11);
  EXPECT_EQ(got.designerPubId, 8);
  EXPECT_EQ(got.salespersonId, 14);
  EXPECT_EQ(got.salespersonPubId, 0) << "the null integer value is stored as 0";
  EXPECT_EQ(got.boardId, 21);
  EXPECT_STREQ(got.reservedText, "kept");

  ASSERT_EQ(DB_GetEmbDesignEntity(kSheet, kResource, 1, 1, 1, &got, &found), 0);
  EXPECT_FLOAT_EQ(got.length, 254) << "metric: as stored";
}

TEST_P(MainControlDocuments, AMissingPlacementIsNotFoundAndLeavesTheRecord) {
  store_layout(kSheet, 1);
  DesignDBEnt d = placed_design();
  ASSERT_EQ(DB_SetEmbDesignEntity(kSheet, kResource, 1, 1, 1, &d), 0);
  DesignDBEnt got;
  std::memset(&got, 0x33, sizeof got);
  const DesignDBEnt before = got;
  unsigned char found = 1;
  EXPECT_EQ(DB_GetEmbDesignEntity(kSheet, kResource, 1, 2, 1, &got, &found), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(std::memcmp(&got, &before, sizeof got), 0);
  EXPECT_EQ(DB_SetEmbDesignEntity("No such sheet", kResource, 1, 1, 1, &d), 11);
}

TEST_P(MainControlDocuments, TheFirstOfSeveralPlacementsEndsTheQuery) {
  store_layout(kSheet, 1);
  for (int32_t include : {1, 2}) {
    DesignDBEnt d = placed_design();
    DT_SET(d.name, include == 1 ? "First" : "Second");
    ASSERT_EQ(DB_SetEmbDesignEntity(kSheet, kResource, 1, include, 1, &d), 0);
  }
  // -1 stands for any include number: two rows, the first is taken.
  for (int round = 0; round < 3; ++round) {
    DesignDBEnt got;
    DB_InitDesignEnt(&got);
    unsigned char found = 0;
    ASSERT_EQ(DB_GetEmbDesignEntity(kSheet, kResource, 1, -1, 1, &got, &found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_STREQ(got.name, "First");
    EXPECT_STREQ(got.description, "Tray lid");
  }
}

TEST_P(MainControlDocuments, PlacedDesignFailuresAreTheirStatus) {
  store_layout(kSheet, 1);
  DesignDBEnt d = placed_design();
  struct Case {
    const char* name;
    DISPID failing;
    int expected;
  };
  const Case writes[] = {{"key", mc::SetEmbDesign.id, 5},
                         {"header", mc::SetEmbDesignInfo.id, 4},
                         {"sizes", mc::SetEmbDesignSizes.id, 5}};
  for (const Case& c : writes) {
    SCOPED_TRACE(c.name);
    control_testing::clear();
    control_testing::fail_method(kMain, c.failing, c.expected, "failed");
    DesignDBEnt copy = d;
    EXPECT_EQ(DB_SetEmbDesignEntity(kSheet, kResource, 1, 1, 1, &copy), c.expected);
  }
  control_testing::clear();
  ASSERT_EQ(DB_SetEmbDesignEntity(kSheet, kResource, 1, 1, 1, &d), 0);
  control_testing::fail_method(kMain, mc::GetEmbDesign.id, 5, "store failed");
  DesignDBEnt got;
  DB_InitDesignEnt(&got);
  unsigned char found = 1;
  EXPECT_EQ(DB_GetEmbDesignEntity(kSheet, kResource, 1, 1, 1, &got, &found), 5);
  EXPECT_EQ(found, 0);
}

TEST_P(MainControlDocuments, DesignDeletionFollowsSoftwareFeatureFive) {
  store_design({"Box", 1, 1});
  store_design({"Box", 1, 2});
  store_design({"Box", 1, 3});
  // The feature query answering "off".
  control_testing::fail_method(kMain, mc::GetSWFeature.id, 0, "", -1);
  EXPECT_EQ(DB_DeleteDesign("Box", 1, 1, 0), 11);
  EXPECT_EQ(highest_design("Box", 1), 3) << "nothing was deleted";
  control_testing::clear();
  EXPECT_EQ(DB_DeleteDesign("Box", 1, 0, 3), 0);
  EXPECT_EQ(highest_design("Box", 1), 2);
  EXPECT_EQ(DB_DeleteDesign("Box", 1, 1, 0), 0) << "every revision";
  EXPECT_EQ(highest_design("Box", 1), 0);
}

TEST_P(MainControlDocuments, LayoutsAreDeletedByRevisionOrWhole) {
  for (int32_t rev : {1, 2, 3}) store_layout(kSheet, rev);
  EXPECT_EQ(DB_DeleteLayout(kSheet, kResource, 0, 3), 0);
  EXPECT_EQ(highest_layout(kSheet), 2);
  EXPECT_EQ(DB_DeleteLayout(kSheet, kResource, 1, 99), 0);
  EXPECT_EQ(highest_layout(kSheet), 0);
}

TEST_P(MainControlDocuments, DeletingThePlacedDesignsAnswersZeroOrFour) {
  store_layout(kSheet, 1);
  DesignDBEnt d = placed_design();
  ASSERT_EQ(DB_SetEmbDesignEntity(kSheet, kResource, 1, 1, 1, &d), 0);
  EXPECT_EQ(DB_DeleteAllDBLayoutDesigns(kSheet, kResource, 1), 0);
  DesignDBEnt got;
  unsigned char found = 1;
  EXPECT_EQ(DB_GetEmbDesignEntity(kSheet, kResource, 1, 1, 1, &got, &found), 0);
  EXPECT_EQ(found, 0);
  control_testing::fail_method(kMain, mc::DeleteAllLayoutDesigns.id, 5, "store failed");
  EXPECT_EQ(DB_DeleteAllDBLayoutDesigns(kSheet, kResource, 1), 4);
  EXPECT_EQ(DB_DeleteAllDBLayoutDesigns("No such sheet", kResource, 1), 4);
}

TEST_P(MainControlDocuments, APlacedDesignsThumbnailIsSaved) {
  store_layout(kSheet, 1);
  DesignDBEnt d = placed_design();
  ASSERT_EQ(DB_SetEmbDesignEntity(kSheet, kResource, 1, 1, 1, &d), 0);
  unsigned char bytes[] = {'B', 'M', 1, 2, 3};
  EXPECT_EQ(DB_SaveEmbDesignThumbnail(kSheet, kResource, 1, 1, 2, sizeof bytes, bytes), 0);
  EXPECT_EQ(bytes[0], 'B') << "the caller's bytes are not changed";
  EXPECT_EQ(DB_SaveEmbDesignThumbnail(kSheet, kResource, 1, 1, 2, 0, nullptr), 0);
  EXPECT_EQ(DB_SaveEmbDesignThumbnail(kSheet, kResource, 1, 9, 2, sizeof bytes, bytes), 11);
}

TEST_P(MainControlDocuments, AutonumberFilesNeedSoftwareFeatureNine) {
  // Feature 9 is off on a new site.
  char file[DB_AUTONUM_FILE_CAPACITY] = "unchanged";
  EXPECT_EQ(DB_GetDBAutoNumFile(kResource, 1, file), 4);
  EXPECT_STREQ(file, "unchanged");
  EXPECT_EQ(DB_CheckAutoNumExistence(kResource, 1), 0);
}

ZURAV_INSTANTIATE_STORES(MainControlDocuments);

}  // namespace
}  // namespace zurav::frame::test
