// The record functions of boards, flutes, mediums, folders and the board
// hierarchy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "zurav/catalogue.h"

namespace {

// Text longer than the field is cut to capacity - 1 characters. strncpy writes no terminator in
// that case, hence the explicit one.
void set(char* field, std::size_t capacity, const char* text) {
  std::strncpy(field, text, capacity - 1);
  field[capacity - 1] = '\0';
}
// The field must be a real char array: for a pointer, sizeof would give the size of the pointer
// and cut the text short.
#define SET(field, text) set(field, sizeof field, text)

// A board with a distinct value in every field; `seed` makes two different.
BoardDBEnt sample_board(int seed) {
  // Initialising first clears the record, so text fields hold zeros behind their short contents.
  // The kinds set below, such as 11 and 21 for seed 1, are deliberately not those of a real board,
  // so a copy that reset them would be noticed.
  BoardDBEnt b;
  DB_InitBoardEnt(&b);
  const std::string s = std::to_string(seed);
  SET(b.node.key, ("K" + s).c_str());
  SET(b.node.parentKey, ("P" + s).c_str());
  b.node.level = seed + 1;
  b.node.nodeKind = 10 + seed;
  b.entityKind = 20 + seed;
  b.id = 100 + seed;
  b.workspace = seed;
  SET(b.code, ("C" + s).c_str());
  SET(b.description, ("Desc " + s).c_str());
  SET(b.flute, ("F" + s).c_str());
  SET(b.testCode, ("T" + s).c_str());
  // The step is added before each assignment: seed 1 starts at 2.5 and gives cal 3.5, testVal 4.5
  // and so on up to basisCost 9.5. Seed 2 gives values one higher, well beyond the compare
  // tolerance.
  float f = 1.5f + seed;
  for (float* v : {&b.cal, &b.testVal, &b.il, &b.og, &b.crrv, &b.basisWeight, &b.basisCost}) {
    *v = (f += 1.0f);
  }
  for (int i = 0; i < 6; ++i) {
    BoardLinerSlot& l = b.liners[i];
    // The factor 10 keeps the seeds' ranges apart: seed 1 gives 210 to 215 and seed 2 gives 220 to
    // 225.
    l.paperId = 200 + 10 * seed + i;
    SET(l.code, ("LC" + s).c_str());
    SET(l.description, ("LD" + s).c_str());
    l.cal = 0.25f * (i + 1) + seed;
    l.colour = 300 + seed + i;
  }
  for (int i = 0; i < 4; ++i) {
    BoardMediumSlot& m = b.mediums[i];
    m.mediumId = 400 + 10 * seed + i;
    // Here the ranges of two seeds overlap, 501 to 504 for seed 1 and 502 to 505 for seed 2. That
    // is enough, because slots are compared index by index and differ by 1 there.
    m.paperId = 500 + seed + i;
    m.fluteId = 600 + seed + i;
    SET(m.code, ("MC" + s).c_str());
    SET(m.description, ("MD" + s).c_str());
    m.cal = 0.5f * (i + 1) + seed;
    m.colour = 700 + seed + i;
    SET(m.fluteCode, ("FC" + s).c_str());
    m.fluteHeight = 3.5f + seed + i;
    m.flutePitch = 7.5f + seed + i;
  }
  b.transparency = 0.25f + seed;
  // Raised before each use, so the six colours are 811 to 816 for seed 1 and 821 to 826 for seed
  // 2, with no value repeated within a board.
  int32_t colour = 800 + 10 * seed;
  for (int32_t* c : {&b.outClrDiffuse, &b.outClrSpecular, &b.outClrAmbient, &b.inClrDiffuse,
                     &b.inClrSpecular, &b.inClrAmbient}) {
    *c = ++colour;
  }
  SET(b.outTexImage, ("out" + s + ".png").c_str());
  b.outTexHeight = 12.5f + seed;
  b.outTexWidth = 13 + seed;
  SET(b.inTexImage, ("in" + s + ".png").c_str());
  b.inTexHeight = 14.5f + seed;
  b.inTexWidth = 15 + seed;
  SET(b.fluteTexImage, ("flute" + s + ".png").c_str());
  b.fluteTexWidth = 16 + seed;
  b.fluteTexOpt = 17 + seed;
  b.weightPerArea = 180.25 + seed;
  b.costPerArea = 0.75 + seed;
  return b;
}

// Floats are compared exactly, without the tolerance of DB_CompareBoardEnt, because a copied or
// untouched slot must hold the very same value.
bool same_liner(const BoardLinerSlot& a, const BoardLinerSlot& b) {
  return a.paperId == b.paperId && std::strcmp(a.code, b.code) == 0 &&
         std::strcmp(a.description, b.description) == 0 && a.cal == b.cal &&
         a.colour == b.colour;
}

// As with the liners, equality is exact, so the checks on copying and conversion notice even a
// rounding change in a medium slot.
bool same_medium(const BoardMediumSlot& a, const BoardMediumSlot& b) {
  return a.mediumId == b.mediumId && a.paperId == b.paperId && a.fluteId == b.fluteId &&
         std::strcmp(a.code, b.code) == 0 && std::strcmp(a.description, b.description) == 0 &&
         a.cal == b.cal && a.colour == b.colour && std::strcmp(a.fluteCode, b.fluteCode) == 0 &&
         a.fluteHeight == b.fluteHeight && a.flutePitch == b.flutePitch;
}

// Whether the fields of one copy group are equal in both boards.
bool same_group(const BoardDBEnt& a, const BoardDBEnt& b, int group) {
  // Each case mirrors the entries one group has in the copy tables of the record functions. A
  // field added to a table needs adding here too, or the copy test will not notice when it is
  // missed.
  switch (group) {
    case BOARD_COPY_BASIC:
      return a.id == b.id && a.workspace == b.workspace && std::strcmp(a.code, b.code) == 0 &&
             std::strcmp(a.description, b.description) == 0 &&
             std::strcmp(a.flute, b.flute) == 0 && std::strcmp(a.testCode, b.testCode) == 0 &&
             a.cal == b.cal && a.testVal == b.testVal && a.il == b.il && a.og == b.og &&
             a.crrv == b.crrv && a.basisWeight == b.basisWeight && a.basisCost == b.basisCost;
    case BOARD_COPY_APPEARANCE:
      return a.transparency == b.transparency && a.outClrDiffuse == b.outClrDiffuse &&
             a.outClrSpecular == b.outClrSpecular && a.outClrAmbient == b.outClrAmbient &&
             a.inClrDiffuse == b.inClrDiffuse && a.inClrSpecular == b.inClrSpecular &&
             a.inClrAmbient == b.inClrAmbient && std::strcmp(a.outTexImage, b.outTexImage) == 0 &&
             a.outTexHeight == b.outTexHeight && a.outTexWidth == b.outTexWidth &&
             std::strcmp(a.inTexImage, b.inTexImage) == 0 && a.inTexHeight == b.inTexHeight &&
             a.inTexWidth == b.inTexWidth &&
             std::strcmp(a.fluteTexImage, b.fluteTexImage) == 0 &&
             a.fluteTexWidth == b.fluteTexWidth && a.fluteTexOpt == b.fluteTexOpt;
    case BOARD_COPY_SLOTS: {
      for (int i = 0; i < 6; ++i) {
        if (!same_liner(a.liners[i], b.liners[i])) return false;
      }
      for (int i = 0; i < 4; ++i) {
        if (!same_medium(a.mediums[i], b.mediums[i])) return false;
      }
      // The two area values belong to the slots group, although they are fields of the board and
      // not of a slot.
      return a.weightPerArea == b.weightPerArea && a.costPerArea == b.costPerArea;
    }
    case BOARD_COPY_HEADER:
      return std::strcmp(a.node.key, b.node.key) == 0 &&
             std::strcmp(a.node.parentKey, b.node.parentKey) == 0 &&
             a.node.level == b.node.level && a.node.nodeKind == b.node.nodeKind;
    case BOARD_COPY_KIND:
      return a.entityKind == b.entityKind;
  }
  // A value that is not exactly one group bit gives false, so a mistaken group fails a test
  // instead of passing it.
  return false;
}

// Together these are the bits of 0x1F. The copy test checks all five after each copy, the selected
// ones for change and the rest for staying put.
constexpr int kGroups[] = {BOARD_COPY_BASIC, BOARD_COPY_APPEARANCE, BOARD_COPY_SLOTS,
                           BOARD_COPY_HEADER, BOARD_COPY_KIND};

// The first board starts full of sample values, which shows that initialising overwrites old
// contents; the second comes straight from the heap.
TEST(BoardRecords, InitialisedAndNewBoardsHoldTheDefaults) {
  BoardDBEnt filled = sample_board(3);
  DB_InitBoardEnt(&filled);
  BoardDBEnt* made = nullptr;
  DB_NewBoardEnt(made);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(filled.fluteTexOpt, -1);
  EXPECT_EQ(made->fluteTexOpt, 1);
  // The one field in which the two boards differ has been checked above. Setting it to -1 lets the
  // loop hold both to the same expectations.
  made->fluteTexOpt = -1;
  for (const BoardDBEnt* b : {&filled, made}) {
    EXPECT_STREQ(b->node.key, "");
    EXPECT_STREQ(b->node.parentKey, "");
    EXPECT_EQ(b->node.level, 0);
    EXPECT_EQ(b->node.nodeKind, BOARD_NODE_BOARD);
    // The literal pins the number itself, so a changed value of the constant would fail here. The
    // flute, medium and folder kinds are pinned as 8, 9 and 7 in the next test.
    EXPECT_EQ(b->entityKind, 6);
    EXPECT_EQ(b->id, 0);
    EXPECT_EQ(b->workspace, 0);
    for (const char* t : {b->code, b->description, b->flute, b->testCode, b->outTexImage,
                          b->inTexImage, b->fluteTexImage}) {
      EXPECT_STREQ(t, "");
    }
    for (float v : {b->cal, b->testVal, b->il, b->og, b->crrv, b->basisWeight, b->basisCost,
                    b->outTexHeight, b->inTexHeight}) {
      EXPECT_EQ(v, 0.0f);
    }
    for (const BoardLinerSlot& l : b->liners) {
      EXPECT_EQ(l.paperId, 0);
      EXPECT_STREQ(l.code, "");
      EXPECT_STREQ(l.description, "");
      EXPECT_EQ(l.cal, 0.0f);
      EXPECT_EQ(l.colour, -1);
    }
    // Medium slots follow the same pattern as liners: zero and empty throughout, apart from a
    // colour of -1.
    for (const BoardMediumSlot& m : b->mediums) {
      EXPECT_EQ(m.mediumId, 0);
      EXPECT_EQ(m.paperId, 0);
      EXPECT_EQ(m.fluteId, 0);
      EXPECT_STREQ(m.code, "");
      EXPECT_STREQ(m.fluteCode, "");
      EXPECT_EQ(m.cal, 0.0f);
      EXPECT_EQ(m.fluteHeight, 0.0f);
      EXPECT_EQ(m.flutePitch, 0.0f);
      EXPECT_EQ(m.colour, -1);
    }
    EXPECT_EQ(b->transparency, -1.0f);
    for (int32_t v : {b->outClrDiffuse, b->outClrSpecular, b->outClrAmbient, b->inClrDiffuse,
                      b->inClrSpecular, b->inClrAmbient, b->outTexWidth, b->inTexWidth,
                      b->fluteTexWidth, b->fluteTexOpt}) {
      EXPECT_EQ(v, -1);
    }
    EXPECT_EQ(b->weightPerArea, 0.0);
    EXPECT_EQ(b->costPerArea, 0.0);
  }
  DB_FreeBoardEnt(made);
}

TEST(BoardRecords, OtherRecordsHoldTheirDefaults) {
  // The fields start nonzero so that clearing them is visible. Only the kind already has the value
  // expected afterwards.
  BoardFluteDBEnt flute{8, 5, "XY", 1.0f, 2.0f, 3.0f};
  DB_InitBoardFluteEnt(&flute);
  EXPECT_EQ(flute.entityKind, 8);
  EXPECT_EQ(flute.id, 0);
  EXPECT_STREQ(flute.code, "");
  EXPECT_EQ(flute.height, 0.0f);
  EXPECT_EQ(flute.pitch, 0.0f);
  EXPECT_EQ(flute.takeUpFactor, 0.0f);

  BoardMediumDBEnt* medium = nullptr;
  DB_NewBoardMediumEnt(medium);
  EXPECT_EQ(medium->entityKind, 9);
  EXPECT_EQ(medium->id + medium->paperId + medium->fluteId, 0);
  DB_FreeBoardMediumEnt(medium);

  BoardFolderDBEnt* folder = nullptr;
  DB_NewBoardFolderEnt(folder);
  EXPECT_EQ(folder->node.nodeKind, BOARD_NODE_FOLDER);
  EXPECT_EQ(folder->node.level, 0);
  EXPECT_STREQ(folder->node.key, "");
  EXPECT_EQ(folder->entityKind, 7);
  EXPECT_EQ(folder->id, 0);
  EXPECT_STREQ(folder->folderName, "");
  DB_FreeBoardFolderEnt(folder);
}

// Each copy changes exactly the groups its parts name; other bits are ignored.
TEST(BoardRecords, CopyTakesExactlyTheSelectedGroups) {
  // Parts are written as numbers, not constants, so the cases also fix which bit stands for which
  // group.
  struct Case {
    const char* name;
    int parts;
  };
  // The value ~0x08 sets all bits but the header's, including many that name no group. With 0x4020
  // no known bit is set, so dest must stay as it was.
  const Case cases[] = {
      {"basic", 0x01},
      {"appearance", 0x02},
      {"slots", 0x04},
      {"header only", 0x08},
      {"kind", 0x10},
      {"whole record", 0x1F},
      {"board data without header and kind", 0x07},
      {"everything but the header", ~0x08},
      {"basic, header and kind", 0x19},
      {"unknown bits only", 0x20 | 0x4000},
      {"nothing", 0},
  };
  const BoardDBEnt src = sample_board(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BoardDBEnt before = sample_board(2);
    BoardDBEnt dest = before;
    // DB_CopyBoardEnt takes its source through a non-const pointer, so it gets a copy and src
    // stays fixed as the reference for all cases.
    BoardDBEnt from = src;
    DB_CopyBoardEnt(&from, &dest, c.parts);
    for (int group : kGroups) {
      SCOPED_TRACE(group);
      // A selected group must equal the source, any other the old destination. For 0x19 the basic
      // fields, header and kind come from seed 1, while appearance and slots keep seed 2.
      EXPECT_TRUE(same_group(dest, (c.parts & group) != 0 ? src : before, group));
    }
  }
}

TEST(BoardRecords, CopyTerminatesATextThatFillsItsField) {
  BoardDBEnt src = sample_board(1);
  // This overwrites the terminator as well, giving a text that fills its field completely. One is
  // made in the board's own fields and one in a slot, since they are copied through different
  // tables.
  std::memset(src.code, 'A', sizeof src.code);
  std::memset(src.liners[2].description, 'B', sizeof src.liners[2].description);
  BoardDBEnt dest;
  DB_InitBoardEnt(&dest);
  DB_CopyBoardEnt(&src, &dest, BOARD_COPY_ALL);
  // The last character gives way to the terminator, so the copy is one shorter than the field.
  EXPECT_EQ(std::string(dest.code), std::string(sizeof dest.code - 1, 'A'));
  EXPECT_EQ(std::string(dest.liners[2].description),
            std::string(sizeof dest.liners[2].description - 1, 'B'));
  EXPECT_STREQ(dest.description, src.description);
}

// Besides null records, copying a board onto itself must be harmless too. The calls need only
// return; the comparison further down shows that none of them changed b.
TEST(BoardRecords, NullRecordsAreIgnored) {
  BoardDBEnt b = sample_board(1);
  DB_InitBoardEnt(nullptr);
  DB_CopyBoardEnt(nullptr, &b, BOARD_COPY_ALL);
  DB_CopyBoardEnt(&b, nullptr, BOARD_COPY_ALL);
  DB_CopyBoardEnt(&b, &b, BOARD_COPY_ALL);
  DB_ConvBoardEntUnits(nullptr, 1);
  DB_ConvBoardFluteEntUnits(nullptr, 0);
  DB_InitBoardFluteEnt(nullptr);
  DB_InitBoardMediumEnt(nullptr);
  DB_InitBoardFolderEnt(nullptr);
  DB_CopyBoardFluteEnt(nullptr, nullptr);
  DB_CopyBoardMediumEnt(nullptr, nullptr);
  DB_CopyBoardFolderEnt(nullptr, nullptr);
  DB_FreeBoardEnt(nullptr);
  DB_FreeBoardFluteEnt(nullptr);
  DB_FreeBoardMediumEnt(nullptr);
  DB_FreeBoardFolderEnt(nullptr);
  // A fresh board from the same seed stands for b as it was before the calls.
  const BoardDBEnt same = sample_board(1);
  for (int group : kGroups) EXPECT_TRUE(same_group(b, same, group)) << group;

  // A null board must leave the requested bits as they are, which is why one variable serves both
  // calls and is checked after them.
  long fields = BOARD_CMP_ID;
  EXPECT_EQ(DB_CompareBoardEnt(nullptr, &b, &fields), 0);
  EXPECT_EQ(DB_CompareBoardEnt(&b, nullptr, &fields), 0);
  EXPECT_EQ(fields, BOARD_CMP_ID);
  EXPECT_EQ(DB_CompareBoardEnt(&b, &b, nullptr), 0);
}

TEST(BoardRecords, CompareReportsTheRequestedFieldsThatDiffer) {
  struct Case {
    // Change edits two equal boards, fields is the request passed in, and differ is what must be
    // left in it afterwards.
    const char* name;
    void (*change)(BoardDBEnt& a, BoardDBEnt& b);
    long fields;
    int result;
    long differ;
  };
  const long bit31 = 1L << 31;
  // The twelve low bits, one for each field the compare table knows. The next bit, 0x1000, serves
  // below as the unknown one.
  const long all_known = 0xFFF;
  const Case cases[] = {
      {"calipers 0.160 and 0.165 are equal", [](BoardDBEnt& a, BoardDBEnt& b) {
         // The gap of about 0.005 lies just under the tolerance of 0.006.
         a.cal = 0.160f;
         b.cal = 0.165f;
       }, BOARD_CMP_CAL, 1, 0},
      {"calipers 0.160 and 0.170 differ", [](BoardDBEnt& a, BoardDBEnt& b) {
         a.cal = 0.160f;
         b.cal = 0.170f;
       }, BOARD_CMP_CAL, 0, BOARD_CMP_CAL},
      {"the tolerance holds both ways", [](BoardDBEnt& a, BoardDBEnt& b) {
         // Here the first value is the larger, in the case before it the smaller, so both signs of
         // the difference are tried.
         a.il = 0.170f;
         b.il = 0.160f;
       }, BOARD_CMP_IL, 0, BOARD_CMP_IL},
      {"a NaN is never equal", [](BoardDBEnt& a, BoardDBEnt& b) {
         // Both boards hold the same NaN, yet their difference is NaN too, and no comparison with
         // the tolerance holds for it.
         a.og = b.og = std::numeric_limits<float>::quiet_NaN();
       }, BOARD_CMP_OG, 0, BOARD_CMP_OG},
      {"bit 31 is cleared first", [](BoardDBEnt&, BoardDBEnt&) {}, bit31 | BOARD_CMP_CODE, 1, 0},
      {"an unknown bit stays", [](BoardDBEnt&, BoardDBEnt&) {}, 0x1000, 0, 0x1000},
      {"codes differing in case and a trailing blank are equal", [](BoardDBEnt& a, BoardDBEnt& b) {
         // The second text has a blank in front as well as behind, so trimming is tested at both
         // ends together with case.
         SET(a.code, "Kraft 125");
         SET(b.code, " kRAFT 125 ");
       }, BOARD_CMP_CODE, 1, 0},
      {"only the differing text stays", [](BoardDBEnt&, BoardDBEnt& b) {
         SET(b.description, "another");
       }, BOARD_CMP_CODE | BOARD_CMP_DESCRIPTION, 0, BOARD_CMP_DESCRIPTION},
      {"ids", [](BoardDBEnt&, BoardDBEnt& b) { b.id += 1; }, BOARD_CMP_ID, 0, BOARD_CMP_ID},
      {"flute and test code", [](BoardDBEnt&, BoardDBEnt& b) {
         // The id is requested too but is equal in both boards, so its bit must disappear while
         // the other two stay.
         SET(b.flute, "BC");
         SET(b.testCode, "ECT");
       }, BOARD_CMP_FLUTE | BOARD_CMP_TEST_CODE | BOARD_CMP_ID, 0,
       BOARD_CMP_FLUTE | BOARD_CMP_TEST_CODE},
      {"the other measured values", [](BoardDBEnt&, BoardDBEnt& b) {
         // A step of 0.01 is above the tolerance, and at these values, between 4.5 and 9.5, float
         // rounding is far too small to bring it below 0.006.
         b.testVal += 0.01f;
         b.crrv += 0.01f;
         b.basisWeight += 0.01f;
         b.basisCost += 0.01f;
       }, all_known, 0,
       BOARD_CMP_TEST_VAL | BOARD_CMP_CRRV | BOARD_CMP_BASIS_WEIGHT | BOARD_CMP_BASIS_COST},
      {"a field not requested may differ", [](BoardDBEnt&, BoardDBEnt& b) { b.cal += 1.0f; },
       all_known & ~BOARD_CMP_CAL, 1, 0},
      {"slots and appearance are not compared", [](BoardDBEnt&, BoardDBEnt& b) {
         // All twelve known bits are requested, and the result is still 1, because no bit exists
         // for these fields.
         b.liners[0].paperId = 1;
         b.transparency = 0.0f;
       }, all_known, 1, 0},
      {"nothing requested", [](BoardDBEnt&, BoardDBEnt& b) { b.id = 0; }, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from two new equal boards, so a change made by one case cannot reach the
    // next.
    BoardDBEnt a = sample_board(1);
    BoardDBEnt b = sample_board(1);
    c.change(a, b);
    long fields = c.fields;
    EXPECT_EQ(DB_CompareBoardEnt(&a, &b, &fields), c.result);
    EXPECT_EQ(fields, c.differ);
  }
}

TEST(BoardRecords, ConversionUsesTheSinglePrecisionFactors) {
  BoardDBEnt b = sample_board(1);
  b.cal = 0.16f;
  // With an input of 1 the converted value is the factor itself, which allows exact comparison.
  // Only the caliper uses a real measurement: 0.16 inch becomes 4.064 mm.
  b.il = b.og = b.crrv = b.outTexHeight = b.inTexHeight = 1.0f;
  b.basisWeight = 1.0f;
  b.basisCost = 1.0f;
  b.weightPerArea = 1.0;
  b.costPerArea = 1.0;
  const BoardDBEnt before = b;

  DB_ConvBoardEntUnits(&b, 1);
  EXPECT_FLOAT_EQ(b.cal, 4.064f);
  for (float v : {b.il, b.og, b.crrv, b.outTexHeight, b.inTexHeight}) EXPECT_EQ(v, 25.4f);
  EXPECT_EQ(b.basisWeight, 4882.4277f);
  EXPECT_EQ(b.basisCost, 10.76391f);
  // Doubles are multiplied by the single-precision factor.
  EXPECT_EQ(b.weightPerArea, static_cast<double>(4882.4277f));
  // The nearest float to 4882.4277 is not the same number as the nearest double. This check would
  // fail if the conversion used a double-precision factor.
  EXPECT_NE(b.weightPerArea, 4882.4277);
  EXPECT_EQ(b.costPerArea, static_cast<double>(10.76391f));
  // Nothing else moves.
  EXPECT_EQ(b.testVal, before.testVal);
  EXPECT_TRUE(same_group(b, before, BOARD_COPY_HEADER));
  // Slots keep their own calipers, flute heights and pitches, even though the board's caliper has
  // just been converted.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(same_liner(b.liners[i], before.liners[i]));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(same_medium(b.mediums[i], before.mediums[i]));
  EXPECT_EQ(b.outTexWidth, before.outTexWidth);
  EXPECT_EQ(b.transparency, before.transparency);

  // The way back multiplies by the rounded reciprocal, so the values return to within rounding and
  // are not compared exactly.
  DB_ConvBoardEntUnits(&b, 0);
  EXPECT_NEAR(b.cal, 0.16f, 1e-6f);
  EXPECT_NEAR(b.basisWeight, 1.0f, 1e-6f);
  EXPECT_NEAR(b.weightPerArea, 1.0, 1e-6);

  // Metric to imperial by the single-precision factors.
  BoardDBEnt m;
  DB_InitBoardEnt(&m);
  // Ones again, this time to expose the reciprocals: 1 mm is about 0.03937008 inch.
  m.cal = m.inTexHeight = m.basisWeight = m.basisCost = 1.0f;
  m.weightPerArea = m.costPerArea = 1.0;
  DB_ConvBoardEntUnits(&m, 0);
  EXPECT_EQ(m.cal, 0.03937008f);
  EXPECT_EQ(m.inTexHeight, 0.03937008f);
  EXPECT_EQ(m.basisWeight, 0.00020481614f);
  EXPECT_EQ(m.basisCost, 0.09290304f);
  EXPECT_EQ(m.weightPerArea, static_cast<double>(0.00020481614f));
  EXPECT_EQ(m.costPerArea, static_cast<double>(0.09290304f));
}

// Nothing in the record marks it as metric, so the second call multiplies again, giving about
// 645.16. Callers depend on this to know that keeping track of the units is up to them.
TEST(BoardRecords, ConvertingTwiceConvertsTwice) {
  BoardDBEnt b;
  DB_InitBoardEnt(&b);
  b.cal = 1.0f;
  DB_ConvBoardEntUnits(&b, 1);
  DB_ConvBoardEntUnits(&b, 1);
  EXPECT_FLOAT_EQ(b.cal, 25.4f * 25.4f);
}

TEST(FluteRecords, ConversionUsesTheDoubleFactorsAndKeepsTheTakeUpFactor) {
  BoardFluteDBEnt f;
  DB_InitBoardFluteEnt(&f);
  f.height = 4.0f;
  f.pitch = 8.0f;
  f.takeUpFactor = 1.45f;
  DB_ConvBoardFluteEntUnits(&f, 0);
  // The expected value is computed in double and rounded once, as the conversion does it.
  // Multiplying by a float factor could give a different last digit.
  EXPECT_EQ(f.height, static_cast<float>(4.0 * 0.03937007874015748));
  EXPECT_NEAR(f.height, 0.15748f, 1e-6f);
  EXPECT_EQ(f.pitch, static_cast<float>(8.0 * 0.03937007874015748));
  EXPECT_EQ(f.takeUpFactor, 1.45f);
  DB_ConvBoardFluteEntUnits(&f, 1);
  // The second conversion starts from the stored float, not from the exact quotient, so the
  // expectation needs the inner rounding as well.
  EXPECT_EQ(f.height, static_cast<float>(static_cast<float>(4.0 * 0.03937007874015748) * 25.4));
  EXPECT_NEAR(f.height, 4.0f, 1e-6f);
  EXPECT_EQ(f.takeUpFactor, 1.45f);
}

TEST(FluteRecords, CopiesTakeEveryField) {
  BoardFluteDBEnt src{8, 12, "C", 3.6f, 7.9f, 1.43f};
  BoardFluteDBEnt* dest = nullptr;
  DB_NewBoardFluteEnt(dest);
  // A kind that no flute has shows that the copy takes the source's value and does not set the
  // usual 8 itself. The medium's 42 below serves the same purpose.
  src.entityKind = 99;
  DB_CopyBoardFluteEnt(&src, dest);
  EXPECT_EQ(dest->entityKind, 99);
  EXPECT_EQ(dest->id, 12);
  EXPECT_STREQ(dest->code, "C");
  EXPECT_EQ(dest->height, 3.6f);
  EXPECT_EQ(dest->pitch, 7.9f);
  EXPECT_EQ(dest->takeUpFactor, 1.43f);
  DB_FreeBoardFluteEnt(dest);

  BoardMediumDBEnt m{9, 4, 10, 255};
  BoardMediumDBEnt md;
  DB_InitBoardMediumEnt(&md);
  m.entityKind = 42;
  DB_CopyBoardMediumEnt(&m, &md);
  EXPECT_EQ(md.entityKind, 42);
  EXPECT_EQ(md.id, 4);
  EXPECT_EQ(md.paperId, 10);
  EXPECT_EQ(md.fluteId, 255);

  BoardFolderDBEnt folder;
  DB_InitBoardFolderEnt(&folder);
  SET(folder.node.key, "n1");
  SET(folder.node.parentKey, "root");
  folder.node.level = 2;
  folder.id = 31;
  SET(folder.folderName, "Double wall");
  BoardFolderDBEnt fd;
  // Filling the destination with 0x55 makes leftovers visible: a number that was not written, or a
  // text without its terminator, would fail the checks below.
  std::memset(&fd, 0x55, sizeof fd);
  DB_CopyBoardFolderEnt(&folder, &fd);
  EXPECT_STREQ(fd.node.key, "n1");
  EXPECT_STREQ(fd.node.parentKey, "root");
  EXPECT_EQ(fd.node.level, 2);
  EXPECT_EQ(fd.node.nodeKind, BOARD_NODE_FOLDER);
  EXPECT_EQ(fd.entityKind, 7);
  EXPECT_EQ(fd.id, 31);
  EXPECT_STREQ(fd.folderName, "Double wall");
}

TEST(BoardHierarchyRecords, FreeReleasesBoardsAndFoldersAndEmptiesTheVector) {
  std::vector<HierarchicalDBEnt*> list;
  BoardDBEnt* b1 = nullptr;
  BoardDBEnt* b2 = nullptr;
  BoardFolderDBEnt* f = nullptr;
  DB_NewBoardEnt(b1);
  DB_NewBoardFolderEnt(f);
  DB_NewBoardEnt(b2);
  // The null entry stands between real nodes, so the release must skip it and carry on. Boards and
  // folders are mixed because each is released through its own branch.
  list = {&b1->node, &f->node, nullptr, &b2->node};
  DB_FreeBoardHierarchy(list);  // the leak checker of the sanitizer build sees the rest
  EXPECT_TRUE(list.empty());

  // The three typed list functions share one template, and each must leave its vector empty after
  // releasing what the DB_New functions made.
  std::vector<BoardDBEnt*> boards(3);
  for (BoardDBEnt*& b : boards) DB_NewBoardEnt(b);
  DB_FreeBoardEntList(boards);
  EXPECT_TRUE(boards.empty());
  std::vector<BoardFluteDBEnt*> flutes(2);
  for (BoardFluteDBEnt*& x : flutes) DB_NewBoardFluteEnt(x);
  DB_FreeBoardFluteEntList(flutes);
  EXPECT_TRUE(flutes.empty());
  std::vector<BoardMediumDBEnt*> mediums(2);
  for (BoardMediumDBEnt*& x : mediums) DB_NewBoardMediumEnt(x);
  DB_FreeBoardMediumEntList(mediums);
  EXPECT_TRUE(mediums.empty());
}

TEST(BoardHierarchyRecords, ANodeOfUnknownKindIsReportedAfterEverythingIsReleased) {
  BoardDBEnt* board = nullptr;
  BoardFolderDBEnt* odd = nullptr;
  BoardFolderDBEnt* folder = nullptr;
  DB_NewBoardEnt(board);
  DB_NewBoardFolderEnt(odd);
  DB_NewBoardFolderEnt(folder);
  // The record is really a heap folder whose kind has been changed. It sits in the middle of the
  // list, so the folder after it is reached only if the release goes on past the unknown node.
  odd->node.nodeKind = 3;
  std::vector<HierarchicalDBEnt*> list = {&board->node, &odd->node, &folder->node};
  try {
    DB_FreeBoardHierarchy(list);
    // Without this line the test would pass when nothing is thrown.
    ADD_FAILURE() << "no CDBCException was thrown";
  } catch (const CDBCException& e) {
    EXPECT_STREQ(e.entity, "Board Hierarchy");
    EXPECT_EQ(e.status, 204);
    EXPECT_STREQ(e.context, "DB_FreeBoardHierarchy");
    // Just the part naming the kind is searched for, so the rest of the message can be reworded
    // without breaking the test.
    EXPECT_NE(std::string(e.message).find("unknown kind 3"), std::string::npos) << e.message;
  }
  // The vector must be empty even though the call ended in an exception, since its pointers no
  // longer lead to live records.
  EXPECT_TRUE(list.empty());
}

}  // namespace
