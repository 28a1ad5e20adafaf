// The store's plan of a filtered select, for tests and benchmarks that check
// which index serves a search (search_plan.cpp).
#pragma once

#include <string>

#include "search/search_filter.h"
#include "store/store.h"

namespace zurav::control::testing {

// The plan of `select` (a text made by filtered_select) with the filter's
// values bound, one step a line, as the dialect's plan query answers it
// (EXPLAIN QUERY PLAN's details on SQLite, EXPLAIN's lines on PostgreSQL).
// Throws store::StoreError.
std::string explain_filter_plan(store::Connection& connection, const std::string& select,
                                const FilterSql& filter);

}  // namespace zurav::control::testing
