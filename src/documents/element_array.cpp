// The element arrays of the design operations.
#include "documents/element_array.h"

#include <limits>

#include "frame/operation.h"

namespace zurav::documents {

// Fills a safe array front to back: an element is created, then stored at next_, which moves on
// only after success. A count beyond 32 bits leaves the array null and so ends in the same throw
// as a failed creation. The destructor frees whatever array is still held.
ElementArray::ElementArray(const char* entity, std::size_t count) : entity_(entity) {
  if (count <= std::numeric_limits<uint32_t>::max()) {
    array_ = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<uint32_t>(count));
  }
  if (array_ == nullptr) frame::throw_error(entity_, frame::CODE_AUX_FAILED, "SafeArrayCreate", "");
}

ElementArray::~ElementArray() {
  if (array_ != nullptr) SafeArrayDestroy(array_);
}

automation::Ref ElementArray::create(const contract::ClassDesc& cls) {
  IDispatch* made = nullptr;
  if (FAILED(automation::create_object(cls.clsid, &made)) || made == nullptr) fail_element();
  return automation::Ref::adopt(made);
}

void ElementArray::store(IDispatch* element) {
  const int32_t index = next_;
  if (element == nullptr || FAILED(SafeArrayPutElement(array_, &index, element))) fail_element();
  ++next_;
}

void ElementArray::fail_element() {
  // Destroying here releases the elements stored so far; the null then keeps the destructor from
  // destroying the array twice.
  SafeArrayDestroy(array_);
  array_ = nullptr;
  frame::throw_error(entity_, frame::CODE_AUX_FAILED, "SafeArrayPutElement", "");
}

VARIANT ElementArray::variant() const {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_DISPATCH;
  v.parray = array_;
  return v;
}

}  // namespace zurav::documents
