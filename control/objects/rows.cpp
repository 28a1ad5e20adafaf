// The generic row engine. Every value reaches SQL as a bound parameter; the
// SQL text comes from the class table alone (ClassDef::sql).
#include "objects/rows.h"

#include <deque>
#include <mutex>

#include "text/fold.h"
#include "site/status.h"
#include "text/utf.h"

namespace zurav::control {
namespace {

void bind_cell(store::Statement& statement, int index, const Member& m, const Cell& c) {
  switch (m.type) {
    case Type::Text:
      statement.bind_text(index, c.text);
      break;
    case Type::R8:
    case Type::Date:
      statement.bind_double(index, c.real);
      break;
    case Type::I4:
      if (m.key == Key::None && c.number == kNullValue) {
        statement.bind_null(index);
      } else {
        statement.bind_int(index, c.number);
      }
      break;
    default:
      statement.bind_int(index, c.number);
      break;
  }
}

// A stored value as written: the value, then its fold when the column has
// one. Answers the next parameter index.
int bind_written(store::Statement& statement, int index, const Member& m, const Cell& c) {
  bind_cell(statement, index++, m, c);
  if (m.folded != nullptr) statement.bind_text(index++, fold_case(c.text));
  return index;
}

bool any_key_put(const Object& self) {
  for (int k : self.def().key_cells()) {
    if (self.cell(k).put) return true;
  }
  return false;
}

std::string label(const Object& self) { return self.def().outline().label; }

// White space the library trims from the texts it reads.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A text key is used exactly as given, and the library trims the texts it
// reads: a key with blanks around it would come back as another key (and
// address that row), so no such key is stored or looked up.
int16_t check_key_blanks(Object& self) {
  for (int k : self.def().key_cells()) {
    const Member& m = self.def().cell_member(static_cast<std::size_t>(k));
    if ((m.key != Key::Given && m.key != Key::GivenCaseless) || m.type != Type::Text) continue;
    const std::string& text = self.cell(k).text;
    if (!text.empty() && (is_blank(text.front()) || is_blank(text.back()))) {
      return self.fail(status::kFailure,
                       std::string(m.name) + " must not begin or end with a blank");
    }
  }
  return status::kOk;
}

int16_t select(Object& self, store::Connection& connection) {
  const ClassDef& def = self.def();
  const RowSql& sql = def.sql(connection.dialect());
  PackedRows rows;
  if (any_key_put(self)) {
    if (int16_t s = check_key_blanks(self)) {
      self.close_result();
      return s;
    }
    store::StatementLease one = connection.prepare(sql.select_one);
    bind_key(*one, 1, self);
    if (one->step()) rows.append(*one, def);
    if (rows.empty()) {
      self.close_result();
      return self.fail(status::kNoRow, "no " + label(self) + " with " + describe_key(self));
    }
  } else {
    store::StatementLease all = connection.prepare(sql.select_all);
    while (all->step()) rows.append(*all, def);
    if (rows.empty()) {
      self.close_result();
      return self.fail(status::kNoRow, "no " + label(self) + " is stored");
    }
  }
  self.open_result(std::move(rows));
  return status::kOk;
}

// A text key must be given: an empty code names nothing.
int16_t check_given_keys(Object& self) {
  for (int k : self.def().key_cells()) {
    const Member& m = self.def().cell_member(static_cast<std::size_t>(k));
    if ((m.key == Key::Given || m.key == Key::GivenCaseless) && m.type == Type::Text &&
        self.cell(k).text.empty()) {
      return self.fail(status::kFailure, std::string("the ") + label(self) + " needs a " +
                                             m.name + ": it must not be empty");
    }
  }
  return status::kOk;
}

int16_t insert(Object& self, store::Connection& connection) {
  if (int16_t s = check_texts(self)) return s;
  if (int16_t s = check_given_keys(self)) return s;
  if (int16_t s = check_key_blanks(self)) return s;
  const ClassDef& def = self.def();
  const std::vector<int>& columns = def.column_cells();

  // New keys are kept aside until the row is stored.
  std::vector<std::pair<int, int64_t>> assigned;
  for (int k : def.key_cells()) {
    const Member& m = def.cell_member(static_cast<std::size_t>(k));
    if (m.key == Key::FromSequence) {
      assigned.emplace_back(k, connection.next_sequence_value(def.outline().sequence));
    } else if (m.key == Key::DatabaseId) {
      assigned.emplace_back(k, Site::instance().database_id());
    }
  }
  try {
    store::StatementLease add = connection.prepare(def.sql(connection.dialect()).insert);
    int index = 1;
    for (const int cell : columns) {
      if (def.cell_member(static_cast<std::size_t>(cell)).source != nullptr) continue;
      Cell value = self.cell(cell);
      for (const auto& a : assigned) {
        if (a.first == cell) value.number = a.second;
      }
      index = bind_written(*add, index, def.cell_member(static_cast<std::size_t>(cell)), value);
    }
    add->step();
  } catch (const store::StoreError& e) {
    if (e.kind() != store::ErrorKind::Constraint || !assigned.empty()) throw;
    // The key was given by the caller: a constraint failure is a duplicate.
    const std::string text = "a " + label(self) + " with " + describe_key(self) +
                             " already exists";
    Site::instance().set_error(error_code::kConstraint, text);
    return self.fail(status::kStoreFailure, text);
  }
  for (const auto& a : assigned) self.cell(a.first).number = a.second;
  self.close_result();
  return status::kOk;
}

int16_t update(Object& self, store::Connection& connection) {
  if (int16_t s = check_key_blanks(self)) return s;
  if (int16_t s = check_texts(self)) return s;
  const ClassDef& def = self.def();
  const RowSql& sql = def.sql(connection.dialect());
  self.close_result();
  if (sql.update.empty()) {
    // Nothing but the key is stored: the update changes nothing, but the row must exist.
    store::StatementLease exists = connection.prepare(sql.exists);
    bind_key(*exists, 1, self);
    if (exists->step()) return status::kOk;
    return self.fail(status::kNoRow, "no " + label(self) + " with " + describe_key(self));
  }
  store::StatementLease change = connection.prepare(sql.update);
  int index = 1;
  for (int cell : def.column_cells()) {
    const Member& m = def.cell_member(static_cast<std::size_t>(cell));
    if (m.key != Key::None || m.source != nullptr) continue;
    index = bind_written(*change, index, m, self.cell(cell));
  }
  bind_key(*change, index, self);
  change->step();
  if (change->rows_changed() == 0) {
    return self.fail(status::kNoRow, "no " + label(self) + " with " + describe_key(self));
  }
  return status::kOk;
}

int16_t remove(Object& self, store::Connection& connection) {
  if (int16_t s = check_key_blanks(self)) return s;
  const RowSql& sql = self.def().sql(connection.dialect());
  self.close_result();
  store::StatementLease drop = connection.prepare(sql.remove);
  bind_key(*drop, 1, self);
  drop->step();
  if (drop->rows_changed() == 0) {
    return self.fail(status::kNoRow, "no " + label(self) + " with " + describe_key(self));
  }
  return status::kOk;
}

}  // namespace

int16_t open_counted(Object& self, PackedRows rows, DISPID count, const std::string& none) {
  const std::size_t size = rows.size();
  if (rows.empty()) {
    self.close_result();
    self.cell_by_id(count).number = 0;
    return self.fail(status::kNoRow, none);
  }
  self.open_result(std::move(rows));
  self.cell_by_id(count).number = static_cast<int64_t>(size);
  return status::kOk;
}

int bind_key(store::Statement& statement, int first, const Object& self) {
  const ClassDef& def = self.def();
  for (int k : def.key_cells()) {
    bind_key_value(statement, first++, def.cell_member(static_cast<std::size_t>(k)), self.cell(k));
  }
  return first;
}

void bind_key_value(store::Statement& statement, int index, const Member& m, const Cell& value) {
  if (m.key == Key::GivenCaseless) {
    statement.bind_text(index, fold_case(value.text));
  } else {
    bind_cell(statement, index, m, value);
  }
}

std::string describe_key(const Object& self) {
  const ClassDef& def = self.def();
  std::string text;
  for (int k : def.key_cells()) {
    const Member& m = def.cell_member(static_cast<std::size_t>(k));
    if (!text.empty()) text += ", ";
    text += m.name;
    text += ' ';
    if (m.type == Type::Text) {
      text += '"';
      text += self.cell(k).text;
      text += '"';
    } else {
      text += std::to_string(self.cell(k).number);
    }
  }
  return text;
}

int16_t check_texts(Object& self) {
  const ClassDef& def = self.def();
  for (int cell : def.column_cells()) {
    const Member& m = def.cell_member(static_cast<std::size_t>(cell));
    if (m.type != Type::Text || m.source != nullptr) continue;  // a joined text is not written
    const std::string& text = self.cell(cell).text;
    // The description's capacity is the record field's, terminator included.
    const std::string problem = text_problem(m.name, text, m.capacity);
    if (!problem.empty()) return self.fail(status::kFailure, problem);
  }
  return status::kOk;
}

int16_t check_key_texts(Object& self, bool need_given) {
  if (need_given) {
    if (int16_t s = check_given_keys(self)) return s;
  }
  return check_key_blanks(self);
}

int bind_stored_columns(store::Statement& statement, int first, const Object& self) {
  const ClassDef& def = self.def();
  for (const int cell : def.column_cells()) {
    const Member& m = def.cell_member(static_cast<std::size_t>(cell));
    if (m.source != nullptr) continue;
    first = bind_written(statement, first, m, self.cell(cell));
  }
  return first;
}

const std::string& insert_with_id_sql(const ClassDef& def, const store::Dialect& dialect) {
  static std::mutex lock;
  static std::deque<std::pair<std::pair<const ClassDef*, const store::Dialect*>, std::string>> made;
  std::lock_guard<std::mutex> hold(lock);
  for (const auto& entry : made) {
    if (entry.first.first == &def && entry.first.second == &dialect) return entry.second;
  }
  std::string sql = def.sql(dialect).insert;
  sql.replace(sql.find(" ("), 2, " (id, ");
  sql.replace(sql.find("VALUES ("), 8, "VALUES (?, ");
  made.emplace_back(std::make_pair(&def, &dialect), std::move(sql));
  return made.back().second;
}

int16_t update_put_columns(Object& self, store::Connection& connection) {
  if (int16_t s = check_key_blanks(self)) return s;
  if (int16_t s = check_texts(self)) return s;
  const ClassDef& def = self.def();
  const RowSql& sql = def.sql(connection.dialect());
  self.close_result();
  std::string assignments;
  std::vector<int> written;
  for (int cell : def.column_cells()) {
    const Member& m = def.cell_member(static_cast<std::size_t>(cell));
    if (m.key != Key::None || m.source != nullptr || !self.cell(cell).put) continue;
    if (!assignments.empty()) assignments += ", ";
    assignments += std::string(m.column) + " = ?";
    if (m.folded != nullptr) assignments += std::string(", ") + m.folded + " = ?";
    written.push_back(cell);
  }
  if (written.empty()) {
    store::StatementLease exists = connection.prepare(sql.exists);
    bind_key(*exists, 1, self);
    if (exists->step()) return status::kOk;
    return self.fail(status::kNoRow, "no " + label(self) + " with " + describe_key(self));
  }
  // The WHERE of the class's own update: the SQL is the class table's alone.
  const std::string where = sql.exists.substr(sql.exists.find(" WHERE "));
  store::StatementLease change = connection.prepare("UPDATE " + std::string(def.outline().table) +
                                                    " SET " + assignments + where);
  int index = 1;
  for (int cell : written) {
    index = bind_written(*change, index, def.cell_member(static_cast<std::size_t>(cell)),
                         self.cell(cell));
  }
  bind_key(*change, index, self);
  change->step();
  if (change->rows_changed() == 0) {
    return self.fail(status::kNoRow, "no " + label(self) + " with " + describe_key(self));
  }
  return status::kOk;
}

int16_t run_generic_action(Object& self, store::Connection& connection, int16_t action) {
  if (self.def().outline().table != nullptr) {
    switch (action) {
      case 1: return insert(self, connection);
      case 2: return update(self, connection);
      case 3: return remove(self, connection);
      case 4: return select(self, connection);
      default: break;
    }
  }
  return -1;
}

PackedRows select_all_rows(const Object& self, store::Connection& connection) {
  PackedRows rows;
  store::StatementLease all = connection.prepare(self.def().sql(connection.dialect()).select_all);
  while (all->step()) rows.append(*all, self.def());
  return rows;
}

int16_t run_row_action(Object& self, store::Connection& connection, int16_t action) {
  if (ActionHandler own = self.def().outline().actions) {
    const int16_t status = own(self, connection, action);
    if (status >= 0) return status;
  }
  const int16_t status = run_generic_action(self, connection, action);
  if (status >= 0) return status;
  return self.fail(status::kFailure, "action " + std::to_string(action) + " is not supported by " +
                                         self.def().name());
}

// --- The generic actions of Object -------------------------------------------

int16_t Object::execute(int16_t action) {
  error_text().clear();
  if (!logged_in()) return fail(status::kFailure, "not logged in");
  return guarded([&](store::Connection& connection) {
    return run_row_action(*this, connection, action);
  });
}

int16_t Object::next() {
  error_text().clear();
  if (!logged_in()) return fail(status::kFailure, "not logged in");
  if (!result_open_) {
    return fail(status::kFailure, "no list is open: run Execute(4) before Next");
  }
  if (NextHandler own = def_.outline().next) {
    const int16_t status =
        guarded([&](store::Connection& connection) { return own(*this, connection); });
    if (status >= 0) return status;
  }
  if (cursor_ + 1 >= rows_.size()) {
    cursor_ = rows_.size();
    return status::kEndOfList;
  }
  ++cursor_;
  load_row(cursor_);
  return status::kOk;
}

Object* object_with_row(const ClassDef& def, Object& from, store::Statement& one) {
  PackedRows rows;
  if (one.step()) rows.append(one, def);
  if (rows.empty()) return nullptr;
  Object* found = make_object(def);
  found->set_login(from.login());
  found->set_connection(from.connection());
  found->open_result(std::move(rows));
  return found;
}

}  // namespace zurav::control
