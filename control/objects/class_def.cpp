// Class tables: the dispatch index, the cells of data properties, and the
// SQL of the row actions, made once per dialect.
#include "objects/class_def.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "contract/row_buffer.h"

namespace zurav::control {
namespace {

// Whether a table row serves a member of the class's own description (and
// not, by a slip, the member of another class).
bool described(const contract::ClassDesc& desc, const Member& m) {
  // The first member with the same id decides: a different name under that id gives false even if
  // the name occurs elsewhere in the description. An id the description lacks also ends in false.
  for (std::size_t i = 0; i < desc.member_count; ++i) {
    const MemberDesc& d = *desc.members[i];
    // By text: a description included in several files may give each its
    // own copy of the name.
    if (d.id == m.id) return std::strcmp(d.name, m.name) == 0;
  }
  return false;
}

// Whether a member of a description holds a value a data property keeps.
bool is_value(const MemberDesc& d) {
  // Methods are ruled out before the type is looked at, so a method whose type is I4 does not
  // become a stored property.
  if (d.kind == Kind::Method) return false;
  switch (d.type) {
    case Type::I2:
    case Type::I4:
    case Type::Bool:
    case Type::R8:
    case Type::Date:
    case Type::Text: return true;
    default: return false;
  }
}

// Plain ASCII tests, independent of the locale. A digit is neither small nor capital, which is why
// "Liner3A" gets no underscore before its last letter.
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

std::string column_name(std::string_view member) {
  std::string column;
  column.reserve(member.size() + 4);
  for (std::size_t i = 0; i < member.size(); ++i) {
    const char c = member[i];
    if (is_upper(c) && i > 0) {
      const char before = member[i - 1];
      // Finds the last capital of a run. In "URLPath" the R and L have no small letter after them
      // and stay joined, while P follows a capital and precedes "a", so the result is "url_path".
      // The size test keeps the look-ahead inside the name when the capital is the last character.
      const bool small_after = i + 1 < member.size() && is_lower(member[i + 1]);
      if (is_lower(before) || (is_upper(before) && small_after)) column += '_';
    }
    column += is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return column;
}

std::string folded_column_name(std::string_view column) {
  return std::string(column) + "_folded";
}

ClassDef::ClassDef(const ClassOutline& outline, std::vector<Member> members)
    : outline_(outline), members_(std::move(members)) {
  // Must come before the columns are resolved and the indexes built: it adds and removes members
  // and sorts them, and the members it adds to a class with a table still carry the kDerivedColumn
  // marker.
  complete_from_description();
  // An entity class serves the members of the entity contract its
  // description names, generically, and ReadRows, the control's own member;
  // its table lists only what is special about the other members.
  const bool reads_rows = outline_.shape == Shape::Entity;
  if (reads_rows) {
    const contract::ClassDesc& d = *outline_.desc;
    const std::pair<const MemberDesc*, Role> standard[] = {
        {d.execute, Role::Execute}, {d.error_text, Role::ErrorText}, {d.reset, Role::Reset},
        {d.next, Role::Next},       {d.login, Role::Login},          {d.connection, Role::Connection}};
    for (const auto& entry : standard) {
      const MemberDesc* member = entry.first;
      if (member == nullptr) continue;
      // A standard member the table already lists keeps its own entry, for example one with a
      // handler. Adding it again would fail the duplicate check below.
      const bool listed = std::any_of(members_.begin(), members_.end(),
                                      [&](const Member& m) { return m.id == member->id; });
      if (!listed) members_.push_back(action(*member, entry.second));
    }
    members_.push_back(action(contract::rows::ReadRows, Role::ReadRows));
  }
  resolve_columns();
  DISPID highest = 0;
  for (const Member& m : members_) {
    // The ids index a vector after a cast to an unsigned type, so a negative one would become a
    // huge index.
    if (m.id < 0) throw std::logic_error(std::string(name()) + ": negative dispatch id");
    highest = std::max(highest, m.id);
  }
  // One slot for each id from 0 to the highest, -1 where no member has it. Ids 1, 2 and 5 give six
  // slots, with 0, 3 and 4 left at -1.
  by_id_.assign(static_cast<std::size_t>(highest) + 1, -1);
  cell_index_.assign(members_.size(), -1);
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const Member& m = members_[i];
    if (by_id_[static_cast<std::size_t>(m.id)] >= 0) {
      throw std::logic_error(std::string(name()) + ": dispatch id " + std::to_string(m.id) +
                             " is listed twice");
    }
    by_id_[static_cast<std::size_t>(m.id)] = static_cast<int16_t>(i);
    // ReadRows was added above from outside the class's description, so for an entity class it is
    // exempt from this check.
    if (!described(*outline_.desc, m) && !(reads_rows && m.role == Role::ReadRows)) {
      throw std::logic_error(std::string(name()) + ": " + m.name + " (dispatch id " +
                             std::to_string(m.id) + ") is not a member of its description");
    }
    if (m.role != Role::Data) continue;
    const int cell = static_cast<int>(cells_.size());
    cells_.push_back(i);
    cell_index_[i] = cell;
    // The column number is taken before column_cells_ grows, so it is the index the next push
    // fills. For a stored, a kept and a stored property cell_column_ becomes 0, -1, 1 and
    // column_cells_ becomes 0, 2.
    cell_column_.push_back(m.column != nullptr ? static_cast<int>(column_cells_.size()) : -1);
    if (m.column != nullptr) {
      column_cells_.push_back(cell);
      column_types_.push_back(m.type);
    }
    if (m.folded != nullptr && (m.column == nullptr || m.type != Type::Text)) {
      throw std::logic_error(std::string(name()) + ": " + m.name +
                             " has a folded column but is not a stored text");
    }
    // key_condition builds a string from the folded name of such a key, so a null must be stopped
    // here.
    if (m.key == Key::GivenCaseless && m.folded == nullptr) {
      throw std::logic_error(std::string(name()) + ": key property " + m.name +
                             " is compared without regard to case but has no folded column");
    }
    if (m.source != nullptr) {
      if (m.column == nullptr || m.key != Key::None || m.folded != nullptr) {
        throw std::logic_error(std::string(name()) + ": " + m.name +
                               " is read from another table and needs a column name of its own, "
                               "no key role and no fold");
      }
      // The generated SQL skips columns of other tables, so only the class's own action handler
      // can supply a select that reads them.
      if (outline_.actions == nullptr) {
        throw std::logic_error(std::string(name()) + ": " + m.name +
                               " is read from another table, but the class has no selects of "
                               "its own");
      }
    }
    if (m.key != Key::None) {
      if (m.column == nullptr) {
        throw std::logic_error(std::string(name()) + ": key property " + m.name +
                               " has no column");
      }
    }
  }
  // The key in the order its parts are listed in the table.
  for (DISPID id : key_order_) key_cells_.push_back(cell_of(id));
}

void ClassDef::complete_from_description() {
  const contract::ClassDesc& desc = *outline_.desc;
  // Recorded before the sort below, because the order in which the table lists the key parts sets
  // the order of the WHERE and ORDER BY terms, whatever their dispatch ids.
  for (const Member& m : members_) {
    if (m.role == Role::Data && m.key != Key::None) key_order_.push_back(m.id);
  }
  std::vector<DISPID> listed;
  // Collected before the NotServed entries are erased, so that the loop over the description still
  // sees them as listed and does not add them back as data properties.
  for (const Member& m : members_) listed.push_back(m.id);
  members_.erase(std::remove_if(members_.begin(), members_.end(),
                                [](const Member& m) { return m.role == Role::NotServed; }),
                 members_.end());
  if (outline_.shape != Shape::Entity) return;
  for (const Member& m : members_) {
    if (outline_.table == nullptr && m.role == Role::Data && m.column == nullptr) {
      throw std::logic_error(std::string(name()) + ": " + m.name +
                             " is listed as kept, but every value of a class without a table is");
    }
  }
  for (std::size_t i = 0; i < desc.member_count; ++i) {
    const MemberDesc& d = *desc.members[i];
    if (!is_value(d) || std::find(listed.begin(), listed.end(), d.id) != listed.end()) continue;
    members_.push_back(outline_.table != nullptr ? member_of(d, Role::Data, kDerivedColumn,
                                                             Key::None, nullptr)
                                                 : kept(d));
  }
  // Cells, and so the stored columns, in dispatch-id order.
  std::stable_sort(members_.begin(), members_.end(),
                   [](const Member& a, const Member& b) { return a.id < b.id; });
}

void ClassDef::resolve_columns() {
  for (Member& m : members_) {
    if (m.role != Role::Data) continue;
    // Compares addresses, not text: the marker is an inline constant, so it has one address in the
    // whole program.
    if (m.column == kDerivedColumn) {
      if (outline_.table == nullptr) {
        throw std::logic_error(std::string(name()) + ": " + m.name +
                               " is stored, but the class has no table");
      }
      // The member keeps a bare pointer into names_. Appending to a deque leaves its existing
      // strings in place, so earlier pointers stay valid; a vector could move short strings and
      // leave them dangling.
      m.column = names_.emplace_back(column_name(m.name)).c_str();
    } else if (m.column != nullptr && column_name(m.name) == m.column) {
      throw std::logic_error(std::string(name()) + ": " + m.name + " is stored as " + m.column +
                             ", the column the naming rule gives it: list it without one");
    }
    // Runs after the column is settled, since the fold's name is built from it: "name" gives
    // "name_folded". A marker left on a member without a column is rejected by the constructor.
    if (m.folded == kDerivedColumn && m.column != nullptr) {
      m.folded = names_.emplace_back(folded_column_name(m.column)).c_str();
    }
  }
}

// Throws instead of returning -1, so a caller gets a usable cell index or an exception.
int ClassDef::cell_of(DISPID id) const {
  const Member* m = find(id);
  if (m == nullptr || m->role != Role::Data) {
    throw std::logic_error(std::string(name()) + ": dispatch id " + std::to_string(id) +
                           " is not a data property");
  }
  return cell_of(*m);
}

const RowSql& ClassDef::sql(const store::Dialect& dialect) const {
  // Each store hands out one dialect object, so the object names the SQL.
  std::lock_guard<std::mutex> hold(sql_lock_);
  for (const auto& made : sql_) {
    if (made.first == &dialect) return *made.second;
  }
  auto made = std::make_unique<RowSql>();
  build_sql(dialect, made.get());
  // Stored only once fully built, so an exception in build_sql leaves no half-made entry. The
  // reference handed out stays valid when sql_ grows, because only the owning pointers move.
  sql_.emplace_back(&dialect, std::move(made));
  return *sql_.back().second;
}

namespace {

// "a = ?" for a key column; a text compared without regard to case is
// compared by its folded column (bound to the fold of the key).
std::string key_condition(const Member& m) {
  if (m.key == Key::GivenCaseless) return std::string(m.folded) + " = ?";
  return std::string(m.column) + " = ?";
}

// Ordering by a text column in code point order on both stores.
std::string order_term(const store::Dialect& dialect, const Member& m) {
  return m.type == Type::Text ? dialect.text_order(m.column) : std::string(m.column);
}

}  // namespace

void ClassDef::build_sql(const store::Dialect& dialect, RowSql* out) const {
  // Leaves every statement an empty string.
  if (outline_.table == nullptr || column_cells_.empty()) return;
  const std::string table = outline_.table;
  std::string columns;         // read: the stored columns
  std::string written;         // written: each column, then its fold
  std::string marks;
  std::string assignments;
  const auto add = [](std::string& list, const std::string& item) {
    if (!list.empty()) list += ", ";
    list += item;
  };
  for (int cell : column_cells_) {
    const Member& m = cell_member(static_cast<std::size_t>(cell));
    // A joined column still has its place in column_cells_, so `columns` can name fewer columns
    // than column_types() holds.
    if (m.source != nullptr) continue;  // the class's own selects read it
    add(columns, m.column);
    add(written, m.column);
    add(marks, "?");
    if (m.folded != nullptr) {
      add(written, m.folded);
      add(marks, "?");
    }
    // Key columns are left out of SET. With key id and a folded text name, the update is "SET name
    // = ?, name_folded = ? WHERE id = ?", so values are bound in the order name, fold, key.
    if (m.key == Key::None) {
      add(assignments, std::string(m.column) + " = ?");
      if (m.folded != nullptr) add(assignments, std::string(m.folded) + " = ?");
    }
  }
  std::string where;
  std::string order;
  for (int cell : key_cells_) {
    const Member& m = cell_member(static_cast<std::size_t>(cell));
    if (!where.empty()) {
      where += " AND ";
      order += ", ";
    }
    where += key_condition(m);
    order += order_term(dialect, m);
  }
  out->columns = columns;
  out->select_one = "SELECT " + columns + " FROM " + table + " WHERE " + where;
  out->select_all = "SELECT " + columns + " FROM " + table + (order.empty() ? "" : " ORDER BY " + order);
  out->exists = "SELECT 1 FROM " + table + " WHERE " + where;
  out->insert = "INSERT INTO " + table + " (" + written + ") VALUES (" + marks + ")";
  // Empty when the table has only key columns, since an UPDATE needs at least one assignment.
  out->update = assignments.empty() ? std::string()
                                    : "UPDATE " + table + " SET " + assignments + " WHERE " + where;
  out->remove = "DELETE FROM " + table + " WHERE " + where;
}

}  // namespace zurav::control
