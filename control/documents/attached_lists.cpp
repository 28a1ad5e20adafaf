// The child tables of the attached lists, and their one writer and reader.
#include "documents/attached_lists.h"

#include <stdexcept>

#include "contract/classes/design_elements.h"
#include "contract/classes/layout_design.h"
#include "objects/references.h"
#include "text/fold.h"

namespace zurav::control {
namespace {

namespace uf = contract::design_user_field;
namespace st = contract::design_style;
namespace pst = contract::layout_design_style;
namespace pi = contract::design_print_item;
namespace th = contract::thumbnail;

using contract::Type;

// The user-field values of an owner: one per field, in field order.
ChildTable user_fields(ListOwner owner, const char* table, const char* owner_column) {
  return ChildTable{ListKind::UserFields, owner, table, owner_column, false, "field_id",
                    {{&uf::FieldId, "field_id"}, {&uf::Value, "value"}}};
}

const std::vector<ChildTable>& tables() {
  static const std::vector<ChildTable> all{
      user_fields(ListOwner::Design, "zv_design_user_field", "design_id"),
      {ListKind::Styles, ListOwner::Design, "zv_design_style", "design_id", true, nullptr,
       {{&st::Code, "code", "code_folded"}, {&st::Description, "description"}}},
      {ListKind::PrintItems, ListOwner::Design, "zv_design_print_item", "design_id", true, nullptr,
       {{&pi::PrintItemId, "print_item_id"}, {&pi::PrintItemName, "name"}}},
      {ListKind::Thumbnails, ListOwner::Design, "zv_design_thumbnail", "design_id", true, nullptr,
       {{&th::Type_, "type"}, {&th::Data, "data"}}},

      user_fields(ListOwner::Placement, "zv_layout_design_user_field", "placement_id"),
      // A placed design's style holds its code; the description is the
      // site's style of that code.
      {ListKind::Styles, ListOwner::Placement, "zv_layout_design_style", "placement_id", true,
       nullptr,
       {{&pst::Code, "code", "code_folded"},
        {&pst::Description,
         "(SELECT MIN(h.description) FROM zv_characteristic h WHERE h.code = t.code)", nullptr,
         true}}},
      // A placed design's print item carries the placed design's key, and
      // its layout values and number up.
      {ListKind::PrintItems, ListOwner::Placement, "zv_layout_design_print_item", "placement_id",
       true, nullptr,
       {{&pi::PrintItemId, "print_item_id"},
        {&pi::PrintItemName, "name"},
        {&pi::DesignName,
         "(SELECT d.design_name FROM zv_layout_design d WHERE d.id = t.placement_id)", nullptr,
         true},
        {&pi::ResourceId,
         "(SELECT d.design_resource_id FROM zv_layout_design d WHERE d.id = t.placement_id)",
         nullptr, true},
        {&pi::Revision,
         "(SELECT d.design_revision FROM zv_layout_design d WHERE d.id = t.placement_id)", nullptr,
         true}},
       "layout_value1, number_up, layout_value2", "0, 1, 0"},
      {ListKind::Thumbnails, ListOwner::Placement, "zv_layout_design_thumbnail", "placement_id",
       true, nullptr, {{&th::Type_, "type"}, {&th::Data, "data"}}},

      user_fields(ListOwner::Layout, "zv_layout_user_field", "layout_id"),
  };
  return all;
}

// What the writer and the reader run for a table, made once.
struct Statements {
  std::string insert, clear, clear_at, last_position, select, copy;
};

Statements statements_of(const ChildTable& t) {
  Statements s;
  std::string columns = t.owner_column;
  std::string values = "?";
  if (t.positioned) {
    columns += ", position";
    values += ", ?";
  }
  std::string selected;
  // The columns a copy carries over: all but the owner column.
  std::string copied = t.positioned ? "position" : "";
  for (const ListColumn& c : t.columns) {
    if (!selected.empty()) selected += ", ";
    selected += c.read_only ? std::string(c.column) : std::string("t.") + c.column;
    if (c.read_only) continue;
    columns += std::string(", ") + c.column;
    values += ", ?";
    copied += (copied.empty() ? "" : ", ") + std::string(c.column);
    if (c.folded != nullptr) {
      columns += std::string(", ") + c.folded;
      values += ", ?";
      copied += std::string(", ") + c.folded;
    }
  }
  if (t.fixed_columns != nullptr) copied += std::string(", ") + t.fixed_columns;
  if (t.fixed_columns != nullptr) {
    columns += std::string(", ") + t.fixed_columns;
    values += std::string(", ") + t.fixed_values;
  }
  const std::string table = t.table;
  const std::string owned = " WHERE " + std::string(t.owner_column) + " = ?";
  s.insert = "INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")";
  s.clear = "DELETE FROM " + table + owned;
  s.clear_at = s.clear + " AND position = ?";
  s.last_position = "SELECT MAX(position) FROM " + table + owned;
  s.copy = "INSERT INTO " + table + " (" + t.owner_column + ", " + copied + ") SELECT ?, " +
           copied + " FROM " + table + owned;
  s.select = "SELECT " + selected + " FROM " + table + " t WHERE t." + t.owner_column +
             " = ? ORDER BY t." + (t.positioned ? "position" : t.order_column);
  return s;
}

const Statements& statements(const ChildTable& t) {
  static const std::vector<Statements> made = [] {
    std::vector<Statements> out;
    for (const ChildTable& table : tables()) out.push_back(statements_of(table));
    return out;
  }();
  return made[static_cast<std::size_t>(&t - tables().data())];
}

}  // namespace

std::size_t ChildTable::at(const contract::MemberDesc& member) const {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].member == &member) return i;
  }
  throw std::logic_error(std::string(table) + " has no column of " + member.name);
}

const ChildTable& child_table(ListOwner owner, ListKind kind) {
  for (const ChildTable& t : tables()) {
    if (t.owner == owner && t.kind == kind) return t;
  }
  throw std::logic_error("no such attached list");
}

std::vector<const ChildTable*> child_tables(ListOwner owner) {
  std::vector<const ChildTable*> out;
  for (const ChildTable& t : tables()) {
    if (t.owner == owner) out.push_back(&t);
  }
  return out;
}

void add_element(store::Connection& connection, const ChildTable& list, int64_t owner_id,
                 int64_t position, const Element& element) {
  static const uint8_t kNone = 0;
  store::StatementLease add = connection.prepare(statements(list).insert);
  int at = 1;
  add->bind_int(at++, owner_id);
  if (list.positioned) add->bind_int(at++, position);
  for (std::size_t i = 0; i < list.columns.size(); ++i) {
    const ListColumn& c = list.columns[i];
    if (c.read_only) continue;
    const ElementValue& v = element[i];
    switch (c.member->type) {
      case Type::Text:
        add->bind_text(at++, v.text);
        if (c.folded != nullptr) add->bind_text(at++, fold_case(v.text));
        break;
      case Type::Variant: {
        const uint8_t* bytes = v.data != nullptr ? v.data->data() : v.borrowed;
        const std::size_t size = v.data != nullptr ? v.data->size() : v.borrowed_size;
        add->bind_blob(at++, size == 0 ? &kNone : bytes, size);
        break;
      }
      default:
        add->bind_int(at++, v.number);
        break;
    }
  }
  step_on(*add, list.table);
}

void replace_elements(store::Connection& connection, const ChildTable& list, int64_t owner_id,
                      const std::vector<Element>& elements) {
  clear_elements(connection, list, owner_id);
  int64_t position = 0;
  for (const Element& e : elements) add_element(connection, list, owner_id, ++position, e);
}

void clear_elements(store::Connection& connection, const ChildTable& list, int64_t owner_id,
                    int64_t position) {
  const Statements& s = statements(list);
  store::StatementLease drop = connection.prepare(position < 0 ? s.clear : s.clear_at);
  drop->bind_int(1, owner_id);
  if (position >= 0) drop->bind_int(2, position);
  step_on(*drop, list.table);
}

void copy_elements(store::Connection& connection, const ChildTable& list, int64_t from,
                   int64_t to) {
  store::StatementLease copy = connection.prepare(statements(list).copy);
  copy->bind_int(1, to);
  copy->bind_int(2, from);
  step_on(*copy, list.table);
}

int64_t next_position(store::Connection& connection, const ChildTable& list, int64_t owner_id) {
  store::StatementLease last = connection.prepare(statements(list).last_position);
  last->bind_int(1, owner_id);
  return last->step() && !last->column_is_null(0) ? last->column_int(0) + 1 : 0;
}

ElementByKey::ElementByKey(const ChildTable& list, const contract::MemberDesc& key,
                           const contract::MemberDesc* value)
    : list_(list), key_(list.columns[list.at(key)]) {
  const std::string where = " WHERE " + std::string(list.owner_column) + " = ? AND " +
                            (key_.folded != nullptr ? key_.folded : key_.column) + " = ?";
  find_ = std::string("SELECT 1 FROM ") + list.table + where;
  remove_ = std::string("DELETE FROM ") + list.table + where;
  if (value != nullptr) {
    update_ = std::string("UPDATE ") + list.table + " SET " + list.columns[list.at(*value)].column +
              " = ?" + where;
  }
}

void ElementByKey::bind_key(store::Statement& statement, int at, const ElementValue& key) const {
  if (key_.member->type != Type::Text) {
    statement.bind_int(at, key.number);
  } else {
    statement.bind_text(at, key_.folded != nullptr ? fold_case(key.text) : key.text);
  }
}

bool ElementByKey::held(store::Connection& connection, int64_t owner_id,
                        const ElementValue& key) const {
  store::StatementLease find = connection.prepare(find_);
  find->bind_int(1, owner_id);
  bind_key(*find, 2, key);
  return find->step();
}

bool ElementByKey::set(store::Connection& connection, int64_t owner_id, const ElementValue& key,
                       const std::string& value) const {
  store::StatementLease update = connection.prepare(update_);
  update->bind_text(1, value);
  update->bind_int(2, owner_id);
  bind_key(*update, 3, key);
  step_on(*update, list_.table);
  return update->rows_changed() > 0;
}

bool ElementByKey::remove(store::Connection& connection, int64_t owner_id,
                          const ElementValue& key) const {
  store::StatementLease drop = connection.prepare(remove_);
  drop->bind_int(1, owner_id);
  bind_key(*drop, 2, key);
  step_on(*drop, list_.table);
  return drop->rows_changed() > 0;
}

std::vector<Element> read_elements(store::Connection& connection, const ChildTable& list,
                                   int64_t owner_id) {
  store::StatementLease read = connection.prepare(statements(list).select);
  read->bind_int(1, owner_id);
  std::vector<Element> elements;
  while (read->step()) {
    Element& e = elements.emplace_back(list.columns.size());
    for (std::size_t i = 0; i < list.columns.size(); ++i) {
      const int column = static_cast<int>(i);
      switch (list.columns[i].member->type) {
        case Type::Text:
          if (!read->column_is_null(column)) e[i].text = read->column_text(column);
          break;
        case Type::Variant:
          e[i].data = std::make_shared<const std::vector<uint8_t>>(read->column_blob(column));
          break;
        default:
          e[i].number = read->column_int(column);
          break;
      }
    }
  }
  return elements;
}

}  // namespace zurav::control
