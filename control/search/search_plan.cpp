// Plans of filtered selects, read from the store itself.
#include "search/search_plan.h"

#include <string_view>

namespace zurav::control::testing {

std::string explain_filter_plan(store::Connection& connection, const std::string& select,
                                const FilterSql& filter) {
  const bool sqlite = std::string_view(connection.dialect().name()) == "sqlite";
  store::StatementLease plan =
      connection.prepare((sqlite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ") + select);
  bind_filter(*plan, filter);
  // SQLite answers (id, parent, notused, detail); PostgreSQL one text column.
  const int detail = sqlite ? 3 : 0;
  std::string text;
  while (plan->step()) {
    text += plan->column_text(detail);
    text += '\n';
  }
  return text;
}

}  // namespace zurav::control::testing
