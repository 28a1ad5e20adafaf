// Board folders and the board hierarchy against each store: the tree with
// its board data, the caches behind it, moves, renames and the refusals.
#include <gtest/gtest.h>

#include "catalogue/catalogue_test_util.h"
#include "contract/classes/board_hierarchy.h"

namespace zurav::catalogue::test {
namespace {

// Adds nothing to the base fixture; the name links the cases below to their instantiation for the
// stores.
class HierarchyOps : public CatalogueTest {};

// Without a parent the initial parent key stays and the folder goes to the top of the tree. A
// parent must have been added before, since its key comes from the store. The add has to return
// the very pointer it was given.
BoardFolderDBEnt added_folder(const std::string& name, const HierarchicalDBEnt* parent) {
  BoardFolderDBEnt f;
  DB_InitBoardFolderEnt(&f);
  CT_SET(f.folderName, name);
  if (parent != nullptr) std::memcpy(f.node.parentKey, parent->key, sizeof f.node.parentKey);
  EXPECT_EQ(DB_AddBoardFolderToHierarchy(&f), &f);
  return f;
}

// Like added_folder, this needs a parent that already has its key. The returned board carries the
// id and node header that the add filled in.
BoardDBEnt added_board_in(const std::string& code, int n, const HierarchicalDBEnt* parent) {
  BoardDBEnt b = make_board(code, n);
  if (parent != nullptr) std::memcpy(b.node.parentKey, parent->key, sizeof b.node.parentKey);
  DB_AddNewBoard(&b);
  return b;
}

struct Tree {
  BoardFolderDBEnt top, inner;
  BoardDBEnt a, b, c;
};

// Builds five nodes, parents first: "Corrugated" holds board A and the folder "Double wall", which
// holds boards B and C. C also uses A as a liner paper and has its own colour, so the tests can
// tell full board data from the id and texts a tree row gives.
Tree make_tree() {
  Tree t;
  t.top = added_folder("Corrugated", nullptr);
  t.inner = added_folder("Double wall", &t.top.node);
  t.a = added_board_in("A", 1, &t.top.node);
  t.b = added_board_in("B", 2, &t.inner.node);
  t.c = added_board_in("C", 3, &t.inner.node);
  // A's id exists only after its add, so C is first added and then changed with DB_SetBoard.
  t.c.liners[0].paperId = t.a.id;
  t.c.outClrAmbient = 0x123456;
  DB_SetBoard(&t.c);
  return t;
}

TEST_P(HierarchyOps, TheTreeCarriesFullBoardDataAndFoldersTheirNames) {
  Tree t = make_tree();
  EXPECT_NE(t.top.id, 0);
  EXPECT_NE(t.top.node.key[0], '\0');
  EXPECT_STREQ(t.inner.node.parentKey, t.top.node.key);
  EXPECT_STREQ(t.b.node.parentKey, t.inner.node.key);

  std::vector<HierarchicalDBEnt*> nodes;
  // The start value of -1 shows that the call sets the count itself.
  long count = -1;
  DB_GetBoardHierarchy(1, nodes, count);
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(count, 3);
  int folders = 0;
  for (const HierarchicalDBEnt* n : nodes) {
    if (n->nodeKind == BOARD_NODE_FOLDER) {
      ++folders;
      const auto* f = reinterpret_cast<const BoardFolderDBEnt*>(n);
      EXPECT_STREQ(f->folderName, f->id == t.top.id ? "Corrugated" : "Double wall");
      continue;
    }
    const auto* b = reinterpret_cast<const BoardDBEnt*>(n);
    // A board that is neither A nor B is compared with C, so an unexpected board fails the
    // comparison. The order of the nodes is not assumed.
    const BoardDBEnt& want = b->id == t.a.id ? t.a : b->id == t.b.id ? t.b : t.c;
    expect_same_board(*b, want);
    EXPECT_STREQ(b->node.key, want.node.key);
    EXPECT_STREQ(b->node.parentKey, want.node.parentKey);
  }
  EXPECT_EQ(folders, 2);
  DB_FreeBoardHierarchy(nodes);
}

// The first read fills both caches, and the second must give the same nodes in the same order, now
// in inches. The factor 0.03937008 is 1 / 25.4.
TEST_P(HierarchyOps, WithTheCacheOnTheSecondReadComesFromTheCachesInImperial) {
  Tree t = make_tree();
  caching_on();
  const std::vector<NodeSummary> first = tree_summary();
  // Both controls are made to fail, because the nodes come from the tree cache and the board data
  // from the board cache; a query to either would show up as an error.
  control_testing::fail_execute(kHierarchyClsid, -1, 5, "not from the cache");
  control_testing::fail_execute(kBoardClsid, -1, 5, "not from the cache");
  std::vector<HierarchicalDBEnt*> nodes;
  long count = 0;
  DB_GetBoardHierarchy(0, nodes, count);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(nodes.size(), first.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(node_id(nodes[i]), first[i].id);
    if (nodes[i]->nodeKind != BOARD_NODE_BOARD) continue;
    const auto* b = reinterpret_cast<const BoardDBEnt*>(nodes[i]);
    const BoardDBEnt& want = b->id == t.a.id ? t.a : b->id == t.b.id ? t.b : t.c;
    EXPECT_NEAR(b->cal, want.cal * 0.03937008f, 1e-5);
  }
  DB_FreeBoardHierarchy(nodes);
}

// Changing a board leaves the cached tree in place. The new text and thickness show all the same,
// because board data is filled in from the board cache at each read.
TEST_P(HierarchyOps, AChangedBoardShowsInTheCachedTree) {
  Tree t = make_tree();
  caching_on();
  tree_summary();
  BoardDBEnt changed = read_board(t.b.id);
  CT_SET(changed.description, "Renamed board");
  changed.cal = 7.5f;
  DB_SetBoard(&changed);
  EXPECT_FALSE(hierarchy_cache::empty()) << "the tree itself did not change";
  std::vector<HierarchicalDBEnt*> nodes;
  long count = 0;
  DB_GetBoardHierarchy(1, nodes, count);
  // Without this flag the test would pass if the changed board were missing from the tree.
  bool seen = false;
  for (const HierarchicalDBEnt* n : nodes) {
    if (n->nodeKind != BOARD_NODE_BOARD || node_id(n) != t.b.id) continue;
    seen = true;
    EXPECT_STREQ(reinterpret_cast<const BoardDBEnt*>(n)->description, "Renamed board");
    EXPECT_FLOAT_EQ(reinterpret_cast<const BoardDBEnt*>(n)->cal, 7.5f);
  }
  EXPECT_TRUE(seen);
  DB_FreeBoardHierarchy(nodes);
}

// With caching off there is no cached tree to take, so a list with one entry is returned
// untouched. The count still goes from 9 to 0, because it is reset before anything else.
TEST_P(HierarchyOps, ANonEmptyListWithAnEmptyCacheIsLeftAsItWas) {
  make_tree();
  std::vector<HierarchicalDBEnt*> nodes;
  BoardFolderDBEnt* mine = nullptr;
  DB_NewBoardFolderEnt(mine);
  nodes.push_back(&mine->node);
  long count = 9;
  DB_GetBoardHierarchy(1, nodes, count);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0], &mine->node);
  DB_FreeBoardHierarchy(nodes);
}

TEST_P(HierarchyOps, ACachedTreeReplacesAListOfNullsAndRefusesAForeignNode) {
  make_tree();
  caching_on();
  tree_summary();
  // Null entries make the list non-empty, yet the cached tree still replaces them: two nulls
  // become five nodes. Without a cached tree the same list would be returned as it is.
  std::vector<HierarchicalDBEnt*> nodes = {nullptr, nullptr};
  long count = 0;
  DB_GetBoardHierarchy(1, nodes, count);
  EXPECT_EQ(nodes.size(), 5u);
  EXPECT_EQ(count, 3);
  for (const HierarchicalDBEnt* n : nodes) EXPECT_NE(n, nullptr);
  DB_FreeBoardHierarchy(nodes);

  // A node that is neither a board nor a folder is a fault of the caller:
  // it is released with the list, and the call says so.
  BoardFolderDBEnt* foreign = nullptr;
  DB_NewBoardFolderEnt(foreign);
  // The record is a real folder and only its kind is overwritten. Taking the cached tree releases
  // the old list first, which is why the error names the release function and not the read.
  foreign->node.nodeKind = 9;
  nodes = {&foreign->node};
  expect_throws([&] { DB_GetBoardHierarchy(1, nodes, count); },
                {"Board Hierarchy", 204, "DB_FreeBoardHierarchy", kAnyMessage});
  EXPECT_TRUE(nodes.empty());
}

// Fails the read at two points. The first error comes while rows are still being read, before the
// list has received a node. The second comes after the tree is in the list, while the board data
// is loaded, so the nodes have to be released again.
TEST_P(HierarchyOps, AFailingReadLeavesTheListEmptyAndNoCacheFilled) {
  make_tree();
  caching_on();
  std::vector<HierarchicalDBEnt*> nodes;
  long count = 0;
  control_testing::fail_next(kHierarchyClsid, 4, "next failed");
  expect_throws([&] { DB_GetBoardHierarchy(1, nodes, count); },
                {"Board Hierarchy", 4, "hierBoardObject->Next()", "next failed"});
  EXPECT_TRUE(nodes.empty());
  control_testing::fail_execute(kBoardClsid, frame::ACTION_SELECT, 5, "boards locked");
  expect_throws([&] { DB_GetBoardHierarchy(1, nodes, count); },
                {"Board", 5, "boardObject->Execute(ACTION_SELECT)", "boards locked"});
  EXPECT_TRUE(nodes.empty());
  // The tree is stored only after the board data has loaded, and the error path empties the board
  // cache, so neither cache keeps part of a failed read.
  EXPECT_TRUE(hierarchy_cache::empty());
  EXPECT_TRUE(board_cache::empty());
  EXPECT_EQ(tree_summary().size(), 5u);
}

// Board A moves from "Corrugated" to "Double wall". The caller's header gets the new parent key at
// once, and the next tree read has to show it too. A tree cache that survived the move would still
// list A under its old folder.
TEST_P(HierarchyOps, MovingANodeGivesItTheFoldersKeyAsParent) {
  Tree t = make_tree();
  caching_on();
  EXPECT_EQ(tree_summary().size(), 5u);  // the tree is cached
  DB_MoveToBoardFolder(&t.a.node, &t.inner);
  EXPECT_STREQ(t.a.node.parentKey, t.inner.node.key);
  bool seen = false;
  for (const NodeSummary& n : tree_summary()) {
    if (n.kind != BOARD_NODE_BOARD || n.id != t.a.id) continue;
    seen = true;
    EXPECT_EQ(n.parent, t.inner.node.key) << "the move emptied the tree cache";
    EXPECT_EQ(n.key, t.a.node.key);
  }
  EXPECT_TRUE(seen);

  // A folder moves too, with its level from the control.
  BoardFolderDBEnt third = added_folder("Single wall", nullptr);
  // The folder starts at the top, so placing it inside "Double wall", itself inside "Corrugated",
  // has to raise its level.
  const int32_t level_before = third.node.level;
  DB_MoveToBoardFolder(&third.node, &t.inner);
  EXPECT_STREQ(third.node.parentKey, t.inner.node.key);
  EXPECT_GT(third.node.level, level_before);

  // The refusal is planned in the control. What is tested is that its status and message reach the
  // caller unchanged.
  control_testing::fail_execute(kHierarchyClsid, frame::ACTION_MOVE, 4,
                                "a folder cannot hold itself");
  expect_throws([&] { DB_MoveToBoardFolder(&t.inner.node, &t.inner); },
                {"Board Hierarchy", 4, "hierBoardObject->Execute(ACTION_MOVE)",
                 "a folder cannot hold itself"});
}

TEST_P(HierarchyOps, NodesOfAnUnknownKindAreRefused) {
  Tree t = make_tree();
  // The values 0 and 3 lie just outside the valid kinds 1 and 2, and -1 covers negative ones. Only
  // a copy of the header is altered, so the board itself keeps its kind.
  for (int32_t kind : {0, 3, -1}) {
    SCOPED_TRACE(kind);
    HierarchicalDBEnt node = t.a.node;
    node.nodeKind = kind;
    expect_throws([&] { DB_MoveToBoardFolder(&node, &t.inner); },
                  {"Board Hierarchy", 204, "DB_MoveToBoardFolder",
                   "unknown node kind " + std::to_string(kind) +
                       " (expected 1 for a board, 2 for a folder)"});
  }
  expect_throws([&] { DB_MoveToBoardFolder(nullptr, &t.inner); },
                {"Board Hierarchy", 204, "DB_MoveToBoardFolder", "the node is null"});
  expect_throws([&] { DB_MoveToBoardFolder(&t.a.node, nullptr); },
                {"Board Hierarchy", 204, "DB_MoveToBoardFolder", "the folder record is null"});
  // The name of each operation is also the context expected in its error, so it has to match the
  // function name exactly.
  for (const NamedOp& op : std::vector<NamedOp>{
           {"DB_AddBoardFolderToHierarchy", [] { DB_AddBoardFolderToHierarchy(nullptr); }},
           {"DB_SetBoardFolder", [] { DB_SetBoardFolder(nullptr); }},
           {"DB_DeleteBoardFolder", [] { DB_DeleteBoardFolder(nullptr); }}}) {
    expect_throws(op.run, {"Board Folder", 204, op.name, "the folder record is null"});
  }
  // A folder record whose header says "board" is still written as a folder.
  BoardFolderDBEnt odd;
  DB_InitBoardFolderEnt(&odd);
  CT_SET(odd.folderName, "Odd");
  // DB_MoveToBoardFolder would refuse this kind. The add does not consult it but passes the folder
  // kind itself, and the record comes back with the kind corrected.
  odd.node.nodeKind = 7;
  DB_AddBoardFolderToHierarchy(&odd);
  EXPECT_EQ(odd.node.nodeKind, BOARD_NODE_FOLDER);
  // Five nodes from make_tree and the new folder.
  EXPECT_EQ(tree_summary().size(), 6u);
}

// Clearing the flags leaves the cached tree in place, so the rename has to empty it although
// caching is off. Otherwise the old folder name would come back once caching is on again.
TEST_P(HierarchyOps, RenamingAFolderEmptiesTheTreeCacheEvenWithCachingOff) {
  Tree t = make_tree();
  caching_on();
  tree_summary();
  ASSERT_FALSE(hierarchy_cache::empty());
  cache::clear_flags();
  CT_SET(t.top.folderName, "Solid board");
  DB_SetBoardFolder(&t.top);
  EXPECT_TRUE(hierarchy_cache::empty());
  std::vector<HierarchicalDBEnt*> nodes;
  long count = 0;
  DB_GetBoardHierarchy(1, nodes, count);
  bool renamed = false;
  for (const HierarchicalDBEnt* n : nodes) {
    if (n->nodeKind == BOARD_NODE_FOLDER &&
        reinterpret_cast<const BoardFolderDBEnt*>(n)->id == t.top.id) {
      renamed =
          std::string(reinterpret_cast<const BoardFolderDBEnt*>(n)->folderName) == "Solid board";
    }
  }
  EXPECT_TRUE(renamed);
  DB_FreeBoardHierarchy(nodes);
  EXPECT_TRUE(board_cache::empty()) << "with the flag off the tree read leaves no board cache";

  // An id that no folder has makes the update fail with 11, unlike the delete of a missing flute,
  // which passes.
  BoardFolderDBEnt gone = t.top;
  gone.id = 999999;
  expect_throws([&] { DB_SetBoardFolder(&gone); },
                {"Board Folder", 11, "folderObject->Execute(ACTION_UPDATE)", kAnyMessage});
}

// The new folder has no children, so the tree goes from six nodes back to five. Caching stays off,
// so each summary is read from the store and shows what the delete really did there.
TEST_P(HierarchyOps, DeletingAFolderRemovesItsNodeAndTheFolder) {
  Tree t = make_tree();
  BoardFolderDBEnt empty = added_folder("Empty", &t.top.node);
  EXPECT_EQ(tree_summary().size(), 6u);
  DB_DeleteBoardFolder(&empty);
  for (const NodeSummary& n : tree_summary()) {
    EXPECT_FALSE(n.kind == BOARD_NODE_FOLDER && n.id == empty.id);
  }
  EXPECT_EQ(tree_summary().size(), 5u);
}

// Supplies the stores as parameters; without it the cases above would have nothing to run with.
ZURAV_INSTANTIATE_STORES(HierarchyOps);

}  // namespace
}  // namespace zurav::catalogue::test
