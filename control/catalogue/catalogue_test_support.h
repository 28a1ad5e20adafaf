// Helpers of the board catalogue's tests: objects of the five classes with
// Login put, and rows added through them.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "testing/control_test_support.h"
#include "site/status.h"

namespace zurav::control::test {

namespace bd = contract::board;
namespace fl = contract::flute;
namespace md = contract::medium;
namespace bf = contract::board_folder;
namespace bh = contract::board_hierarchy;

constexpr const char* kBoard = bd::kClass.clsid;
constexpr const char* kFlute = fl::kClass.clsid;
constexpr const char* kMedium = md::kClass.clsid;
constexpr const char* kFolder = bf::kClass.clsid;
constexpr const char* kHierarchy = bh::kClass.clsid;

// Worked out at compile time from each class description, so the tests reach shared members such
// as execute, next and error_text without naming the class's own ids.
constexpr Ids kBoardIds = ids_of(bd::kClass);
constexpr Ids kFluteIds = ids_of(fl::kClass);
constexpr Ids kMediumIds = ids_of(md::kClass);
constexpr Ids kFolderIds = ids_of(bf::kClass);
constexpr Ids kHierarchyIds = ids_of(bh::kClass);

// The slot ids of a board in the order of its ten slot properties.
constexpr DISPID kLinerIds[] = {bd::Liner1.id,  bd::Liner2.id, bd::Liner3A.id,
                                bd::Liner3B.id, bd::Liner4.id, bd::Liner5.id};
// The order is relied on: add_board fills slots by position, and slots_of puts these four after
// the six liners, which makes Medium1 index 6.
constexpr DISPID kMediumSlotIds[] = {bd::Medium1.id, bd::Medium2.id, bd::Medium3.id,
                                     bd::Medium4.id};

// A node as IHierarchicalBoard answers it.
struct NodeRow {
  // node_of fills this struct by position, so a field moved or added here must be moved or added
  // there as well.
  std::string key, parent;
  int32_t level = 0, board = 0, folder = 0;
  std::string code, description, folder_name;
};

// Rows go in through the objects themselves, with the fixture's Login, and the add_ helpers for
// boards, flutes, mediums and folders answer the Id read back after the insert, ready to be put
// into another row.
class CatalogueTest : public LoggedInTest {
 protected:
  // Each call makes a new object, so nothing put on an earlier one carries over.
  Obj board() { return entity(kBoard, kBoardIds, login_.get()); }
  Obj flute() { return entity(kFlute, kFluteIds, login_.get()); }
  Obj medium() { return entity(kMedium, kMediumIds, login_.get()); }
  Obj folder() { return entity(kFolder, kFolderIds, login_.get()); }
  Obj hierarchy() { return entity(kHierarchy, kHierarchyIds, login_.get()); }

  // A board with this code; liners and mediums by slot position (0 = empty).
  int32_t add_board(const std::string& code, std::vector<int32_t> liners = {},
                    std::vector<int32_t> mediums = {}) {
    Obj b = board();
    b.set(bd::Id.id, I4(0));
    b.set(bd::Code.id, Text(code));
    b.set(bd::Description.id, Text(code + " board"));
    // The position picks the slot: {0, 0, 0, p} puts p into Liner3B. At most six liners and four
    // mediums may be given, as a longer list would index past the id arrays.
    for (std::size_t i = 0; i < liners.size(); ++i) b.set(kLinerIds[i], I4(liners[i]));
    for (std::size_t i = 0; i < mediums.size(); ++i) b.set(kMediumSlotIds[i], I4(mediums[i]));
    run(b, kBoardIds, 1);
    return b.get_i4(bd::Id.id);
  }
  // The default height and pitch serve tests that need a flute only to pair a medium with.
  int32_t add_flute(const std::string& code, double height = 4.0, double pitch = 8.0) {
    Obj f = flute();
    f.set(fl::Code.id, Text(code));
    f.set(fl::Height.id, R8(height));
    f.set(fl::Pitch.id, R8(pitch));
    run(f, kFluteIds, 1);
    return f.get_i4(fl::Id.id);
  }
  // Pairs a paper with a flute. A board's medium slot takes the Id answered here, not that of the
  // paper.
  int32_t add_medium(int32_t paper, int32_t flute_id) {
    Obj m = medium();
    m.set(md::Id.id, I4(0));
    m.set(md::PaperId.id, I4(paper));
    m.set(md::FluteId.id, I4(flute_id));
    run(m, kMediumIds, 1);
    return m.get_i4(md::Id.id);
  }
  int32_t add_folder(const std::string& name) {
    Obj f = folder();
    f.set(bf::Id.id, I4(0));
    f.set(bf::Name.id, Text(name));
    run(f, kFolderIds, 1);
    return f.get_i4(bf::Id.id);
  }
  // Inserts the node of a board or a folder under `parent`; answers the node as stored.
  NodeRow add_node(int32_t board_id, int32_t folder_id, const std::string& parent) {
    Obj n = hierarchy();
    // An id of 0 is not put at all, so a node is made for a board or a folder by passing 0 for the
    // other.
    if (board_id != 0) n.set(bh::BoardId.id, I4(board_id));
    if (folder_id != 0) n.set(bh::FolderId.id, I4(folder_id));
    n.set(bh::ParentKey.id, Text(parent));
    n.set(bh::Key.id, Text(""));
    run(n, kHierarchyIds, 1);
    // Read from the object that did the insert, so key and level are those it holds afterwards.
    return node_of(n);
  }
  static NodeRow node_of(const Obj& n) {
    return NodeRow{n.get_text(bh::Key.id),
                   n.get_text(bh::ParentKey.id),
                   n.get_i4(bh::Level.id),
                   n.get_i4(bh::BoardId.id),
                   n.get_i4(bh::FolderId.id),
                   n.get_text(bh::BoardCode.id),
                   n.get_text(bh::BoardDescription.id),
                   n.get_text(bh::FolderName.id)};
  }
  // Every node, as Execute(4) lists them.
  std::vector<NodeRow> tree() {
    Obj n = hierarchy();
    std::vector<NodeRow> nodes;
    const int32_t s = n.number(kHierarchyIds.execute, {I2(4)});
    // A tree without nodes is an ordinary answer and gives an empty list; any other status but 0
    // fails the test with the object's error text.
    if (s == status::kNoRow) return nodes;
    EXPECT_EQ(s, 0) << n.call_text(kHierarchyIds.error_text);
    // The first node is already there after Execute, hence the read before the first next.
    do nodes.push_back(node_of(n));
    while (n.number(kHierarchyIds.next) == 0);
    return nodes;
  }
  // No select is made first: the dependency query needs only the Id, and -1 comes back when it
  // fails.
  int32_t board_dependents(int32_t id) {
    Obj b = board();
    b.set(bd::Id.id, I4(id));
    return b.number(kBoardIds.has_dependents);
  }
  // The board's slot ids after a select: six liners, then four mediums.
  std::array<int32_t, 10> slots_of(int32_t id) {
    Obj b = board();
    b.set(bd::Id.id, I4(id));
    // The slots are read after a select on a new object, so they show what is stored.
    run(b, kBoardIds, 4);
    std::array<int32_t, 10> slots{};
    for (std::size_t i = 0; i < 6; ++i) slots[i] = b.get_i4(kLinerIds[i]);
    for (std::size_t i = 0; i < 4; ++i) slots[6 + i] = b.get_i4(kMediumSlotIds[i]);
    return slots;
  }
};

}  // namespace zurav::control::test
