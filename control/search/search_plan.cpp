// Plans of filtered selects, read from the store itself.
#include "search/search_plan.h"

namespace zurav::control::testing {

// Runs the dialect's plan query over the select and joins the detail column of its rows, each
// ended by a newline.
std::string explain_filter_plan(store::Connection& connection, const std::string& select,
                                const FilterSql& filter) {
  const store::Dialect::PlanQuery query = connection.dialect().plan_query(select);
  store::StatementLease plan = connection.prepare(query.sql);
  // The plan query keeps the select's placeholders, so they are bound before the first step.
  bind_filter(*plan, filter);
  std::string text;
  while (plan->step()) {
    text += plan->column_text(query.detail_column);
    text += '\n';
  }
  return text;
}

}  // namespace zurav::control::testing
