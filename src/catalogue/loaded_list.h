// A list a catalogue operation loads for its own use: released on every path
// by the family's list Free function.
#pragma once

#include <vector>

namespace zurav::catalogue {

template <class Rec>
class LoadedList {
 public:
  using FreeList = void (*)(std::vector<Rec*>&);
  explicit LoadedList(FreeList free_list) : free_list_(free_list) {}
  LoadedList(const LoadedList&) = delete;
  LoadedList& operator=(const LoadedList&) = delete;
  ~LoadedList() {
    try {
      free_list_(list);
    } catch (...) {
      // DB_FreeBoardHierarchy reports a node of an unknown kind after it has
      // released every node; nothing is left to release here.
    }
  }

  std::vector<Rec*> list;

 private:
  FreeList free_list_;
};

}  // namespace zurav::catalogue
