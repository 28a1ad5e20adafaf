// The characteristic tree: keys and levels assigned by the control,
// inserts and deletes with dependants answering the rows they touched.
#include "config/config_test_support.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

using HierStyleTest = ConfigTest;

TEST_P(HierStyleTest, InsertAssignsKeysAndLevelsAndAnswersTheNewNode) {
  const std::vector<CharRow> top = add_char("", "RSC");
  ASSERT_EQ(top.size(), 1u);
  // A key grows by one segment of eight characters per level: 8 for a root, 16 for its child.
  EXPECT_EQ(top[0].key.size(), 8u);
  EXPECT_NE(top[0].key, "ignored");
  EXPECT_EQ(top[0].parent, "");
  EXPECT_EQ(top[0].level, 0);
  EXPECT_EQ(top[0].code, "RSC");
  EXPECT_EQ(top[0].description, "RSC style");
  const CharRow child = add_char(top[0].key, "FEFCO").at(0);
  // The child's key must begin with its parent's, since delete_node finds a branch by comparing
  // that prefix.
  EXPECT_EQ(child.key.substr(0, 8), top[0].key);
  EXPECT_EQ(child.key.size(), 16u);
  EXPECT_EQ(child.parent, top[0].key);
  EXPECT_EQ(child.level, 1);
  const CharRow grandchild = add_char(child.key, "0201").at(0);
  EXPECT_EQ(grandchild.level, 2);
  const CharRow second = add_char("", "TRAY").at(0);
  // Key order puts a node before everything below it, and the whole first branch before the second
  // root, so TRAY comes after the grandchild.
  EXPECT_EQ(char_tree(), (std::vector<CharRow>{top[0], child, grandchild, second}));
}

TEST_P(HierStyleTest, AnInsertUnderAMissingParentIsRefused) {
  Obj h = hier_style();
  // A key with no blanks passes check_blanks, so the refusal comes from the parent lookup inside
  // the transaction.
  h.set(hs::ParentKey.id, Text("0000FFFF"));
  h.set(hs::Code.id, Text("X"));
  run(h, kHierStyleIds, hs::kInsertWithDependants, status::kFailure);
  EXPECT_EQ(h.call_text(hs::ErrorText.id), "no characteristic with Key \"0000FFFF\" to hold the node");
  // The blank check comes before the lookup, so the same missing key with a leading blank gets the
  // message about blanks instead.
  h.set(hs::ParentKey.id, Text(" 0000FFFF"));
  run(h, kHierStyleIds, hs::kInsertWithDependants, status::kFailure);
  EXPECT_EQ(h.call_text(hs::ErrorText.id), "ParentKey must not begin or end with a blank");
  EXPECT_TRUE(char_tree().empty());
}

TEST_P(HierStyleTest, DeleteWithDependantsRemovesTheBranchAndAnswersItsRows) {
  // The tree is A with A1 and A2 below it, A1X below A1, and B as a root of its own.
  const CharRow a = add_char("", "A").at(0);
  const CharRow a1 = add_char(a.key, "A1").at(0);
  const CharRow a1x = add_char(a1.key, "A1X").at(0);
  const CharRow a2 = add_char(a.key, "A2").at(0);
  const CharRow b = add_char("", "B").at(0);

  // delete_node reads A1 and A1X, two rows, and counts 2 - 1 = 1 node held, hence the singular in
  // the message. Nothing may be deleted, as the next step expects both rows.
  Obj alone = hier_style();
  alone.set(hs::Key.id, Text(a1.key));
  run(alone, kHierStyleIds, 3, status::kFailure);
  EXPECT_NE(alone.call_text(hs::ErrorText.id).find("holds 1 node"), std::string::npos);

  Obj h = hier_style();
  h.set(hs::Key.id, Text(a1.key));
  run(h, kHierStyleIds, hs::kDeleteWithDependants);
  // The deleted rows are read before the DELETE and answered parents first. A2 shares only A's
  // segment with A1, so it stays.
  EXPECT_EQ(char_rows(h), (std::vector<CharRow>{a1, a1x}));
  EXPECT_EQ(char_tree(), (std::vector<CharRow>{a, a2, b}));
  // The whole branch has gone, so a repeated delete finds no row and is refused.
  run(h, kHierStyleIds, hs::kDeleteWithDependants, status::kNoRow);

  // A2 holds no node, so the plain delete is accepted.
  Obj leaf = hier_style();
  leaf.set(hs::Key.id, Text(a2.key));
  run(leaf, kHierStyleIds, 3);
  EXPECT_EQ(char_tree(), (std::vector<CharRow>{a, b}));
}

TEST_P(HierStyleTest, AFailedDeleteOfABranchDeletesNothing) {
  const CharRow a = add_char("", "A").at(0);
  const CharRow a1 = add_char(a.key, "A1").at(0);
  // The name is the one delete_node passes to step_on for its DELETE. It is set up after both
  // inserts, so the nodes are there to be kept.
  testing::fail_statement("zv_characteristic", "disk full", true);
  Obj h = hier_style();
  h.set(hs::Key.id, Text(a.key));
  run(h, kHierStyleIds, hs::kDeleteWithDependants, status::kStoreFailure);
  // The injected failure is lifted before the tree is read back, so it can't disturb the check.
  testing::clear();
  EXPECT_EQ(char_tree(), (std::vector<CharRow>{a, a1}));
}

TEST_P(HierStyleTest, ALookupFindsByKeyOrByCodeAndAnUpdateChangesTheTexts) {
  const CharRow a = add_char("", "A").at(0);
  const CharRow a1 = add_char(a.key, "A1").at(0);
  Obj h = hier_style();
  // With SelectMode 1 and no Key put, the lookup goes by Code.
  h.set(hs::SelectMode.id, I2(1));
  h.set(hs::Code.id, Text("A1"));
  run(h, kHierStyleIds, 4);
  EXPECT_EQ(char_of(h), a1);
  Obj none = hier_style();
  none.set(hs::SelectMode.id, I2(1));
  none.set(hs::Code.id, Text("NONE"));
  run(none, kHierStyleIds, 4, status::kNoRow);

  Obj u = hier_style();
  u.set(hs::Key.id, Text(a1.key));
  u.set(hs::ParentKey.id, Text(""));  // a node does not move
  u.set(hs::Code.id, Text("A1-NEW"));
  u.set(hs::Description.id, Text("renamed"));
  run(u, kHierStyleIds, 2);
  Obj by_key = hier_style();
  by_key.set(hs::SelectMode.id, I2(1));
  by_key.set(hs::Key.id, Text(a1.key));
  run(by_key, kHierStyleIds, 4);
  // The empty ParentKey put above has no effect: the UPDATE writes only the code and the
  // description, so parent and level 1 are as they were.
  EXPECT_EQ(char_of(by_key), (CharRow{a1.key, a.key, 1, "A1-NEW", "renamed"}));
  // The object is used again with a key that isn't stored; the UPDATE then changes no rows, which
  // is answered as kNoRow.
  u.set(hs::Key.id, Text("FFFFFFFF"));
  run(u, kHierStyleIds, 2, status::kNoRow);
}

ZURAV_INSTANTIATE_STORES(HierStyleTest);

}  // namespace
}  // namespace zurav::control::test
