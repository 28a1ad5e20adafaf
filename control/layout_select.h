// What ILayout and ILayoutDesign keep beside their cells until the next
// Reset (Object::kept): the row count of the last select and the search
// filter put. And the SELECT text both build from their column order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "object.h"

namespace zurav::control::layouts {

struct Kept {
  int32_t count = 0;
  // A copy of the Filter put (VT_EMPTY when none), cleared with the object.
  std::shared_ptr<VARIANT> filter;
};

// The object's kept state, made on first use.
Kept& kept(Object& self);

// Count (get): the rows of the last select.
HRESULT count(Object& self, Call& call);

// The select list of the class's stored columns in column order: a column
// of the class's own table as `alias`.column, a joined one as `joined(m)`
// gives it.
template <class Joined>
std::string select_list(const ClassDef& def, const char* alias, Joined&& joined) {
  std::string columns;
  for (int cell : def.column_cells()) {
    const Member& m = def.cell_member(static_cast<std::size_t>(cell));
    if (!columns.empty()) columns += ", ";
    columns += m.source != nullptr ? joined(m) : std::string(alias) + "." + m.column;
  }
  return columns;
}

// Answers a select of `rows`: opens them, or closes the result and answers
// 11 with `none` when there is no row.
int16_t answer_rows(Object& self, PackedRows rows, const std::string& none);

}  // namespace zurav::control::layouts
