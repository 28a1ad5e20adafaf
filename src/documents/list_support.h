// Pieces the document list operations share: a vector of new records made
// into a linked list through their `next`, and the search filter put on a
// list object.
#pragma once

#include <cstddef>
#include <vector>

#include "automation/driver.h"

namespace zurav::documents {

// Links the records in vector order and answers the first (null for none).
template <class Rec>
Rec* link(const std::vector<Rec*>& records) {
  for (std::size_t i = 0; i + 1 < records.size(); ++i) records[i]->next = records[i + 1];
  if (records.empty()) return nullptr;
  records.back()->next = nullptr;
  return records.front();
}

// Puts `filter` (an array of search-condition objects, which stays the
// caller's) on the object's filter member as an array of object handles.
inline void put_filter(automation::Driver& object, DISPID member, SAFEARRAY* filter) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_ARRAY | VT_DISPATCH;
  value.parray = filter;
  object.put_value(member, value);  // the call takes a copy; `value` is not cleared
}

}  // namespace zurav::documents
