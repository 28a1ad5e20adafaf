// The stored rows of layouts and of the designs placed in them, as the main
// control's writers and the ILayout / ILayoutDesign classes reach them: a
// layout found by its key, a placement by its layout and inclusion number,
// and the deletes that take a layout's or a placement's attached rows along.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/store.h"

namespace zurav::control::layouts {

// One revision of a layout, as the library names it.
struct LayoutKey {
  std::string name;
  int32_t resource_id = 0;
  int32_t revision = 0;
};

// A placed design: its layout and its inclusion number.
struct PlacementKey {
  LayoutKey layout;
  int32_t include_num = 0;
};

// "layout "A" (resource 3, revision 1)", for messages.
std::string describe(const LayoutKey& key);
std::string describe(const PlacementKey& key);

// Why a key cannot name a stored layout or placement: an empty name, a name
// with blanks around it (the library trims what it reads), one longer than
// 255 characters, a revision or inclusion number outside 0..32767 (they are
// 16-bit values on the objects). Empty when it can.
std::string key_problem(const LayoutKey& key);
// A design's sizes, in the order the main control's sizes arguments take
// them (length, width, depth, blank length, blank height, area, caliper,
// grain direction, rule length, revision date, save date): the columns of
// their IDesign members, which zv_design and zv_layout_design name alike.
// "a.length, a.width, ..." for the table alias `alias`.
std::string size_columns(const char* alias);
// "length = ?, width = ?, ...".
std::string size_assignments();
std::string key_problem(const PlacementKey& key);
// The same for the key of a placed design: its name (`what` in messages)
// and revision.
std::string design_key_problem(std::string_view name, int32_t revision);

// The id of the stored layout with the key (its name compared by its fold).
std::optional<int64_t> find_layout(store::Connection& connection, const LayoutKey& key);
// The ids of every stored revision of the layout `name` on `resource_id`.
std::vector<int64_t> find_revisions(store::Connection& connection, std::string_view name,
                                    int32_t resource_id);
std::optional<int64_t> find_placement(store::Connection& connection, const PlacementKey& key);

// Deletes the layout `layout_id` with its user-field values and its
// placements with theirs. Part of the caller's transaction.
void delete_layout(store::Connection& connection, int64_t layout_id);
// Deletes every placement of the layout with the placements' attached rows.
void delete_placements(store::Connection& connection, int64_t layout_id);

// Binds an int32 value of a nullable column: the null value is NULL.
void bind_nullable(store::Statement& statement, int index, int32_t value);

}  // namespace zurav::control::layouts
