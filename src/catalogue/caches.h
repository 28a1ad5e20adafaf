// The board catalogue caches: process-wide module data owned by the library.
//
//   board cache      board id -> the library's copy of the board (metric; the
//                    copy groups BASIC, APPEARANCE and SLOTS; initial header)
//   medium cache     medium id -> the library's copy of the medium, and the
//                    pair key of (paperId, fluteId) -> the same copy
//   hierarchy cache  the board hierarchy as last read, in the order read
//   flute cache      flute id -> the library's copy of the flute (metric)
//
// Everything handed out is a new copy; every record given in is copied.
//
// Whole marks. A cache is whole (`complete()`) when it was filled from the
// whole list since it was last cleared: by `fill` (boards, mediums) or
// `store` (flutes, hierarchy). Adding, updating or removing single records
// keeps the entries in step with a change but never makes a cache whole. A
// list, or a search over every entry, may be answered from a cache only when
// it is whole; the find of a single record may use a partly filled cache.
//
// When each cache is consulted is the operations' business: they ask the
// board flag (cache::query(cache::kBoards)) first. Nothing here asks it,
// except the flush and refresh routines registered for entities 6 and 8.
//
// Loaders. Filling a cache from the whole list and refreshing it needs the
// catalogue's list operations, which the cache does not call by name: they
// are installed once with set_cache_loaders (by the code that defines the
// list operations, before its first cache step; installing again replaces
// the loaders). A fill whose loader is not installed throws CDBCException
// (entity "Board", status 203, context "CacheLoaders") and leaves the cache
// cleared.
//
// None of the cache operations asks the database control except through the
// loaders; the loaders' CDBCException passes through (after the cache has
// been cleared again and the loaded records released). Running out of memory
// throws std::bad_alloc; a fill then leaves its cache cleared, every other
// operation leaves the cache as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zurav/catalogue.h"

namespace zurav::catalogue {

// The list operations the caches fill from. Each appends the whole list to
// the (empty) vector it is given, or throws CDBCException; what it appended
// before a throw is released by the cache.
struct CacheLoaders {
  // Every board in metric: DB_GetAllBoards(1, list).
  void (*all_boards)(std::vector<BoardDBEnt*>& list) = nullptr;
  // Every medium: the medium list operation, without a transaction.
  void (*all_mediums)(std::vector<BoardMediumDBEnt*>& list) = nullptr;
  // The whole tree in metric: DB_GetBoardHierarchy(1, list, count). Used by
  // the refresh routine only; with the board flag on, that operation stores
  // the tree into the hierarchy cache and fills the board cache itself.
  void (*hierarchy)(std::vector<HierarchicalDBEnt*>& list) = nullptr;
  // Every flute in metric: DB_GetAllBoardFlutes(1, list). Used by the
  // refresh routine only; with the board flag on, that operation stores the
  // flutes into the flute cache itself.
  void (*all_flutes)(std::vector<BoardFluteDBEnt*>& list) = nullptr;
};

void set_cache_loaders(const CacheLoaders& loaders);
const CacheLoaders& cache_loaders();

namespace board_cache {

bool empty();
bool complete();
std::size_t size();

// Copies the groups `parts` (BOARD_COPY_...) of the cached board with `id`
// into `dest`; false, and `dest` untouched, when it is not cached. The
// operations copy BASIC | APPEARANCE | SLOTS | KIND into a caller's record
// (its header stays) and BASIC | APPEARANCE | SLOTS into a board node.
bool find(int32_t id, BoardDBEnt* dest, int parts);
// Stores a copy (BASIC, APPEARANCE, SLOTS) of a metric board unless its id
// is cached; a cached board stays as it was.
void add(const BoardDBEnt& board);
// Copies BASIC, APPEARANCE and SLOTS of a metric board over the cached board
// with its id, if any.
void update(const BoardDBEnt& board);
// Removes the cached board with the id of `board`, if any.
void remove(const BoardDBEnt& board);
// Releases every cached board; the cache is not whole until the next fill.
void clear();
// Replaces the entries with every board the loader gives (of equal ids the
// first stays); the cache is whole afterwards.
void fill();
// Fills unless the cache is whole.
void make_whole();
// Visits every cached board in id order (the searches below).
void for_each(const std::function<void(const BoardDBEnt&)>& visit);

}  // namespace board_cache

namespace medium_cache {

// The pair key of a medium: "%08x_%08x" of paperId and fluteId (eight
// lower-case hexadecimal digits each, joined by an underscore). Keys are
// compared without regard to case.
std::string pair_key(int32_t paperId, int32_t fluteId);

bool empty();
bool complete();
std::size_t size();

// Copy the cached medium into `dest`; false, and `dest` untouched, when
// there is none.
bool find_by_id(int32_t id, BoardMediumDBEnt* dest);
bool find_by_pair(int32_t paperId, int32_t fluteId, BoardMediumDBEnt* dest);
// Stores one copy under its id and its pair key unless its id is cached. A
// pair key already taken by another cached medium keeps that medium.
void add(const BoardMediumDBEnt& medium);
// Copies the ids of `medium` over the cached medium with its id, if any; a
// changed pair moves the copy to its new pair key.
void update(const BoardMediumDBEnt& medium);
// Removes the cached medium with the id of `medium` from both indexes.
void remove(const BoardMediumDBEnt& medium);
// Releases every cached medium and key; not whole until the next fill.
void clear();
// Replaces the entries with every medium the loader gives; whole afterwards.
void fill();
// Fills unless the cache is whole.
void make_whole();
// Visits every cached medium in id order.
void for_each(const std::function<void(const BoardMediumDBEnt&)>& visit);

}  // namespace medium_cache

namespace hierarchy_cache {

// The hierarchy cache is only ever stored from a whole tree read, so a
// cache that is not empty is whole.
bool empty();
std::size_t size();

// Replaces the cached tree with a copy of every node of `list`, in order:
// boards copied whole, folders by DB_CopyBoardFolderEnt. Null nodes and
// nodes of an unknown kind are left out.
void store(const std::vector<HierarchicalDBEnt*>& list);
// When the cache is not empty: releases every node of `list`
// (DB_FreeBoardHierarchy, which throws after releasing them when one has an
// unknown kind), then appends a copy of every cached node in order; true.
// An empty cache leaves `list` untouched; false.
bool take(std::vector<HierarchicalDBEnt*>& list);
// take, with every board node's data (groups 0x01, 0x02 and 0x04) from the
// board cache in the same copy, converted to imperial when `metric` is zero;
// a board node whose board is not cached keeps what the tree holds. Answers
// the number of board nodes, or -1 (and leaves `list` untouched) when the
// cache is empty.
long take_filled(std::vector<HierarchicalDBEnt*>& list, unsigned char metric);
void clear();

}  // namespace hierarchy_cache

namespace flute_cache {

bool empty();
bool complete();
std::size_t size();

// Records enter the cache in metric: `metric` says in which system the given
// record or list is, and an imperial one is converted before it is stored.
// Records handed out are converted to the system `metric` asks for.

// Copies the cached flute with `id` into `dest` in `metric`; false, and
// `dest` untouched, when it is not cached.
bool find(int32_t id, unsigned char metric, BoardFluteDBEnt* dest);
// Stores a copy unless the id is cached.
void add(const BoardFluteDBEnt& flute, unsigned char metric);
// Copies the flute over the cached one with its id, if any.
void update(const BoardFluteDBEnt& flute, unsigned char metric);
// Releases every cached flute; not whole until the next store.
void clear();
// Replaces the entries with a copy of every flute of `list` (the whole list;
// of equal ids the first stays); whole afterwards.
void store(const std::vector<BoardFluteDBEnt*>& list, unsigned char metric);
// When the cache is whole: appends a copy of every cached flute in
// `metric`, in id order; true. A cache that is not whole (single flutes
// only) leaves `list` untouched; false.
bool take(std::vector<BoardFluteDBEnt*>& list, unsigned char metric);

}  // namespace flute_cache

// The dependency searches. Both run over the whole board and medium caches:
// they first make each of the two caches whole (fill, through the loaders,
// when it is not), then append to `users` a new full copy of every cached
// board, in id order, that uses the paper board `paperId` (as a liner or as
// the paper of one of its mediums) or the flute `fluteId` (through one of its
// mediums). A board's construction is read in slot order and stops at the
// first empty slot. CDBCException of a fill passes through; `users` then
// holds what it held before.
void paper_users(int32_t paperId, std::vector<BoardDBEnt*>& users);
void flute_users(int32_t fluteId, std::vector<BoardDBEnt*>& users);

// The flush and refresh routines, registered with cache/cache.h for entities
// 6 (boards; mode 2 and modes 3 and 4 with entity 6 run both) and 8 (flutes)
// with the first entry any catalogue cache receives. They follow the common
// scheme and never throw: with the board flag off, or an empty hierarchy
// cache (boards) or flute cache (flutes), they do nothing; otherwise they
// empty their caches (boards: hierarchy, board and medium caches, then the
// flute routine) and, with reload true, refill them through the loaders; a
// failing refill leaves its cache empty.
void refresh_boards(bool reload);
void refresh_flutes(bool reload);

// Releases all four caches, whatever the flags (registered for unload).
void release_all_caches();

}  // namespace zurav::catalogue
