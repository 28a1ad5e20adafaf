// The store of one cached list: its entries by key and whether they are the
// whole list. A list (or a search over every entry) may be answered from the
// cache only when it is complete: filled from the whole list since it was
// last cleared. The entries of a partly filled cache are still good for the
// find of a single record. Changes made through the library keep the entries
// in step but never make the cache complete: a cache that held some of the
// list before the change holds some of it after.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <utility>

namespace zurav::cache {

// A record a cache owns, released by its family's Free function.
template <class Rec, void (*Free)(Rec*)>
struct FreeWith {
  void operator()(Rec* rec) const { Free(rec); }
};
template <class Rec, void (*Free)(Rec*)>
using Owned = std::unique_ptr<Rec, FreeWith<Rec, Free>>;

// The cache's own copy of a caller's record: made by the family's New
// function and owned before its Copy function fills it.
template <class Rec, void (*Free)(Rec*)>
Owned<Rec, Free> owned_copy(const Rec& rec, void (*make)(Rec*&), void (*copy)(Rec*, Rec*)) {
  Rec* made = nullptr;
  make(made);
  Owned<Rec, Free> owned(made);
  copy(const_cast<Rec*>(&rec), made);
  return owned;
}

template <class Key, class Value, class Less>
class ListCache {
 public:
  using Map = std::map<Key, Value, Less>;

  // Whether the entries are the whole list.
  bool complete() const { return complete_; }
  bool empty() const { return map_.empty(); }
  std::size_t size() const { return map_.size(); }
  const Map& entries() const { return map_; }

  // The entry with the key, or null.
  Value* find(const Key& key) {
    auto found = map_.find(key);
    return found == map_.end() ? nullptr : &found->second;
  }

  // Keeps an added or changed record in step: stores the entry unless one
  // has its key. Answers whether it was stored.
  bool insert(Key key, Value value) { return map_.emplace(key, std::move(value)).second; }
  // Keeps a removed record in step.
  void erase(const Key& key) { map_.erase(key); }

  // Empties the cache; it is not complete until the next fill.
  void clear() {
    map_.clear();
    complete_ = false;
  }
  // Replaces the entries with `whole`, the entries of the whole list.
  void fill(Map whole) {
    map_.swap(whole);
    complete_ = true;
  }

 private:
  Map map_;
  bool complete_ = false;
};

}  // namespace zurav::cache
