// The store table of a class table, and its text for a new migration.
#include "objects/class_tables.h"

#include <stdexcept>

#include "store/pg_dialect.h"
#include "store/sqlite_dialect.h"

namespace zurav::control {
namespace {

store::ColumnDef column_of(const Member& m) {
  const bool key = m.key != Key::None;
  switch (m.type) {
    case Type::I2:
    case Type::I4:
    case Type::Bool: return store::ColumnDef{m.column, store::ColumnType::Int32, key, ""};
    case Type::R8:
    case Type::Date: return store::ColumnDef{m.column, store::ColumnType::Double, key, ""};
    case Type::Text: return store::ColumnDef{m.column, store::ColumnType::Text, true, "''"};
    default:
      throw std::logic_error(std::string(m.name) + " is stored but holds no value of a column");
  }
}

// The helper of schema_migrations.cpp that makes the column.
std::string column_text(const store::ColumnDef& c) {
  switch (c.type) {
    case store::ColumnType::Int32: return (c.not_null ? "int_key(\"" : "int_value(\"") + c.name + "\")";
    case store::ColumnType::Double: return "real_value(\"" + c.name + "\")";
    default: return "text(\"" + c.name + "\")";
  }
}

std::string quoted_list(const std::vector<std::string>& names) {
  std::string text = "{";
  for (const std::string& name : names) text += (text.size() > 1 ? ", \"" : "\"") + name + "\"";
  return text + "}";
}

}  // namespace

store::TableDef table_of_class(const ClassDef& def) {
  if (def.outline().table == nullptr) {
    throw std::logic_error(std::string(def.name()) + " has no store table");
  }
  store::TableDef table;
  table.name = def.outline().table;
  for (int cell : def.column_cells()) {
    const Member& m = def.cell_member(static_cast<std::size_t>(cell));
    if (m.source != nullptr) continue;
    table.columns.push_back(column_of(m));
    if (m.folded != nullptr) {
      table.columns.push_back(store::ColumnDef{m.folded, store::ColumnType::Text, true, "''"});
    }
  }
  std::vector<std::string> folded_key;
  bool key_has_fold = false;
  for (int cell : def.key_cells()) {
    const Member& m = def.cell_member(static_cast<std::size_t>(cell));
    table.primary_key.push_back(m.column);
    folded_key.push_back(m.folded != nullptr ? m.folded : m.column);
    key_has_fold = key_has_fold || m.folded != nullptr;
  }
  for (int cell : def.column_cells()) {
    const Member& m = def.cell_member(static_cast<std::size_t>(cell));
    if (m.folded == nullptr) continue;
    const std::string name = table.name + "_" + m.column + "_fx";
    if (m.key != Key::None) {
      if (!key_has_fold) continue;
      key_has_fold = false;  // one index serves the key
      table.indexes.push_back(store::IndexDef{name, folded_key, true, false});
    } else {
      table.indexes.push_back(store::IndexDef{name, {m.folded}, false, false});
    }
  }
  return table;
}

std::string first_migration_text(const ClassDef& def) {
  const store::TableDef table = table_of_class(def);
  std::string text = "// " + std::string(def.name()) + ": the table of a new migration\n";
  text += "m.tables.push_back(TableDef{\n    \"" + table.name + "\",\n    {";
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    text += (i > 0 ? ",\n     " : "") + column_text(table.columns[i]);
  }
  text += "},\n    " + quoted_list(table.primary_key) + ",\n    {";
  for (std::size_t i = 0; i < table.indexes.size(); ++i) {
    const store::IndexDef& index = table.indexes[i];
    text += std::string(i > 0 ? ",\n     " : "") + "IndexDef{\"" + index.name + "\", " +
            quoted_list(index.columns) + ", " + (index.unique ? "true" : "false") + ", false}";
  }
  text += "}});\n";
  if (def.outline().sequence != nullptr) {
    text += "m.sequences.push_back(\"" + std::string(def.outline().sequence) + "\");\n";
  }
  store::Migration migration;
  migration.version = 0;
  migration.tables.push_back(table);
  if (def.outline().sequence != nullptr) migration.sequences.push_back(def.outline().sequence);
  for (const store::Dialect* dialect : {static_cast<const store::Dialect*>(&store::sqlite::sqlite_dialect()),
                                        static_cast<const store::Dialect*>(&store::pg::postgresql_dialect())}) {
    text += std::string("\n-- ") + dialect->name() + "\n";
    for (const std::string& sql : store::migration_sql(*dialect, migration)) text += sql + ";\n";
  }
  return text;
}

}  // namespace zurav::control
