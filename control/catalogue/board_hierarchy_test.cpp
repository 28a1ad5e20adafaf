// The board hierarchy: keys and levels the control assigns, the tree in
// order with the joined board and folder data, moves with the nodes below,
// refused moves and deletes that leave the tree as it was.
#include <algorithm>
#include <set>

#include "catalogue/catalogue_test_support.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

// A tree of two folders (one inside the other) and three boards:
//   Top / B1
//   Top / Inner / B2
//   B3
class HierarchyTest : public CatalogueTest {
 protected:
  // Boards and folders are stored first, because a node can only name a stored one. Each parent's
  // node is added before its children, which need the key it was given. Inner goes in before B1,
  // and the order test relies on that.
  void make_tree() {
    b1_ = add_board("B1");
    b2_ = add_board("B2");
    b3_ = add_board("B3");
    top_id_ = add_folder("Top");
    inner_id_ = add_folder("Inner");
    top_ = add_node(0, top_id_, "");
    inner_ = add_node(0, inner_id_, top_.key);
    n1_ = add_node(b1_, 0, top_.key);
    n2_ = add_node(b2_, 0, inner_.key);
    n3_ = add_node(b3_, 0, "");
  }
  // Execute(action) on a node named by key and ids; the status, with the ErrorText in error_.
  int32_t node_action(int16_t action, const std::string& key, int32_t board_id, int32_t folder_id,
                      const std::string& parent = "", NodeRow* answered = nullptr) {
    // Uses a new object for each call, so no key, id or open result of an earlier call can affect
    // the next.
    Obj n = hierarchy();
    n.set(bh::BoardId.id, I4(board_id));
    n.set(bh::FolderId.id, I4(folder_id));
    n.set(bh::ParentKey.id, Text(parent));
    n.set(bh::Key.id, Text(key));
    const int32_t s = n.number(kHierarchyIds.execute, {I2(action)});
    error_ = n.call_text(kHierarchyIds.error_text);
    // The caller's row is filled only on success; after a refusal it keeps its earlier values.
    if (answered != nullptr && s == 0) *answered = node_of(n);
    return s;
  }
  // Every (key, parent, level) triple names a tree: keys unique, each
  // parent listed before its children, a child one level below its parent.
  static void expect_well_formed(const std::vector<NodeRow>& nodes) {
    // One pass is enough: in tree order a parent comes before its children, so its key must be in
    // the set by the time a child is reached.
    std::set<std::string> seen;
    for (const NodeRow& n : nodes) {
      EXPECT_TRUE(seen.insert(n.key).second) << "key " << n.key << " twice";
      if (n.parent.empty()) {
        EXPECT_EQ(n.level, 0) << n.key;
        // A segment is 8 characters wide, so a root key is one segment and a child's key is its
        // parent's plus one more.
        EXPECT_EQ(n.key.size(), 8u) << n.key;
        continue;
      }
      EXPECT_TRUE(seen.count(n.parent)) << "the parent of " << n.key << " comes first";
      EXPECT_EQ(n.key.compare(0, n.parent.size(), n.parent), 0) << n.key;
      EXPECT_EQ(n.key.size(), n.parent.size() + 8) << n.key;
      auto parent = std::find_if(nodes.begin(), nodes.end(),
                                 [&](const NodeRow& p) { return p.key == n.parent; });
      // A missing parent has been reported above already; the test here only keeps the end
      // iterator from being read.
      if (parent != nodes.end()) {
        EXPECT_EQ(n.level, parent->level + 1) << n.key;
      }
    }
  }

  int32_t b1_ = 0, b2_ = 0, b3_ = 0, top_id_ = 0, inner_id_ = 0;
  NodeRow top_, inner_, n1_, n2_, n3_;
  std::string error_;
};

TEST_P(HierarchyTest, InsertAssignsKeysAndLevelsAndAnswersTheStoredNode) {
  make_tree();
  EXPECT_EQ(top_.parent, "");
  EXPECT_EQ(top_.level, 0);
  EXPECT_EQ(top_.folder, top_id_);
  EXPECT_EQ(top_.board, 0);
  EXPECT_EQ(top_.folder_name, "Top");
  EXPECT_EQ(inner_.parent, top_.key);
  EXPECT_EQ(inner_.level, 1);
  EXPECT_EQ(n2_.parent, inner_.key);
  EXPECT_EQ(n2_.level, 2);
  EXPECT_EQ(n2_.board, b2_);
  EXPECT_EQ(n2_.folder, 0);
  EXPECT_EQ(n2_.code, "B2");
  EXPECT_EQ(n2_.description, "B2 board");

  const std::vector<NodeRow> nodes = tree();
  ASSERT_EQ(nodes.size(), 5u);
  expect_well_formed(nodes);
  std::vector<std::string> keys;
  for (const NodeRow& n : nodes) keys.push_back(n.key);
  // B2 comes before B1 although its node was added later: Inner was inserted before B1, and all
  // that Inner holds follows it directly.
  EXPECT_EQ(keys, (std::vector<std::string>{top_.key, inner_.key, n2_.key, n1_.key, n3_.key}))
      << "tree order: each folder followed by what it holds, siblings as inserted";
}

TEST_P(HierarchyTest, BoardAndFolderDataAreReadFromTheirRows) {
  make_tree();
  Obj b = board();
  b.set(bd::Id.id, I4(b2_));
  // Selects the board before changing it, so the update in action 2 starts from the stored values
  // with only the code replaced.
  run(b, kBoardIds, 4);
  b.set(bd::Code.id, Text("B2-NEW"));
  run(b, kBoardIds, 2);
  Obj f = folder();
  f.set(bf::Id.id, I4(inner_id_));
  f.set(bf::Name.id, Text("Renamed"));
  run(f, kFolderIds, 2);
  NodeRow read;
  // Named by key alone. The new code shows that a node keeps no copy of the board's texts and
  // reads them through the join.
  ASSERT_EQ(node_action(4, n2_.key, 0, 0, "", &read), 0) << error_;
  EXPECT_EQ(read.code, "B2-NEW");
  ASSERT_EQ(node_action(4, inner_.key, 0, 0, "", &read), 0) << error_;
  EXPECT_EQ(read.folder_name, "Renamed");
}

TEST_P(HierarchyTest, InsertRefusesWhatIsNotOneStoredBoardOrFolderUnderAFolder) {
  make_tree();
  // A stored board without a node, so that the cases using it can fail only for the reason they
  // name.
  const int32_t free_board = add_board("FREE");
  // The parent that is not stored is made of a real key and one more full segment: it has the
  // right shape, but no node has it.
  const struct {
    const char* what;
    int32_t board, folder;
    std::string parent;
    const char* text;
  } cases[] = {
      {"both ids", free_board, top_id_, "", "not both and not neither"},
      {"neither id", 0, 0, "", "not both and not neither"},
      {"a board that is not stored", free_board + 100, 0, "", "is stored"},
      {"a board with a node already", b1_, 0, "", "has a node in the hierarchy already"},
      {"a parent that is not stored", free_board, 0, top_.key + "FFFFFFFF", "to hold the node"},
      {"a board as parent", free_board, 0, n1_.key, "only a folder holds nodes"},
      {"a parent key with a blank", free_board, 0, top_.key + " ", "must not begin or end"},
  };
  for (const auto& c : cases) {
    // The key is put empty because an insert assigns it.
    EXPECT_EQ(node_action(1, "", c.board, c.folder, c.parent), status::kFailure) << c.what;
    EXPECT_NE(error_.find(c.text), std::string::npos) << c.what << ": " << error_;
  }
  EXPECT_EQ(tree().size(), 5u) << "nothing was added";
}

TEST_P(HierarchyTest, MovingAFolderMovesWhatItHolds) {
  make_tree();
  const int32_t side_id = add_folder("Side");
  // Side lies at the root like Top, so moving Inner between them leaves its level at 1 and B2's at
  // 2; only the keys and parents change.
  const NodeRow side = add_node(0, side_id, "");

  // Inner (with B2) from Top into Side: given by its key and id, as the
  // library writes a folder node, then the new parent.
  NodeRow moved;
  ASSERT_EQ(node_action(6, inner_.key, 0, inner_id_, side.key, &moved), 0) << error_;
  EXPECT_EQ(moved.parent, side.key);
  EXPECT_EQ(moved.level, 1);
  // The last segment stays the same across the move, and only what stands before it is new.
  EXPECT_EQ(moved.key, side.key + inner_.key.substr(inner_.key.size() - 8));
  EXPECT_EQ(moved.folder_name, "Inner");

  std::vector<NodeRow> nodes = tree();
  expect_well_formed(nodes);
  // Refers to the list by reference, so after it is read again below the same lambda searches the
  // new tree. The board asked for must be in the list, since the iterator is read unchecked.
  auto find_board = [&](int32_t id) {
    return *std::find_if(nodes.begin(), nodes.end(),
                         [&](const NodeRow& n) { return n.board == id; });
  };
  EXPECT_EQ(find_board(b2_).parent, moved.key);
  EXPECT_EQ(find_board(b2_).level, 2);
  EXPECT_EQ(find_board(b1_).parent, top_.key) << "a sibling stays";

  // Back to the root, by its id alone (the key the caller holds is old).
  ASSERT_EQ(node_action(6, inner_.key, 0, inner_id_, "", &moved), 0) << error_;
  // The key passed was Inner's before the first move and no longer names a node, so the FolderId
  // found it.
  EXPECT_EQ(moved.parent, "");
  EXPECT_EQ(moved.level, 0);
  EXPECT_EQ(moved.key.size(), 8u);
  nodes = tree();
  expect_well_formed(nodes);
  // Inner went from level 1 to 0, and B2 below it went from 2 to 1 by the same difference.
  EXPECT_EQ(find_board(b2_).level, 1);

  // A board into a folder.
  ASSERT_EQ(node_action(6, "", b3_, 0, top_.key, &moved), 0) << error_;
  EXPECT_EQ(moved.parent, top_.key);
  EXPECT_EQ(moved.level, 1);
  EXPECT_EQ(moved.code, "B3");
  expect_well_formed(tree());
}

TEST_P(HierarchyTest, RefusedMovesChangeNothing) {
  make_tree();
  const std::vector<NodeRow> before = tree();
  // Only the node that is not stored gives kNoRow; a bad parent, a contradiction between key and
  // id, or no name at all gives kFailure. The last three cases put a valid parent, so the refusal
  // can only come from naming the node.
  const struct {
    const char* what;
    std::string key;
    int32_t board, folder;
    std::string parent;
    int32_t status;
    const char* text;
  } cases[] = {
      {"a folder into itself", top_.key, 0, top_id_, top_.key, status::kFailure, "into itself"},
      {"a folder below itself", top_.key, 0, top_id_, inner_.key, status::kFailure, "into itself"},
      {"under a board", n3_.key, b3_, 0, n1_.key, status::kFailure, "only a folder holds nodes"},
      {"under a parent that is not stored", n3_.key, 0, 0, "00000000FFFFFFFF", status::kFailure,
       "to hold the node"},
      {"a node that is not stored", "FFFFFFFF", 0, 0, top_.key, status::kNoRow, "no node"},
      {"a key naming another board's node", n3_.key, b1_, 0, top_.key, status::kFailure,
       "is not the node of board"},
      {"no node named", "", 0, 0, top_.key, status::kFailure, "name the node"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(node_action(6, c.key, c.board, c.folder, c.parent), c.status) << c.what;
    EXPECT_NE(error_.find(c.text), std::string::npos) << c.what << ": " << error_;
  }
  const std::vector<NodeRow> after = tree();
  ASSERT_EQ(after.size(), before.size());
  // Compares key, parent and level, which are the columns a move writes.
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].key, before[i].key);
    EXPECT_EQ(after[i].parent, before[i].parent);
    EXPECT_EQ(after[i].level, before[i].level);
  }
}

TEST_P(HierarchyTest, AFolderThatHoldsNodesIsNotDeleted) {
  make_tree();
  // Through its node, and through the folder itself.
  EXPECT_EQ(node_action(3, inner_.key, 0, inner_id_), status::kFailure);
  // Inner holds only B2's node, so this also covers the singular wording.
  EXPECT_NE(error_.find("still holds 1 node"), std::string::npos) << error_;
  Obj f = folder();
  f.set(bf::Id.id, I4(top_id_));
  run(f, kFolderIds, 3, status::kFailure);
  // Top holds Inner and B1 directly. B2 lies below Inner and is not counted, because the count
  // goes by the direct parent.
  EXPECT_NE(f.call_text(kFolderIds.error_text).find("still holds 2 nodes"), std::string::npos);
  EXPECT_EQ(tree().size(), 5u);
  // A new object reads the folder back, which shows that the refusal came before the folder's row
  // was deleted.
  Obj read = folder();
  read.set(bf::Id.id, I4(top_id_));
  run(read, kFolderIds, 4);
  EXPECT_EQ(read.get_text(bf::Name.id), "Top");

  // Emptied, it goes: B2's node by its board id (empty key), then Inner's
  // node, then the folder Inner itself; Top's folder takes its node along.
  EXPECT_EQ(node_action(3, "", b2_, 0), 0) << error_;
  // Nothing has moved in this test, so the key from make_tree still names Inner's node.
  EXPECT_EQ(node_action(3, inner_.key, 0, inner_id_), 0) << error_;
  f.number(kFolderIds.reset);
  f.set(bf::Id.id, I4(inner_id_));
  // Inner has no node any more, so the count in the folder's own delete finds nothing and the row
  // can go.
  run(f, kFolderIds, 3);
  // B1 is the last node under Top; Top can be deleted only after it.
  EXPECT_EQ(node_action(3, n1_.key, b1_, 0), 0) << error_;
  f.number(kFolderIds.reset);
  f.set(bf::Id.id, I4(top_id_));
  run(f, kFolderIds, 3);
  const std::vector<NodeRow> nodes = tree();
  // Top's node was not deleted by a call of its own. That only B3 is left shows that deleting the
  // folder removed it.
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].board, b3_);
  // The key is gone and no id is put to fall back on, so the status is kNoRow.
  EXPECT_EQ(node_action(3, n1_.key, 0, 0), status::kNoRow);
}

TEST_P(HierarchyTest, AMoveThatFailsHalfWayMovesNothing) {
  make_tree();
  const std::vector<NodeRow> before = tree();
  // The nodes below Top are rewritten, then the store fails.
  testing::fail_statement("zv_board_node", "planned failure after the rewrite", true);
  // The failure is already planned here, yet the call succeeds, because move_node returns before
  // its first UPDATE when the new key equals the old one.
  EXPECT_EQ(node_action(6, top_.key, 0, top_id_, ""), 0)
      << "a move to where it is changes nothing and runs no rewrite";
  // The plan is cleared before Side is added, so that it cannot hit the set-up of the second half.
  testing::clear();
  const int32_t side_id = add_folder("Side");
  const NodeRow side = add_node(0, side_id, "");
  // Side is part of the tree now, so this list, not the first one, is what the failed move must
  // leave behind.
  const std::vector<NodeRow> with_side = tree();
  testing::fail_statement("zv_board_node", "planned failure after the rewrite", true);
  // Top has Inner, B1 and B2 below it, so this move does have nodes to rewrite before its own row.
  EXPECT_EQ(node_action(6, top_.key, 0, top_id_, side.key), status::kStoreFailure);
  EXPECT_NE(error_.find("planned failure after the rewrite"), std::string::npos) << error_;
  testing::clear();
  const std::vector<NodeRow> after = tree();
  ASSERT_EQ(after.size(), with_side.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].key, with_side[i].key);
    EXPECT_EQ(after[i].parent, with_side[i].parent);
    EXPECT_EQ(after[i].level, with_side[i].level);
  }
  EXPECT_EQ(before.size() + 1, after.size());
}

// 31 segments of 8 characters make 248; a 32nd would make 256, more than the property holds.
TEST_P(HierarchyTest, KeysFitTheirPropertySoTheTreeIsAtMost31LevelsDeep) {
  std::string parent;
  NodeRow deepest;
  // Levels 0 to 30, each folder inside the one before, so the last parent is the deepest key
  // allowed.
  for (int level = 0; level < 31; ++level) {
    deepest = add_node(0, add_folder("level " + std::to_string(level)), parent);
    ASSERT_EQ(deepest.level, level);
    parent = deepest.key;
  }
  EXPECT_EQ(deepest.key.size(), 248u);
  const int32_t board_id = add_board("DEEP");
  // The board would need a key of 248 + 8 = 256 characters.
  EXPECT_EQ(node_action(1, "", board_id, 0, deepest.key), status::kFailure);
  EXPECT_NE(error_.find("too deep"), std::string::npos) << error_;
  // A folder holding a board cannot move below the deepest folder either.
  const NodeRow folder_node = add_node(0, add_folder("holder"), "");
  // Gives the holder a child, so that the part to be moved is two levels deep.
  add_node(board_id, 0, folder_node.key);
  // The chain was inserted before the holder and each of its folders has one child, so in tree
  // order a chain node's index is its level. This one has a key of 30 segments, or 240 characters.
  const NodeRow second_deepest = tree()[29];
  ASSERT_EQ(second_deepest.level, 29);
  // The holder's own key would fit with 248 characters; it is the board below it, at 256, that
  // makes the move fail.
  EXPECT_EQ(node_action(6, folder_node.key, 0, folder_node.folder, second_deepest.key),
            status::kFailure);
  EXPECT_NE(error_.find("too deep"), std::string::npos) << error_;
  NodeRow moved;
  // One level higher both fit: the parent's key has 232 characters, the holder's 240 and the
  // board's 248.
  EXPECT_EQ(node_action(6, folder_node.key, 0, folder_node.folder, tree()[28].key, &moved), 0)
      << error_;
  EXPECT_EQ(moved.level, 29);
}

TEST_P(HierarchyTest, NodesAreNotUpdatedInPlace) {
  make_tree();
  // Key and id agree and the node is stored, so the refusal comes from the action alone.
  EXPECT_EQ(node_action(2, n1_.key, b1_, 0, ""), status::kFailure);
  EXPECT_NE(error_.find("Execute(6)"), std::string::npos) << error_;
}

// The TEST_P cases above run only for the parameters instantiated here.
ZURAV_INSTANTIATE_STORES(HierarchyTest);

}  // namespace
}  // namespace zurav::control::test
