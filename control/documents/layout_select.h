// What ILayout keeps beside its cells until the next Reset (Object::kept):
// the search filter put. And the select list ILayout and ILayoutDesign
// build from their column order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "objects/object.h"

namespace zurav::control::layouts {

struct Kept {
  // A copy of the Filter put (VT_EMPTY when none), cleared with the object.
  std::shared_ptr<VARIANT> filter;
};

// The object's kept state, made on first use.
Kept& kept(Object& self);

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

}  // namespace zurav::control::layouts
