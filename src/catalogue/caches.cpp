// The four board catalogue caches, their whole marks, and the flush and
// refresh routines of the board and flute entities.
#include "catalogue/caches.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "cache/cache.h"
#include "cache/list_cache.h"
#include "catalogue/loaded_list.h"
#include "frame/operation.h"
#include "text/text.h"

namespace zurav::catalogue {
namespace {

// Only boards and folders are ever stored as nodes.
struct FreeNode {
  void operator()(HierarchicalDBEnt* node) const {
    if (node == nullptr) return;
    if (node->nodeKind == BOARD_NODE_BOARD) {
      DB_FreeBoardEnt(reinterpret_cast<BoardDBEnt*>(node));
    } else {
      DB_FreeBoardFolderEnt(reinterpret_cast<BoardFolderDBEnt*>(node));
    }
  }
};
using OwnedBoard = cache::Owned<BoardDBEnt, &DB_FreeBoardEnt>;
using OwnedMedium = cache::Owned<BoardMediumDBEnt, &DB_FreeBoardMediumEnt>;
using OwnedFlute = cache::Owned<BoardFluteDBEnt, &DB_FreeBoardFluteEnt>;
using OwnedNode = std::unique_ptr<HierarchicalDBEnt, FreeNode>;

using BoardCache = cache::ListCache<int32_t, OwnedBoard, std::less<int32_t>>;
using MediumCache = cache::ListCache<int32_t, OwnedMedium, std::less<int32_t>>;
using FluteCache = cache::ListCache<int32_t, OwnedFlute, std::less<int32_t>>;

struct KeyLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return text::compare_ci(a, b) < 0;
  }
};
// The pair index refers to the copies the id index owns.
using PairIndex = std::map<std::string, BoardMediumDBEnt*, KeyLess>;

struct Caches {
  CacheLoaders loaders;
  BoardCache boards;
  MediumCache mediums;
  PairIndex medium_pairs;
  std::vector<OwnedNode> hierarchy;
  FluteCache flutes;
};

// Never destroyed: a host may unload from a static destructor of its own.
Caches& caches() {
  static Caches* c = new Caches;
  return *c;
}

// The routines and the release are registered with the first entry: before
// that there is nothing to flush or release.
void register_once() {
  static const bool registered = [] {
    cache::register_routine(cache::kBoards, &refresh_boards);
    cache::register_routine(cache::kFlutes, &refresh_flutes);
    cache::register_release(&release_all_caches);
    return true;
  }();
  (void)registered;
}

[[noreturn]] void no_loader(const char* what) {
  const std::string message = std::string("the ") + what + " list loader is not installed";
  frame::throw_error("Board", frame::CODE_AUX_FAILED, "CacheLoaders", message.c_str());
}

// Library copies of caller records.
OwnedBoard board_copy(const BoardDBEnt& board, int parts) {
  BoardDBEnt* made = nullptr;
  DB_NewBoardEnt(made);
  OwnedBoard owned(made);
  DB_CopyBoardEnt(const_cast<BoardDBEnt*>(&board), made, parts);
  return owned;
}

constexpr int kCachedGroups = BOARD_COPY_BASIC | BOARD_COPY_APPEARANCE | BOARD_COPY_SLOTS;

// The cached records are the caches' own copies, made by the record copy and
// so with every text terminated within its field: handing one out is a copy
// of its bytes. The board data (groups 0x01, 0x02 and 0x04) are every byte
// from `id` on.
constexpr std::size_t kBoardDataAt = offsetof(BoardDBEnt, id);

void copy_cached_board_data(const BoardDBEnt& cached, BoardDBEnt* dest) {
  std::memcpy(reinterpret_cast<unsigned char*>(dest) + kBoardDataAt,
              reinterpret_cast<const unsigned char*>(&cached) + kBoardDataAt,
              sizeof(BoardDBEnt) - kBoardDataAt);
}

// Every byte of the clone is copied, so it is not initialised first; it is
// allocated on the records' heap (DB_FreeBoardEnt releases it with free).
OwnedBoard uninitialised_board() {
  void* block = std::malloc(sizeof(BoardDBEnt));
  if (block == nullptr) throw std::bad_alloc();
  return OwnedBoard(static_cast<BoardDBEnt*>(block));
}

OwnedBoard cached_board_clone(const BoardDBEnt& cached) {
  OwnedBoard made = uninitialised_board();
  std::memcpy(made.get(), &cached, sizeof(BoardDBEnt));
  return made;
}

OwnedMedium medium_copy(const BoardMediumDBEnt& medium) {
  return cache::owned_copy<BoardMediumDBEnt, &DB_FreeBoardMediumEnt>(medium, &DB_NewBoardMediumEnt,
                                                                     &DB_CopyBoardMediumEnt);
}

// A copy in metric of a flute given in `metric`.
OwnedFlute metric_flute_copy(const BoardFluteDBEnt& flute, unsigned char metric) {
  BoardFluteDBEnt* made = nullptr;
  DB_NewBoardFluteEnt(made);
  OwnedFlute owned(made);
  DB_CopyBoardFluteEnt(const_cast<BoardFluteDBEnt*>(&flute), made);
  if (metric == 0) DB_ConvBoardFluteEntUnits(made, 1);
  return owned;
}

// A copy of a cached (metric) flute in `metric`.
OwnedFlute flute_copy_in(const BoardFluteDBEnt& cached, unsigned char metric) {
  OwnedFlute owned = cache::owned_copy<BoardFluteDBEnt, &DB_FreeBoardFluteEnt>(
      cached, &DB_NewBoardFluteEnt, &DB_CopyBoardFluteEnt);
  if (metric == 0) DB_ConvBoardFluteEntUnits(owned.get(), 0);
  return owned;
}

OwnedNode node_copy(const HierarchicalDBEnt& node) {
  if (node.nodeKind == BOARD_NODE_BOARD) {
    OwnedBoard board = board_copy(reinterpret_cast<const BoardDBEnt&>(node), BOARD_COPY_ALL);
    return OwnedNode(&board.release()->node);
  }
  BoardFolderDBEnt* made = nullptr;
  DB_NewBoardFolderEnt(made);
  OwnedNode owned(&made->node);
  const auto& folder = reinterpret_cast<const BoardFolderDBEnt&>(node);
  DB_CopyBoardFolderEnt(const_cast<BoardFolderDBEnt*>(&folder), made);
  return owned;
}

// A cached node handed out: a cached board as its bytes.
OwnedNode cached_node_clone(const HierarchicalDBEnt& node) {
  if (node.nodeKind == BOARD_NODE_BOARD) {
    return OwnedNode(&cached_board_clone(reinterpret_cast<const BoardDBEnt&>(node)).release()->node);
  }
  return node_copy(node);
}

bool known_node(const HierarchicalDBEnt* node) {
  return node != nullptr &&
         (node->nodeKind == BOARD_NODE_BOARD || node->nodeKind == BOARD_NODE_FOLDER);
}

// Runs a fill: the loader's records become the entries through `build`; any
// failure leaves the cache cleared and passes on.
template <class Rec, class Build>
void fill_from_loader(void (*load)(std::vector<Rec*>&), void (*free_list)(std::vector<Rec*>&),
                      const char* what, void (*clear)(), Build build) {
  register_once();
  try {
    if (load == nullptr) no_loader(what);
    LoadedList<Rec> loaded(free_list);
    load(loaded.list);
    build(loaded.list);
  } catch (...) {
    clear();
    throw;
  }
}

}  // namespace

void set_cache_loaders(const CacheLoaders& loaders) { caches().loaders = loaders; }
const CacheLoaders& cache_loaders() { return caches().loaders; }

// ---------------------------------------------------------------------------
namespace board_cache {

bool empty() { return caches().boards.empty(); }
bool complete() { return caches().boards.complete(); }
std::size_t size() { return caches().boards.size(); }

bool find(int32_t id, BoardDBEnt* dest, int parts) {
  OwnedBoard* found = caches().boards.find(id);
  if (found == nullptr) return false;
  if (dest == nullptr) return true;
  if (parts == kCachedGroups) {
    copy_cached_board_data(**found, dest);
  } else {
    DB_CopyBoardEnt(found->get(), dest, parts);
  }
  return true;
}

void add(const BoardDBEnt& board) {
  if (caches().boards.find(board.id) != nullptr) return;
  OwnedBoard copy = board_copy(board, kCachedGroups);
  register_once();
  caches().boards.insert(board.id, std::move(copy));
}

void update(const BoardDBEnt& board) {
  OwnedBoard* found = caches().boards.find(board.id);
  if (found == nullptr) return;
  DB_CopyBoardEnt(const_cast<BoardDBEnt*>(&board), found->get(), kCachedGroups);
}

void remove(const BoardDBEnt& board) { caches().boards.erase(board.id); }

void clear() { caches().boards.clear(); }

void fill() {
  fill_from_loader<BoardDBEnt>(
      cache_loaders().all_boards, &DB_FreeBoardEntList, "board", &clear,
      [](const std::vector<BoardDBEnt*>& list) {
        BoardCache::Map fresh;
        for (const BoardDBEnt* board : list) {
          if (board == nullptr || fresh.count(board->id) != 0) continue;
          fresh.emplace(board->id, board_copy(*board, kCachedGroups));
        }
        caches().boards.fill(std::move(fresh));
      });
}

void make_whole() {
  if (!complete()) fill();
}

void for_each(const std::function<void(const BoardDBEnt&)>& visit) {
  for (const auto& entry : caches().boards.entries()) visit(*entry.second);
}

}  // namespace board_cache

// ---------------------------------------------------------------------------
namespace medium_cache {

std::string pair_key(int32_t paperId, int32_t fluteId) {
  char key[18];
  std::snprintf(key, sizeof key, "%08x_%08x", static_cast<unsigned>(paperId),
                static_cast<unsigned>(fluteId));
  return key;
}

bool empty() { return caches().mediums.empty(); }
bool complete() { return caches().mediums.complete(); }
std::size_t size() { return caches().mediums.size(); }

bool find_by_id(int32_t id, BoardMediumDBEnt* dest) {
  OwnedMedium* found = caches().mediums.find(id);
  if (found == nullptr) return false;
  if (dest != nullptr) DB_CopyBoardMediumEnt(found->get(), dest);
  return true;
}

bool find_by_pair(int32_t paperId, int32_t fluteId, BoardMediumDBEnt* dest) {
  const PairIndex& pairs = caches().medium_pairs;
  auto found = pairs.find(pair_key(paperId, fluteId));
  if (found == pairs.end()) return false;
  if (dest != nullptr) DB_CopyBoardMediumEnt(found->second, dest);
  return true;
}

void add(const BoardMediumDBEnt& medium) {
  Caches& c = caches();
  if (c.mediums.find(medium.id) != nullptr) return;
  OwnedMedium copy = medium_copy(medium);
  std::string key = pair_key(medium.paperId, medium.fluteId);
  BoardMediumDBEnt* cached = copy.get();
  register_once();
  // The id index owns the copy before the pair index refers to it, so that
  // running out of memory can leave a medium without its pair entry but
  // never a pair entry without its medium.
  c.mediums.insert(medium.id, std::move(copy));
  c.medium_pairs.emplace(std::move(key), cached);
}

namespace {

// Removes the pair entry of `cached` when it is the one that entry names.
void unlink_pair(BoardMediumDBEnt* cached) {
  PairIndex& pairs = caches().medium_pairs;
  auto found = pairs.find(pair_key(cached->paperId, cached->fluteId));
  if (found != pairs.end() && found->second == cached) pairs.erase(found);
}

}  // namespace

void update(const BoardMediumDBEnt& medium) {
  Caches& c = caches();
  OwnedMedium* found = c.mediums.find(medium.id);
  if (found == nullptr) return;
  BoardMediumDBEnt* cached = found->get();
  if (cached->paperId == medium.paperId && cached->fluteId == medium.fluteId) {
    DB_CopyBoardMediumEnt(const_cast<BoardMediumDBEnt*>(&medium), cached);
    return;
  }
  // A changed pair is filed under its new key, so that a find by the old
  // pair cannot answer a medium of another paper or flute.
  std::string key = pair_key(medium.paperId, medium.fluteId);
  unlink_pair(cached);
  DB_CopyBoardMediumEnt(const_cast<BoardMediumDBEnt*>(&medium), cached);
  c.medium_pairs.emplace(std::move(key), cached);
}

void remove(const BoardMediumDBEnt& medium) {
  Caches& c = caches();
  OwnedMedium* found = c.mediums.find(medium.id);
  if (found == nullptr) return;
  unlink_pair(found->get());
  c.mediums.erase(medium.id);
}

void clear() {
  caches().medium_pairs.clear();
  caches().mediums.clear();
}

void fill() {
  fill_from_loader<BoardMediumDBEnt>(
      cache_loaders().all_mediums, &DB_FreeBoardMediumEntList, "medium", &clear,
      [](const std::vector<BoardMediumDBEnt*>& list) {
        MediumCache::Map fresh;
        PairIndex pairs;
        for (const BoardMediumDBEnt* medium : list) {
          if (medium == nullptr || fresh.count(medium->id) != 0) continue;
          OwnedMedium copy = medium_copy(*medium);
          BoardMediumDBEnt* cached = copy.get();
          fresh.emplace(medium->id, std::move(copy));
          pairs.emplace(pair_key(medium->paperId, medium->fluteId), cached);
        }
        Caches& c = caches();
        c.medium_pairs.swap(pairs);
        c.mediums.fill(std::move(fresh));
      });
}

void make_whole() {
  if (!complete()) fill();
}

void for_each(const std::function<void(const BoardMediumDBEnt&)>& visit) {
  for (const auto& entry : caches().mediums.entries()) visit(*entry.second);
}

}  // namespace medium_cache

// ---------------------------------------------------------------------------
namespace hierarchy_cache {

bool empty() { return caches().hierarchy.empty(); }
std::size_t size() { return caches().hierarchy.size(); }

void store(const std::vector<HierarchicalDBEnt*>& list) {
  std::vector<OwnedNode> fresh;
  fresh.reserve(list.size());
  for (const HierarchicalDBEnt* node : list) {
    if (known_node(node)) fresh.push_back(node_copy(*node));
  }
  if (!fresh.empty()) register_once();
  caches().hierarchy.swap(fresh);
}

bool take(std::vector<HierarchicalDBEnt*>& list) {
  const std::vector<OwnedNode>& cached = caches().hierarchy;
  if (cached.empty()) return false;
  std::vector<OwnedNode> copies;
  copies.reserve(cached.size());
  for (const OwnedNode& node : cached) copies.push_back(cached_node_clone(*node));
  DB_FreeBoardHierarchy(list);
  list.reserve(copies.size());
  for (OwnedNode& node : copies) list.push_back(node.release());
  return true;
}

long take_filled(std::vector<HierarchicalDBEnt*>& list, unsigned char metric) {
  Caches& c = caches();
  if (c.hierarchy.empty()) return -1;
  std::vector<OwnedNode> copies;
  copies.reserve(c.hierarchy.size());
  long boards = 0;
  for (const OwnedNode& node : c.hierarchy) {
    if (node->nodeKind != BOARD_NODE_BOARD) {
      copies.push_back(node_copy(*node));
      continue;
    }
    ++boards;
    const auto& tree_board = reinterpret_cast<const BoardDBEnt&>(*node);
    const OwnedBoard* board = c.boards.find(tree_board.id);
    if (board == nullptr) {
      copies.push_back(OwnedNode(&cached_board_clone(tree_board).release()->node));
      continue;
    }
    // The node's header and kind from the tree, the rest from the board.
    OwnedBoard made = uninitialised_board();
    std::memcpy(made.get(), &tree_board, kBoardDataAt);
    copy_cached_board_data(**board, made.get());
    if (metric == 0) DB_ConvBoardEntUnits(made.get(), 0);
    copies.push_back(OwnedNode(&made.release()->node));
  }
  DB_FreeBoardHierarchy(list);
  list.reserve(copies.size());
  for (OwnedNode& node : copies) list.push_back(node.release());
  return boards;
}

void clear() { caches().hierarchy.clear(); }

}  // namespace hierarchy_cache

// ---------------------------------------------------------------------------
namespace flute_cache {

bool empty() { return caches().flutes.empty(); }
bool complete() { return caches().flutes.complete(); }
std::size_t size() { return caches().flutes.size(); }

bool find(int32_t id, unsigned char metric, BoardFluteDBEnt* dest) {
  OwnedFlute* found = caches().flutes.find(id);
  if (found == nullptr) return false;
  if (dest != nullptr) {
    OwnedFlute copy = flute_copy_in(**found, metric);
    DB_CopyBoardFluteEnt(copy.get(), dest);
  }
  return true;
}

void add(const BoardFluteDBEnt& flute, unsigned char metric) {
  if (caches().flutes.find(flute.id) != nullptr) return;
  OwnedFlute copy = metric_flute_copy(flute, metric);
  register_once();
  caches().flutes.insert(flute.id, std::move(copy));
}

void update(const BoardFluteDBEnt& flute, unsigned char metric) {
  OwnedFlute* found = caches().flutes.find(flute.id);
  if (found == nullptr) return;
  OwnedFlute copy = metric_flute_copy(flute, metric);
  DB_CopyBoardFluteEnt(copy.get(), found->get());
}

void clear() { caches().flutes.clear(); }

void store(const std::vector<BoardFluteDBEnt*>& list, unsigned char metric) {
  FluteCache::Map fresh;
  for (const BoardFluteDBEnt* flute : list) {
    if (flute == nullptr || fresh.count(flute->id) != 0) continue;
    fresh.emplace(flute->id, metric_flute_copy(*flute, metric));
  }
  register_once();
  caches().flutes.fill(std::move(fresh));
}

bool take(std::vector<BoardFluteDBEnt*>& list, unsigned char metric) {
  if (!complete()) return false;
  std::vector<OwnedFlute> copies;
  copies.reserve(caches().flutes.size());
  for (const auto& entry : caches().flutes.entries()) {
    copies.push_back(flute_copy_in(*entry.second, metric));
  }
  list.reserve(list.size() + copies.size());
  for (OwnedFlute& copy : copies) list.push_back(copy.release());
  return true;
}

}  // namespace flute_cache

// ---------------------------------------------------------------------------
// Flush and refresh.

void refresh_flutes(bool reload) {
  if (!cache::query(cache::kFlutes) || flute_cache::empty()) return;
  flute_cache::clear();
  if (!reload) return;
  try {
    const auto load = cache_loaders().all_flutes;
    if (load == nullptr) return;
    // With the board flag on, the list operation stores the flutes again.
    LoadedList<BoardFluteDBEnt> loaded(&DB_FreeBoardFluteEntList);
    load(loaded.list);
  } catch (...) {
    flute_cache::clear();
  }
}

void refresh_boards(bool reload) {
  if (!cache::query(cache::kBoards) || hierarchy_cache::empty()) return;
  const auto clear_boards = [] {
    hierarchy_cache::clear();
    board_cache::clear();
    medium_cache::clear();
  };
  clear_boards();
  if (reload) {
    try {
      const auto load = cache_loaders().hierarchy;
      if (load == nullptr) no_loader("hierarchy");
      {
        // With the board flag on, the tree read fills the board cache and
        // stores the tree again.
        LoadedList<HierarchicalDBEnt> loaded(&DB_FreeBoardHierarchy);
        load(loaded.list);
      }
      medium_cache::fill();
    } catch (...) {
      clear_boards();
    }
  }
  refresh_flutes(reload);
}

void release_all_caches() {
  hierarchy_cache::clear();
  board_cache::clear();
  medium_cache::clear();
  flute_cache::clear();
}

}  // namespace zurav::catalogue
