// One catalogue built through the exports: flutes, paper boards, a
// double-wall board with its mediums, folders and moves, read back as a tree,
// written to table files and read again from them with every value equal.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/catalogue_test_util.h"

namespace zurav::catalogue::test {
namespace {

// Adds nothing to the shared fixture; the separate name lets this suite be instantiated for the
// stores on its own.
class CatalogueFlow : public CatalogueTest {};

// Copies the records by value and frees the list, so a snapshot outlives later changes to the
// database and needs no release.
std::vector<BoardDBEnt> all_boards() {
  std::vector<BoardDBEnt*> list;
  DB_GetAllBoards(1, list);
  std::vector<BoardDBEnt> out;
  for (const BoardDBEnt* b : list) out.push_back(*b);
  DB_FreeBoardEntList(list);
  return out;
}

// The list passed in must be empty, because the flute export answers at once for a list that
// already holds records.
std::vector<BoardFluteDBEnt> all_flutes() {
  std::vector<BoardFluteDBEnt*> list;
  DB_GetAllBoardFlutes(1, list);
  std::vector<BoardFluteDBEnt> out;
  for (const BoardFluteDBEnt* f : list) out.push_back(*f);
  DB_FreeBoardFluteEntList(list);
  return out;
}

// The tree with the board data of its board nodes.
struct TreeRead {
  std::vector<NodeSummary> nodes;
  std::vector<BoardDBEnt> boards;  // the board nodes, in order
  std::vector<std::string> folder_names;
  long count = 0;
};

// Each node is copied out before the hierarchy is freed. The kind decides the cast: a node that is
// not a board is read as a folder.
TreeRead read_tree() {
  TreeRead t;
  std::vector<HierarchicalDBEnt*> nodes;
  DB_GetBoardHierarchy(1, nodes, t.count);
  for (const HierarchicalDBEnt* n : nodes) {
    t.nodes.push_back({n->nodeKind, node_id(n), n->key, n->parentKey});
    if (n->nodeKind == BOARD_NODE_BOARD) {
      t.boards.push_back(*reinterpret_cast<const BoardDBEnt*>(n));
    } else {
      t.folder_names.push_back(reinterpret_cast<const BoardFolderDBEnt*>(n)->folderName);
    }
  }
  DB_FreeBoardHierarchy(nodes);
  return t;
}

// The sizes are asserted first because the loop indexes both lists. A failed assertion leaves only
// this helper, and the calling test goes on.
void expect_same_boards(const std::vector<BoardDBEnt>& got, const std::vector<BoardDBEnt>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(want[i].code);
    expect_same_board(got[i], want[i]);
  }
}

TEST_P(CatalogueFlow, ACatalogueSurvivesItsTableFiles) {
  const BoardFluteDBEnt b = added_flute("B", 3.0f, 6.5f, 1.32f);
  const BoardFluteDBEnt c = added_flute("C", 4.0f, 8.0f, 1.45f);
  BoardFolderDBEnt papers, boards, double_wall;
  // Adding a folder fills in its node key. Both folders must be added here, since their keys serve
  // as parent keys further down.
  for (auto [folder, name] : {std::pair{&papers, "Papers"}, std::pair{&boards, "Boards"}}) {
    DB_InitBoardFolderEnt(folder);
    CT_SET(folder->folderName, name);
    DB_AddBoardFolderToHierarchy(folder);
  }
  DB_InitBoardFolderEnt(&double_wall);
  CT_SET(double_wall.folderName, "Double wall");
  // A child folder names its parent by key, so this has to be set before the add.
  std::memcpy(double_wall.node.parentKey, boards.node.key, sizeof boards.node.key);
  DB_AddBoardFolderToHierarchy(&double_wall);

  BoardDBEnt kraft = added_paper("KRAFT", 1);
  BoardDBEnt test = added_paper("TEST", 2);
  BoardDBEnt fluting = added_paper("FLUT", 3);
  for (BoardDBEnt* p : {&kraft, &test, &fluting}) DB_MoveToBoardFolder(&p->node, &papers);

  BoardDBEnt bc = make_board("BC", 4);
  bc.liners[0].paperId = kraft.id;
  bc.liners[1].paperId = test.id;
  bc.liners[2].paperId = kraft.id;
  // These slots name a medium by paper and flute only; adding the board files the two mediums that
  // are looked up later.
  bc.mediums[0].paperId = fluting.id;
  bc.mediums[0].fluteId = b.id;
  bc.mediums[1].paperId = fluting.id;
  bc.mediums[1].fluteId = c.id;
  // This board is placed by setting its parent key before the add, while the papers and the
  // single-wall board are added first and then moved. Both ways must end in the right folder.
  std::memcpy(bc.node.parentKey, double_wall.node.key, sizeof bc.node.parentKey);
  DB_AddNewBoard(&bc);
  BoardDBEnt single = make_board("B-SW", 5);
  single.liners[0].paperId = test.id;
  // The medium is given by id alone. That id is known only because adding the board above wrote it
  // back into bc, so the order of the two adds matters.
  single.mediums[0].mediumId = bc.mediums[0].mediumId;
  single.liners[1].paperId = test.id;
  DB_AddNewBoard(&single);
  DB_MoveToBoardFolder(&single.node, &boards);

  const TreeRead tree = read_tree();
  // The count covers boards only: three papers and two built boards make 5. With the three folders
  // the tree has 8 nodes.
  EXPECT_EQ(tree.count, 5);
  EXPECT_EQ(tree.nodes.size(), 8u);
  for (const NodeSummary& n : tree.nodes) {
    // The kind is compared along with the id, because a folder and a board may have the same id
    // number.
    if (n.kind == BOARD_NODE_BOARD && n.id == bc.id) {
      EXPECT_EQ(n.parent, double_wall.node.key);
    }
    if (n.kind == BOARD_NODE_BOARD && n.id == kraft.id) {
      EXPECT_EQ(n.parent, papers.node.key);
    }
    if (n.kind == BOARD_NODE_BOARD && n.id == single.id) {
      EXPECT_EQ(n.parent, boards.node.key);
    }
  }
  // The snapshots are taken after the last move and before the files are written, so they describe
  // exactly what the files should hold.
  const std::vector<BoardDBEnt> stored_boards = all_boards();
  const std::vector<BoardFluteDBEnt> stored_flutes = all_flutes();
  const BoardMediumDBEnt m1 = medium_of(fluting.id, b.id);
  const BoardMediumDBEnt m2 = medium_of(fluting.id, c.id);
  // medium_of returns id 0 when there is no such pair, and a zero here would make the later
  // comparison with m2 meaningless.
  ASSERT_NE(m1.id, 0);
  ASSERT_NE(m2.id, 0);

  namespace fs = std::filesystem;
  const fs::path dir = fs::path(site().folder()) / "tables";
  fs::create_directories(dir);
  const std::string board_file = (dir / "boards.xml").string();
  const std::string tree_file = (dir / "hierarchy.xml").string();
  const std::string medium_file = (dir / "mediums.xml").string();
  const std::string folder_file = (dir / "folders.xml").string();
  const std::string flute_file = (dir / "flutes.xml").string();
  DB_SaveBoardXML(board_file.c_str());
  DB_SaveHierarchicalBoardXML(tree_file.c_str());
  DB_SaveBoardMediumXML(medium_file.c_str());
  DB_SaveBoardFolderXML(folder_file.c_str());
  DB_SaveBoardFluteXML(flute_file.c_str());
  for (const std::string& file : {board_file, tree_file, medium_file, folder_file, flute_file}) {
    EXPECT_GT(fs::file_size(file), 0u) << file;
  }

  // The database moves on; the table files keep the catalogue as it was.
  BoardDBEnt later = added_paper("LATER", 9);
  added_flute("E", 1.5f, 3.0f, 1.2f);
  // After these changes the database no longer matches the files, so the equal results below can
  // only come from the files.
  DB_DeleteBoard(&single);

  // The folder file is written but not registered here; the folder names compared below come back
  // with the hierarchy.
  for (auto [bit, file] :
       {std::pair{XMLDB_BOARDS, &board_file}, std::pair{XMLDB_BOARD_FLUTES, &flute_file},
        std::pair{XMLDB_BOARD_HIERARCHY, &tree_file}, std::pair{XMLDB_BOARD_MEDIA, &medium_file}}) {
    const char* path = file->c_str();
    ASSERT_TRUE(DB_SetXMLDb(XMLDB_SET, bit, path));
  }
  expect_same_boards(all_boards(), stored_boards);
  const std::vector<BoardFluteDBEnt> flutes = all_flutes();
  ASSERT_EQ(flutes.size(), stored_flutes.size());
  for (std::size_t i = 0; i < flutes.size(); ++i) {
    std::string why;
    EXPECT_TRUE(frame::test::same_fields(&flutes[i], &stored_flutes[i], kFlute.full, &why)) << why;
  }
  const TreeRead again = read_tree();
  EXPECT_EQ(again.count, tree.count);
  EXPECT_EQ(again.nodes, tree.nodes);
  EXPECT_EQ(again.folder_names, tree.folder_names);
  expect_same_boards(again.boards, tree.boards);

  // The mediums come from their table file when the medium cache is filled.
  caching_on();
  BoardMediumDBEnt probe;
  DB_InitBoardMediumEnt(&probe);
  probe.paperId = fluting.id;
  probe.fluteId = c.id;
  ASSERT_TRUE(DB_GetBoardMedium(&probe));
  EXPECT_EQ(probe.id, m2.id);
  std::vector<BoardDBEnt*> users;
  // The paper is used by both built boards. The single-wall board has it in two liners but counts
  // once, which gives 2.
  EXPECT_EQ(DB_BoardHasDependents(&test, users), 2);
  EXPECT_EQ(users.size(), 2u) << "the deleted board is still in the boards' table file";
  DB_FreeBoardEntList(users);

  // Forgotten table files: the database's own rows again.
  forget_table_files();
  // The caches were filled from the table files; without the flush they could still hand out the
  // deleted board.
  DB_SetCache(DB_CACHE_FLUSH, DB_CACHE_BOARDS);
  std::vector<BoardDBEnt> now = all_boards();
  // Five less one plus one is five again, so the size alone cannot tell the rows from the files.
  // The search for the later board does.
  EXPECT_EQ(now.size(), stored_boards.size());  // one deleted, one added
  bool has_later = false;
  for (const BoardDBEnt& x : now) has_later = has_later || x.id == later.id;
  EXPECT_TRUE(has_later);
}

TEST_P(CatalogueFlow, AFailedTableFileWriteThrowsItsStatusAndText) {
  // This failure is planned, so its text is known exactly. The next one comes from a directory
  // that does not exist, and its text is left open.
  control_testing::fail_execute(kFluteClsid, frame::ACTION_SAVEXML, 4, "cannot write there");
  expect_throws([] { DB_SaveBoardFluteXML("/nonexistent/flutes.xml"); },
                {"Board Flute", 4, "Execute(ACTION_SAVEXML)", "cannot write there"});
  expect_throws([] { DB_SaveBoardFolderXML("/nonexistent/dir/folders.xml"); },
                {"Board Folder", 4, "Execute(ACTION_SAVEXML)", kAnyMessage});
  // Here the object itself cannot be created, so the error names the creation step and has status
  // 201 instead of 4.
  control_testing::fail_creation(kHierarchyClsid);
  expect_throws([] { DB_SaveHierarchicalBoardXML("x.xml"); },
                {"Board Hierarchy", 201, "dbHierBoard->CreateDispatch", ""});
}

TEST_P(CatalogueFlow, AMalformedTableFileFailsTheListAndLeavesItEmpty) {
  // With a board in the database, quietly falling back to its rows would give a filled list and no
  // exception.
  added_paper("A", 1);
  const std::string file = site().folder() + "/broken.xml";
  FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The text breaks off inside an attribute, so it cannot be parsed as XML.
  std::fputs("<boards><board id=", f);
  std::fclose(f);
  const char* path = file.c_str();
  // Registering the path succeeds even though the content is broken; the error appears only when
  // the list is read.
  ASSERT_TRUE(DB_SetXMLDb(XMLDB_SET, XMLDB_BOARDS, path));
  std::vector<BoardDBEnt*> list;
  expect_throws([&] { DB_GetAllBoards(1, list); },
                {"Board", 4, "boardObject->Execute(ACTION_SELECT)", kAnyMessage});
  EXPECT_TRUE(list.empty());
}

// Parameterized tests run only once they are instantiated; this runs each test of the suite on the
// stores.
ZURAV_INSTANTIATE_STORES(CatalogueFlow);

}  // namespace
}  // namespace zurav::catalogue::test
