// The dependency searches over the board and medium caches: the boards that
// use a paper board, and the boards that use a flute.
#include <cstddef>
#include <memory>
#include <utility>
#include <set>

#include "catalogue/caches.h"

namespace zurav::catalogue {
namespace {

// One test of a board's construction, in the order the layers are built
// from the outside in. A test that ends the walk at an empty slot is a
// layer every board has up to its last one; the two optional liners (3B and
// 5) only count when they are present.
struct ConstructionStep {
  bool medium;          // a medium slot (else a liner slot)
  std::size_t slot;
  bool stop_when_empty;
};

constexpr ConstructionStep kConstruction[] = {
    {false, 0, true},   // LINER1
    {true, 0, true},    // MEDIUM1
    {false, 1, true},   // LINER2
    {true, 1, true},    // MEDIUM2
    {false, 2, true},   // LINER3A
    {false, 3, false},  // LINER3B
    {true, 2, true},    // MEDIUM3
    {false, 4, true},   // LINER4
    {true, 3, true},    // MEDIUM4
    {false, 5, false},  // LINER5
};

// Whether `board` uses the paper as a liner or through one of the mediums
// made of it.
bool uses_paper(const BoardDBEnt& board, int32_t paperId, const std::set<int32_t>& mediums) {
  for (const ConstructionStep& step : kConstruction) {
    const int32_t id =
        step.medium ? board.mediums[step.slot].mediumId : board.liners[step.slot].paperId;
    if (id == 0) {
      if (step.stop_when_empty) return false;
      continue;
    }
    if (step.medium ? mediums.count(id) != 0 : id == paperId) return true;
  }
  return false;
}

// Whether one of the board's mediums, up to the first empty slot, is one of
// `mediums`.
bool uses_flute(const BoardDBEnt& board, const std::set<int32_t>& mediums) {
  for (const BoardMediumSlot& slot : board.mediums) {
    if (slot.mediumId == 0) return false;
    if (mediums.count(slot.mediumId) != 0) return true;
  }
  return false;
}

struct FreeBoard {
  void operator()(BoardDBEnt* rec) const { DB_FreeBoardEnt(rec); }
};

// Appends a full copy of every cached board `uses` accepts, in id order.
template <class Uses>
void append_users(std::vector<BoardDBEnt*>& users, Uses uses) {
  std::vector<std::unique_ptr<BoardDBEnt, FreeBoard>> found;
  board_cache::for_each([&](const BoardDBEnt& cached) {
    if (!uses(cached)) return;
    BoardDBEnt* copy = nullptr;
    DB_NewBoardEnt(copy);
    found.emplace_back(copy);
    DB_CopyBoardEnt(const_cast<BoardDBEnt*>(&cached), copy, BOARD_COPY_ALL);
  });
  users.reserve(users.size() + found.size());
  for (auto& board : found) users.push_back(board.release());
}

// The ids of the cached mediums `match` accepts.
template <class Match>
std::set<int32_t> medium_ids_where(Match match) {
  std::set<int32_t> ids;
  medium_cache::for_each([&](const BoardMediumDBEnt& medium) {
    if (match(medium)) ids.insert(medium.id);
  });
  return ids;
}

}  // namespace

void paper_users(int32_t paperId, std::vector<BoardDBEnt*>& users) {
  board_cache::make_whole();
  medium_cache::make_whole();
  const std::set<int32_t> mediums = medium_ids_where(
      [paperId](const BoardMediumDBEnt& medium) { return medium.paperId == paperId; });
  append_users(users,
               [&](const BoardDBEnt& board) { return uses_paper(board, paperId, mediums); });
}

void flute_users(int32_t fluteId, std::vector<BoardDBEnt*>& users) {
  board_cache::make_whole();
  medium_cache::make_whole();
  const std::set<int32_t> mediums = medium_ids_where(
      [fluteId](const BoardMediumDBEnt& medium) { return medium.fluteId == fluteId; });
  append_users(users, [&](const BoardDBEnt& board) { return uses_flute(board, mediums); });
}

}  // namespace zurav::catalogue
