// Whole rows read in one call: the library's side of ReadRows
// (contract/row_buffer.h). A sequence's list of dispatch ids is built once;
// one call writes the current row (or a rowset) into a buffer reused by the
// thread; the values are decoded into the record's fields by the rules of
// the property reader (read_properties). A class that does not serve
// ReadRows is remembered by class id and read property by property.
#pragma once

#include <cstdint>
#include <vector>

#include "automation/driver.h"
#include "frame/operation.h"

namespace zurav::frame {

// Rows a list asks for in one call.
constexpr uint32_t kRowsetRows = 256;

// The ReadRows ids of a sequence: every step that reads (constants do not),
// in dispatch-id order (in the sequence's order when two steps write one
// field). Built once per sequence (keyed by its steps).
struct RowPlan {
  std::vector<DISPID> ids;
  std::vector<uint32_t> steps;  // the step of each id
};
const RowPlan& row_plan(const Sequence& seq);

// The answer of one ReadRows call; `data` lies in the thread's buffer and
// stays valid until the thread's next call.
struct RowSet {
  int16_t status = 0;
  uint32_t rows = 0;
  const uint8_t* data = nullptr;
  uint32_t used = 0;
};

// One ReadRows call (the buffer grown and the call repeated when not one row
// fitted). False when the object's class does not serve ReadRows: the
// answer DISP_E_MEMBERNOTFOUND is remembered for the driver's class id.
bool read_rows(automation::Driver& object, const RowPlan& plan, uint32_t max_rows, bool advance,
               RowSet* out);

// How read_current_row read the row.
enum class RowRead : uint8_t {
  Bulk,        // every value came in the ReadRows answer
  BulkAbsent,  // some members were absent and read through their properties
  Properties,  // no ReadRows (not served, or no select is open): property by property
};
RowRead read_current_row(automation::Driver& object, void* record, const Sequence& seq,
                         bool metric);

// Decodes one row of a ReadRows answer at `p` (at most `end`) into the
// record; returns where the next row starts. An absent value is read through
// its property on `object` (the row must be the object's current one); with
// a null `object` it is the automation failure DISP_E_MEMBERNOTFOUND.
// *absent (when given) tells whether any value was absent.
const uint8_t* decode_row(const uint8_t* p, const uint8_t* end, automation::Driver* object,
                          void* record, const Sequence& seq, const RowPlan& plan, bool metric,
                          bool* absent = nullptr);

// The UTF-8 text of a value into a code-page field by the record rule
// (trimmed or not), never splitting a character.
void copy_utf8_text(char* field, std::size_t capacity, std::string_view utf8, bool trimmed);

namespace testing {
// Forgets the classes remembered as not serving ReadRows.
void forget_unserved_classes();
}  // namespace testing

}  // namespace zurav::frame
