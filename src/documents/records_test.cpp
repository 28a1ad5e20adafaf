// The record functions of the documents. Records are released by the family
// they came from; the sanitizer build reports a record released by the wrong
// one, and every record a test leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/record_test_util.h"
#include "zurav/documents.h"

namespace {

using zurav::frame::test::scribble;

// True when every byte of the record in [from, to) is zero.
bool zero_bytes(const void* rec, std::size_t from, std::size_t to) {
  // Reading through unsigned char is allowed for an object of any type and takes in padding bytes
  // too, which the Init functions clear because they set the whole record with memset. The range
  // is half open, so callers pass 0 and sizeof to cover a whole record, and an empty range counts
  // as zero.
  const auto* p = static_cast<const unsigned char*>(rec);
  for (std::size_t i = from; i < to; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

// One family's Init, run over scribbled memory; the record must come out
// as zero bytes (numbers 0, texts empty, links null) but for `check`.
struct InitCase {
  // Becomes the last part of the test's name through the generator below, so GoogleTest needs it
  // unique within the table and made of letters, digits or underscores only.
  const char* name;
  // Type-erased, so that records of unrelated types fit into one table; true means that the check
  // held.
  std::function<bool()> run;
};

// T is deduced from the Init function's parameter, so a table row names just the function. Nothing
// runs while the table is built; the record is created and checked when the test body calls the
// closure.
template <typename T>
std::function<bool()> init_gives_zero(void (*init)(T*)) {
  return [init] {
    T rec;
    // The memory must be dirty before Init runs: on a record that happened to be zero already, a
    // field Init skipped would go unnoticed.
    scribble(&rec);
    init(&rec);
    return zero_bytes(&rec, 0, sizeof rec);
  };
}

// Blobs have no row here, because their Init leaves revNum at -1 and the whole-record zero check
// would fail; they get a test of their own below.
const InitCase kInitCases[] = {
    {"Design", init_gives_zero(DB_InitDesignEnt)},
    {"Layout", init_gives_zero(DB_InitLayoutEnt)},
    {"EmbDesign", init_gives_zero(DB_InitEmbDesignEnt)},
    {"Revision", init_gives_zero(DB_InitRevisionEnt)},
    {"DesignKey", init_gives_zero(DB_InitDesignKeyEnt)},
    {"PrintItem", init_gives_zero(DB_InitPrintItemEnt)},
    {"DesignKeyPrintItem", init_gives_zero(DB_InitDesignKeyPrintItemEnt)},
    {"DesignStyle", init_gives_zero(DB_InitDesignStyleEnt)},
    {"DesignStyleTree", init_gives_zero(DB_InitDesignStyleTreeEnt)},
    {"Machine", init_gives_zero(DB_InitMachineEnt)},
};

class RecordInit : public testing::TestWithParam<InitCase> {};

// Runs once per row of kInitCases. A failure reports only false, so the family is read from the
// test's name.
TEST_P(RecordInit, LeavesNumbersZeroTextsEmptyAndLinksNull) { EXPECT_TRUE(GetParam().run()); }

INSTANTIATE_TEST_SUITE_P(Families, RecordInit, testing::ValuesIn(kInitCases),
                         [](const testing::TestParamInfo<InitCase>& info) {
                           return std::string(info.param.name);
                         });

// The fields are checked one by one, since revNum is set to -1 after the record is zeroed and its
// bytes are therefore not zero.
TEST(DocumentRecords, BlobInitGivesRevisionMinusOneAndTheRestZero) {
  BlobDBEnt blob;
  scribble(&blob);
  DB_InitBlobEnt(&blob);
  EXPECT_EQ(blob.revNum, -1);
  EXPECT_EQ(blob.resourceId, 0);
  EXPECT_STREQ(blob.docName, "");
  EXPECT_EQ(blob.docType, 0);
  EXPECT_EQ(blob.saveDate, 0.0);
  EXPECT_EQ(blob.blobType, 0);
  EXPECT_EQ(blob.rehydratePending, 0);
  EXPECT_STREQ(blob.blobName, "");
}

// A record made by `make`, checked to be zero bytes, released by `release`
// (the sanitizer build reports a release by the wrong family).
template <typename T>
void expect_new_zero(void (*make)(T**), void (*release)(T*)) {
  T* made = nullptr;
  make(&made);
  // ASSERT_NE leaves only this helper, not the calling test, which goes on with its next family;
  // it also requires the helper to return void.
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(zero_bytes(made, 0, sizeof *made));
  release(made);
}
// Overload for the object families, whose New functions take a reference to the pointer instead of
// its address. The type of `make` picks the overload, so calls for both kinds look the same.
template <typename T>
void expect_new_zero(void (*make)(T*&), void (*release)(T*)) {
  T* made = nullptr;
  make(made);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(zero_bytes(made, 0, sizeof *made));
  release(made);
}

TEST(DocumentRecords, NewRecordsComeInitialisedFromTheirOwnFamily) {
  // Raw blocks, released by their list free.
  expect_new_zero(DB_NewDesignEnt, DB_FreeDesignEntList);
  expect_new_zero(DB_NewLayoutEnt, DB_FreeLayoutEntList);
  expect_new_zero(DB_NewPrintItemEnt, DB_FreePrintItemEntList);
  expect_new_zero(DB_NewDesignKeyPrintItemEnt, DB_FreeDesignKeyPrintItemEntList);
  expect_new_zero(DB_NewDesignStyleEnt, DB_FreeDesignStyleEntList);
  // A lone root has no first child, so the tree free skips its loop and releases just this node.
  expect_new_zero(DB_NewDesignStyleTreeEnt, DB_FreeDesignStyleTree);
  expect_new_zero(DB_NewMachineEnt, DB_FreeMachineEntList);
  // Objects, released one by one.
  expect_new_zero(DB_NewEmbDesignEnt, DB_FreeEmbDesignEnt);
  expect_new_zero(DB_NewDesignKeyEnt, DB_FreeDesignKeyEnt);

  // A new blob carries revNum -1, so it can't pass through expect_new_zero.
  BlobDBEnt* blob = nullptr;
  DB_NewBlobEnt(blob);
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->revNum, -1);
  DB_FreeBlobEnt(blob);
}

// Puts a new raw record made by `make` in front of the list at `head`.
template <typename T>
void push_new(T*& head, void (*make)(T**)) {
  // T needs a `next` member, which is why tree nodes are not built with this. The list comes out
  // in reverse order of creation, and the first node pushed ends it, as it takes over the null
  // head the caller starts with.
  T* made = nullptr;
  make(&made);
  made->next = head;
  head = made;
}

TEST(DocumentRecords, LinkedListFreesReleaseEveryNode) {
  // Three nodes each; the sanitizer build reports any node left behind.
  DesignDBEnt* designs = nullptr;
  LayoutDBEnt* layouts = nullptr;
  PrintItemDBEnt* items = nullptr;
  DesignKeyPrintItemDBEnt* keyItems = nullptr;
  DesignStyleDBEnt* styles = nullptr;
  MachineDBEnt* machines = nullptr;
  for (int i = 0; i < 3; ++i) {
    push_new(designs, DB_NewDesignEnt);
    push_new(layouts, DB_NewLayoutEnt);
    push_new(items, DB_NewPrintItemEnt);
    push_new(keyItems, DB_NewDesignKeyPrintItemEnt);
    push_new(styles, DB_NewDesignStyleEnt);
    push_new(machines, DB_NewMachineEnt);
  }
  DB_FreeDesignEntList(designs);
  DB_FreeLayoutEntList(layouts);
  DB_FreePrintItemEntList(items);
  DB_FreeDesignKeyPrintItemEntList(keyItems);
  DB_FreeDesignStyleEntList(styles);
  DB_FreeMachineEntList(machines);
}

// The vectors start with three null slots, and each New function writes its record straight into
// the slot it gets by reference. Emptiness is checked afterwards because pointers left in the
// vector would refer to released records.
TEST(DocumentRecords, VectorFreesReleaseEveryRecordAndEmptyTheVector) {
  std::vector<EmbDesignDBEnt*> embs(3);
  std::vector<DesignKeyDBEnt*> keys(3);
  std::vector<BlobDBEnt*> blobs(3);
  for (int i = 0; i < 3; ++i) {
    DB_NewEmbDesignEnt(embs[i]);
    DB_NewDesignKeyEnt(keys[i]);
    DB_NewBlobEnt(blobs[i]);
  }
  DB_FreeEmbDesignEntList(embs);
  DB_FreeDesignKeyEntList(keys);
  DB_FreeBlobEntList(blobs);
  EXPECT_TRUE(embs.empty());
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(blobs.empty());
}

// Makes a node whose links are null, so a test sets just the links it wants; `value` only tells
// nodes apart.
DesignStyleTreeDBEnt* tree_node(int32_t value) {
  DesignStyleTreeDBEnt* node = nullptr;
  DB_NewDesignStyleTreeEnt(&node);
  node->value = value;
  return node;
}

TEST(DocumentRecords, StyleTreeFreeReleasesTheSubtreeButNotTheRootsSiblings) {
  //  root ── a ── b ── c          (root's sibling: s, which stays the caller's)
  //          │    └─ b1 ── b2
  //          │         └─ b11
  //          └─ a1
  DesignStyleTreeDBEnt* root = tree_node(0);
  DesignStyleTreeDBEnt* a = tree_node(1);
  DesignStyleTreeDBEnt* b = tree_node(2);
  DesignStyleTreeDBEnt* c = tree_node(3);
  DesignStyleTreeDBEnt* a1 = tree_node(11);
  DesignStyleTreeDBEnt* b1 = tree_node(21);
  DesignStyleTreeDBEnt* b2 = tree_node(22);
  DesignStyleTreeDBEnt* b11 = tree_node(211);
  DesignStyleTreeDBEnt* s = tree_node(99);
  root->firstChild = a;
  root->nextSibling = s;
  a->nextSibling = b;
  b->nextSibling = c;
  a->firstChild = a1;
  b->firstChild = b1;
  b1->nextSibling = b2;
  b1->firstChild = b11;
  // The walk starts at root's first child and never reads root's own sibling link. Rotating
  // children above their parents releases the nodes in the order a1, a, b11, b1, b2, b, c and
  // finally root.
  DB_FreeDesignStyleTree(root);
  EXPECT_EQ(s->value, 99);  // still allocated: the sanitizer build would report a use after free
  // s is now a root itself and must be released separately, as the call above did not reach it.
  DB_FreeDesignStyleTree(s);
  DB_FreeDesignStyleTree(nullptr);
}

// Builds 400000 nodes: a chain of 200000 including the root, then 200000 children under the
// deepest one. A release that recursed per child or per sibling would need a stack frame for each,
// so both shapes are tried in one tree.
TEST(DocumentRecords, StyleTreeFreeCopesWithADeepTreeAndALongLevel) {
  constexpr int kDepth = 200000;
  DesignStyleTreeDBEnt* root = tree_node(0);
  DesignStyleTreeDBEnt* node = root;
  for (int i = 1; i < kDepth; ++i) {  // a chain of first children
    node->firstChild = tree_node(i);
    node = node->firstChild;
  }
  for (int i = 0; i < kDepth; ++i) {  // a long level at the bottom
    DesignStyleTreeDBEnt* sibling = tree_node(i);
    // Inserting in front keeps each step constant; appending would walk the growing level every
    // time.
    sibling->nextSibling = node->firstChild;
    node->firstChild = sibling;
  }
  DB_FreeDesignStyleTree(root);
}

// Init comes first so that anything not set here, including the bytes behind each text, is defined
// before the record is returned by value.
DesignKeyDBEnt sample_key(const char* name, int32_t resourceId, int32_t revNum) {
  DesignKeyDBEnt key;
  DB_InitDesignKeyEnt(&key);
  SET(key.designName, name);
  key.resourceId = resourceId;
  SET(key.resourceDir, "/srv/designs");
  SET(key.resourceName, "Designs");
  key.revNum = revNum;
  return key;
}

TEST(DocumentRecords, DesignKeyCopyTakesEveryFieldAndCutsAnUnterminatedText) {
  DesignKeyDBEnt src = sample_key("carton", 4, 2);
  std::memset(src.resourceName, 'x', sizeof src.resourceName);  // no terminator
  DesignKeyDBEnt dst;
  // DB_CopyDesignKeyEnt does not zero its destination, so a field missing from its table would
  // keep the scribbled bytes and fail below.
  scribble(&dst);
  DB_CopyDesignKeyEnt(&src, &dst);
  EXPECT_STREQ(dst.designName, "carton");
  EXPECT_EQ(dst.resourceId, 4);
  EXPECT_STREQ(dst.resourceDir, "/srv/designs");
  // The last byte of the field gives way to the terminator: a field of 8 bytes would keep 7
  // characters.
  EXPECT_EQ(std::string(dst.resourceName), std::string(sizeof dst.resourceName - 1, 'x'));
  EXPECT_EQ(dst.revNum, 2);
}

TEST(DocumentRecords, DesignKeyListCopyReplacesTheVectorWithNewCopiesInOrder) {
  DesignKeyDBEnt a = sample_key("a", 1, 0);
  DesignKeyDBEnt b = sample_key("b", 2, 1);
  // The source vector only borrows two stack records, so it must not go to the list free.
  std::vector<DesignKeyDBEnt*> src{&a, &b};
  DesignKeyDBEnt* held = nullptr;
  DB_NewDesignKeyEnt(held);
  std::vector<DesignKeyDBEnt*> dst{held};
  DB_CopyDesignKeyEntList(src, dst);
  ASSERT_EQ(dst.size(), 2u);
  EXPECT_NE(dst[0], &a);
  EXPECT_STREQ(dst[0]->designName, "a");
  EXPECT_STREQ(dst[1]->designName, "b");
  EXPECT_EQ(dst[1]->revNum, 1);
  // The record the vector held is no longer in it and still the caller's.
  EXPECT_EQ(held->revNum, 0);
  // The copy swaps the new vector in and drops the old pointers without deleting them, so whoever
  // filled dst has to keep hold of its records.
  DB_FreeDesignKeyEnt(held);

  // A vector copied onto itself receives copies of its own records.
  std::vector<DesignKeyDBEnt*> originals = dst;
  // `originals` holds the old pointers, which the swap is about to remove from dst. Afterwards
  // there are two separate sets of records, and both have to be released.
  DB_CopyDesignKeyEntList(dst, dst);
  ASSERT_EQ(dst.size(), 2u);
  EXPECT_NE(dst[0], originals[0]);
  EXPECT_STREQ(dst[1]->designName, "b");
  DB_FreeDesignKeyEntList(originals);
  DB_FreeDesignKeyEntList(dst);
}

TEST(DocumentRecords, PrintItemCopyLeavesTheDestinationsLink) {
  PrintItemDBEnt src;
  DB_InitPrintItemEnt(&src);
  src.printItemId = 7;
  src.mainDesign = -3;
  SET(src.name, "blue");
  PrintItemDBEnt other;
  src.next = &other;
  PrintItemDBEnt dst;
  DB_InitPrintItemEnt(&dst);
  PrintItemDBEnt dstNext;
  dst.next = &dstNext;
  DB_CopyPrintItemEnt(&src, &dst);
  EXPECT_EQ(dst.printItemId, 7);
  EXPECT_EQ(dst.mainDesign, -3);
  EXPECT_STREQ(dst.name, "blue");
  // The print item table leaves out `next` and the copy does not zero dst, so the link survives.
  // The design-key print item and style copies differ: they zero the destination first.
  EXPECT_EQ(dst.next, &dstNext);
}

// The item number is ten times numberUp, so 4 gives 40, and tests can check that both values came
// from the same record. The two layout values differ, so an exchange of them would show. The
// caller releases the result with the list free.
DesignKeyPrintItemDBEnt* new_key_item(const char* design, int32_t numberUp) {
  DesignKeyPrintItemDBEnt* item = nullptr;
  DB_NewDesignKeyPrintItemEnt(&item);
  item->designKey = sample_key(design, 3, 1);
  item->printItem.printItemId = numberUp * 10;
  item->printItem.mainDesign = 1;
  SET(item->printItem.name, "red");
  item->layoutValue1 = -5;
  item->numberUp = numberUp;
  item->layoutValue2 = 6;
  return item;
}

TEST(DocumentRecords, DesignKeyPrintItemCopyTakesKeyItemAndNumbersAndClearsTheLinks) {
  DesignKeyPrintItemDBEnt* src = new_key_item("tray", 4);
  DesignKeyPrintItemDBEnt stray;
  // Only the address of `stray` matters: it gives both links a value that the copy must not carry
  // over.
  src->next = &stray;
  src->printItem.next = &stray.printItem;
  DesignKeyPrintItemDBEnt dst;
  scribble(&dst);
  DB_CopyDesignKeyPrintItemEnt(src, &dst);
  EXPECT_STREQ(dst.designKey.designName, "tray");
  EXPECT_STREQ(dst.designKey.resourceDir, "/srv/designs");
  EXPECT_EQ(dst.designKey.revNum, 1);
  EXPECT_EQ(dst.printItem.printItemId, 40);
  EXPECT_STREQ(dst.printItem.name, "red");
  EXPECT_EQ(dst.printItem.next, nullptr);
  EXPECT_EQ(dst.layoutValue1, -5);
  EXPECT_EQ(dst.numberUp, 4);
  EXPECT_EQ(dst.layoutValue2, 6);
  EXPECT_EQ(dst.next, nullptr);

  // Onto itself: the values stay, the links are cleared.
  DB_CopyDesignKeyPrintItemEnt(src, src);
  EXPECT_EQ(src->numberUp, 4);
  EXPECT_STREQ(src->designKey.designName, "tray");
  // The link has to be null before the release below, since the list free would otherwise go on to
  // `stray`, which is on the stack.
  EXPECT_EQ(src->next, nullptr);
  DB_FreeDesignKeyPrintItemEntList(src);
}

TEST(DocumentRecords, DesignKeyPrintItemListCopyBuildsANewListInOrder) {
  DesignKeyPrintItemDBEnt* src = new_key_item("a", 1);
  src->next = new_key_item("b", 2);
  src->next->next = new_key_item("c", 3);
  DesignKeyPrintItemDBEnt caller;
  DesignKeyPrintItemDBEnt* head = &caller;  // overwritten, not freed
  // The function sets the head to null before it copies and never reads the old value, so a
  // pointer to a stack record does no harm here.
  DB_CopyDesignKeyPrintItemEntList(src, &head);
  std::vector<std::string> names;
  for (DesignKeyPrintItemDBEnt* n = head; n != nullptr; n = n->next) {
    EXPECT_NE(n, src);
    names.push_back(n->designKey.designName);
    EXPECT_EQ(n->printItem.printItemId, n->numberUp * 10);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  DB_FreeDesignKeyPrintItemEntList(head);

  // A null source is an empty list and yields a null head. The old head was just released, which
  // is fine because it is overwritten unread.
  DB_CopyDesignKeyPrintItemEntList(nullptr, &head);
  EXPECT_EQ(head, nullptr);
  DB_FreeDesignKeyPrintItemEntList(src);
}

TEST(DocumentRecords, DesignStyleCopyTakesBothTextsAndClearsTheLink) {
  DesignStyleDBEnt src;
  DB_InitDesignStyleEnt(&src);
  SET(src.description, "Tuck end");
  SET(src.code, "TE-01");
  // A link to itself is enough to show that the copy clears `next` instead of taking it over.
  src.next = &src;
  DesignStyleDBEnt dst;
  scribble(&dst);
  DB_CopyDesignStyleEnt(&src, &dst);
  EXPECT_STREQ(dst.description, "Tuck end");
  EXPECT_STREQ(dst.code, "TE-01");
  EXPECT_EQ(dst.next, nullptr);
}

struct MachineCase {
  const char* name;
  const char* short1;
  const char* long1;
  const char* short2;
  const char* long2;
  // The expected return value, 1 for equal and 0 for different.
  int equal;
};

class MachineCompare : public testing::TestWithParam<MachineCase> {};

TEST_P(MachineCompare, ComparesTrimmedTextsWithoutRegardToCase) {
  const MachineCase& c = GetParam();
  MachineDBEnt a;
  MachineDBEnt b;
  DB_InitMachineEnt(&a);
  DB_InitMachineEnt(&b);
  a.machineId = 1;
  b.machineId = 2;  // takes no part
  SET(a.shortDesc, c.short1);
  SET(a.longDesc, c.long1);
  SET(b.shortDesc, c.short2);
  SET(b.longDesc, c.long2);
  EXPECT_EQ(DB_CompareMachineEnt(&a, &b), c.equal);
  // Swapping the arguments must not change the answer.
  EXPECT_EQ(DB_CompareMachineEnt(&b, &a), c.equal);
}

// Blanks, tabs and line ends count only inside a text: " p1" equals "P1", but "P 1" does not. Both
// descriptions must match, so one differing text is enough for 0. The umlaut row needs case
// folding beyond A to Z, and the last row trims two blanks down to an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, MachineCompare,
    testing::Values(MachineCase{"Same", "P1", "Press one", "P1", "Press one", 1},
                    MachineCase{"LeadingBlankAndCase", " p1", "press ONE", "P1", " Press one ", 1},
                    MachineCase{"TabsAndNewlines", "\tP1\n", "Press one", "P1", "Press one\r\n", 1},
                    MachineCase{"NonAsciiCase", "Müller", "Stanze", "MÜLLER", "stanze", 1},
                    MachineCase{"ShortDiffers", "P1", "Press one", "P2", "Press one", 0},
                    MachineCase{"LongDiffers", "P1", "Press one", "P1", "Press two", 0},
                    MachineCase{"InnerBlankCounts", "P 1", "Press one", "P1", "Press one", 0},
                    MachineCase{"BothEmpty", "", "", "  ", "", 1}),
    [](const testing::TestParamInfo<MachineCase>& info) { return std::string(info.param.name); });

TEST(DocumentRecords, MachineCompareReadsNoFurtherThanAnUnterminatedField) {
  MachineDBEnt a;
  MachineDBEnt b;
  DB_InitMachineEnt(&a);
  DB_InitMachineEnt(&b);
  std::memset(a.shortDesc, 'M', sizeof a.shortDesc);
  std::memset(b.shortDesc, 'm', sizeof b.shortDesc);
  // Both fields are full with no terminator, so each text ends at the field's size; they have
  // equal length and differ only in case.
  EXPECT_EQ(DB_CompareMachineEnt(&a, &b), 1);
  // b is now one character shorter than a, whose last byte still counts as text. Here comparing
  // differs from copying, which would give that byte up for a terminator.
  b.shortDesc[sizeof b.shortDesc - 1] = '\0';
  EXPECT_EQ(DB_CompareMachineEnt(&a, &b), 0);
}

TEST(DocumentRecords, NullRecordsAreIgnored) {
  DB_InitDesignEnt(nullptr);
  DB_InitLayoutEnt(nullptr);
  DB_InitEmbDesignEnt(nullptr);
  DB_InitRevisionEnt(nullptr);
  DB_InitDesignKeyEnt(nullptr);
  DB_InitPrintItemEnt(nullptr);
  DB_InitDesignKeyPrintItemEnt(nullptr);
  DB_InitDesignStyleEnt(nullptr);
  DB_InitDesignStyleTreeEnt(nullptr);
  DB_InitMachineEnt(nullptr);
  DB_InitBlobEnt(nullptr);
  // With no place to store the result, the raw New functions return before allocating, so there is
  // nothing to release afterwards.
  DB_NewDesignEnt(nullptr);
  DB_NewLayoutEnt(nullptr);
  DB_NewPrintItemEnt(nullptr);
  DB_NewDesignKeyPrintItemEnt(nullptr);
  DB_NewDesignStyleEnt(nullptr);
  DB_NewDesignStyleTreeEnt(nullptr);
  DB_NewMachineEnt(nullptr);
  // A null head is simply an empty list, so callers need not check before releasing.
  DB_FreeDesignEntList(nullptr);
  DB_FreeLayoutEntList(nullptr);
  DB_FreePrintItemEntList(nullptr);
  DB_FreeDesignKeyPrintItemEntList(nullptr);
  DB_FreeDesignStyleEntList(nullptr);
  DB_FreeMachineEntList(nullptr);
  DB_FreeEmbDesignEnt(nullptr);
  DB_FreeDesignKeyEnt(nullptr);
  DB_FreeBlobEnt(nullptr);
  std::vector<BlobDBEnt*> none;
  DB_FreeBlobEntList(none);
  EXPECT_TRUE(none.empty());
  DesignKeyDBEnt key = sample_key("k", 1, 1);
  DB_CopyDesignKeyEnt(nullptr, &key);
  DB_CopyDesignKeyEnt(&key, nullptr);
  // A record copied onto itself is left alone, because the function returns before any field is
  // touched.
  DB_CopyDesignKeyEnt(&key, &key);
  EXPECT_STREQ(key.designName, "k");
  DB_CopyPrintItemEnt(nullptr, nullptr);
  DB_CopyDesignKeyPrintItemEnt(nullptr, nullptr);
  DB_CopyDesignKeyPrintItemEntList(nullptr, nullptr);
  DB_CopyDesignStyleEnt(nullptr, nullptr);
  MachineDBEnt machine;
  DB_InitMachineEnt(&machine);
  // A null on either side compares as different, never as an error.
  EXPECT_EQ(DB_CompareMachineEnt(&machine, nullptr), 0);
  EXPECT_EQ(DB_CompareMachineEnt(nullptr, &machine), 0);
}

}  // namespace
