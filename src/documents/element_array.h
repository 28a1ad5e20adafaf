// The arrays of element objects a design takes (user-field values, styles,
// print items, thumbnails): a one-dimensional safe array of object handles,
// lower bound 0, one element per list entry in list order, handed to the
// design object in a variant and destroyed after the action, which releases
// the elements.
#pragma once

#include <cstddef>
#include <cstdint>

#include "automation/driver.h"
#include "contract/member.h"

namespace zurav::documents {

class ElementArray {
 public:
  // Creates the array of `count` elements; throws (entity, 203,
  // "SafeArrayCreate", "") when it cannot be made.
  ElementArray(const char* entity, std::size_t count);
  ElementArray(const ElementArray&) = delete;
  ElementArray& operator=(const ElementArray&) = delete;
  // Destroys the array, releasing the elements stored in it.
  ~ElementArray();

  // Creates the next element of class `cls`, lets `fill` put its members on
  // it and stores it. An element that cannot be created or stored throws
  // (entity, 203, "SafeArrayPutElement", ""); the array is destroyed with
  // this object, so nothing of it outlives the throw.
  template <class Fill>
  void add(const contract::ClassDesc& cls, Fill&& fill) {
    automation::Ref element = create(cls);
    automation::Driver driver(element.get(), cls.clsid);
    fill(driver);
    store(element.get());
  }
  // Stores an element made elsewhere (the array takes its own reference).
  void store(IDispatch* element);

  // The array in a variant of type array-of-object-handles; the variant
  // refers to the array, which stays this object's.
  VARIANT variant() const;

 private:
  automation::Ref create(const contract::ClassDesc& cls);
  [[noreturn]] void fail_element();

  const char* entity_;
  SAFEARRAY* array_ = nullptr;
  int32_t next_ = 0;
};

// The number of records of a linked list.
template <class Rec>
std::size_t list_length(const Rec* head) {
  std::size_t n = 0;
  for (const Rec* r = head; r != nullptr; r = r->next) ++n;
  return n;
}

}  // namespace zurav::documents
