// Keeps a list operation all-or-nothing for the caller's vector: records the
// operation appended are released and removed again unless it completes.
#pragma once

#include <cstddef>
#include <vector>

namespace zurav::frame {

template <typename Rec>
class ListGuard {
 public:
  using Free = void (*)(Rec*);
  ListGuard(std::vector<Rec*>& list, Free free_record)
      : list_(list), start_(list.size()), free_(free_record) {}
  ListGuard(const ListGuard&) = delete;
  ListGuard& operator=(const ListGuard&) = delete;
  ~ListGuard() {
    if (committed_) return;
    for (std::size_t i = start_; i < list_.size(); ++i) free_(list_[i]);
    list_.resize(start_);
  }

  // Appends an empty slot for the next record; the slot is in the list
  // before the record is allocated, so nothing leaks if either step fails.
  Rec*& add_slot() {
    list_.push_back(nullptr);
    return list_.back();
  }

  void commit() { committed_ = true; }

 private:
  std::vector<Rec*>& list_;
  std::size_t start_;
  Free free_;
  bool committed_ = false;
};

}  // namespace zurav::frame
