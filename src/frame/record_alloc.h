// The two allocation families of the records: raw blocks from malloc,
// released with free and never constructed or destroyed, and objects from
// new, released with delete.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace zurav::frame {

// A raw block for one record; throws std::bad_alloc when memory runs out.
// The caller initialises it.
template <typename T>
T* allocate_raw() {
  static_assert(std::is_trivially_copyable<T>::value, "a raw record is plain bytes");
  void* block = std::malloc(sizeof(T));
  if (block == nullptr) throw std::bad_alloc();
  return new (block) T;
}

// Frees every raw block of the list from `head` through `link`; a null head
// does nothing.
template <typename T>
void free_raw_chain(T* head, T* T::*link) {
  while (head != nullptr) {
    T* next = head->*link;
    std::free(head);
    head = next;
  }
}

// Frees every raw block of the vector, then empties it.
template <typename T>
void free_raw_all(std::vector<T*>& list) {
  for (T* rec : list) std::free(rec);
  list.clear();
}

// Sets every byte of a plain record to zero: numbers 0, texts empty, links
// null.
template <typename T>
void zero_record(T* rec) {
  std::memset(static_cast<void*>(rec), 0, sizeof *rec);
}

// An object record from new, initialised by `init`.
template <typename T, typename Init>
T* make_object(Init init) {
  T* made = new T;
  init(made);
  return made;
}

// Deletes every object record of the vector, then empties it.
template <typename T>
void delete_all(std::vector<T*>& list) {
  for (T* rec : list) delete rec;
  list.clear();
}

}  // namespace zurav::frame
