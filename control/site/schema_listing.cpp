// The tables and columns of a live store, read from the store's catalogue.
#include "site/schema_listing.h"

#include <algorithm>

#include "store/schema.h"

namespace zurav::control {

// Writes a heading line, then one block per table from the store's catalogue. A table's columns
// are gone through twice, first to find the longest name and then to print them aligned.
std::string schema_listing(store::Connection& connection) {
  std::string text = "schema version " + std::to_string(store::schema_version(connection)) +
                     " (" + connection.dialect().name() + ", " + connection.describe() + ")\n";
  for (const std::string& table : connection.table_names()) {
    const auto columns = connection.table_columns(table);
    std::size_t width = 0;
    for (const auto& column : columns) width = std::max(width, column.first.size());
    text += "\n" + table + "\n";
    for (const auto& [name, type] : columns) {
      // The width is at least each name's size, so the unsigned subtraction cannot wrap: with
      // width 8, "id" gets 8 blanks.
      text += "  " + name + std::string(width - name.size() + 2, ' ') + type + "\n";
    }
  }
  return text;
}

}  // namespace zurav::control
