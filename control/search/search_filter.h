// Search filters: an array of ISearchCondition objects turned into the WHERE
// text of a list query and the values it binds (search_filter.cpp). The SQL
// text comes only from a class's search table (search_tables.cpp); every
// value the host gave reaches the store as a bound parameter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/store.h"
#include "zurav/automation.h"

namespace zurav::control {

// What a searched (category, property) compares, and how its value is read.
enum class SearchKind : uint8_t {
  Text,       // a text column; compared by its fold column when `folded` is set
  Int,        // an integer column; the value is a decimal integer
  Real,       // a double column; the value is a decimal number
  Date,       // an automation-date column; the value is a date "YYYY-M-D"
  PartyId,    // a party's key pair: `column` the id, `pub_column` the pub id;
              // the value is "id" or "pubId,id"
  PartyName,  // a text `column` of the party row (`join_table`, aliased `o`)
              // that the main row refers to through `party_id` / `party_pub_id`
  UserField,  // the value (`column`) of the user field whose id is the
              // condition's param1, in `join_table` (aliased `o`, with
              // `field_id`); `join_key` names the main row's `id`
  ChildText,  // a text `column` of a row of `join_table` (aliased `o`, perhaps
              // joined further); `join_key` names the main row's `id`
};

// One searched (category, property) of a class.
struct SearchEntry {
  int32_t category;
  int32_t property;
  SearchKind kind;
  const char* what;             // for messages: "design name"
  const char* column;           // the compared column (of the main table, or of join_table)
  const char* folded = nullptr; // Text, PartyName, ChildText: its fold column, null for none
  const char* pub_column = nullptr;  // PartyId: the pub id column of the main table
  const char* join_table = nullptr;  // PartyName, UserField, ChildText: "zv_company o"
  const char* join_key = nullptr;    // UserField, ChildText: "o.design_id"
  const char* party_id = nullptr;    // PartyName: the main table's columns of the party key
  const char* party_pub_id = nullptr;
};

// The searches of one class: its main table, the alias its columns are
// qualified with in the compiled text, and its entries.
struct SearchTable {
  const char* table;  // "zv_design"
  const char* alias;  // "d"
  const char* noun;   // "designs", for messages
  std::vector<SearchEntry> entries;

  const SearchEntry* find(int32_t category, int32_t property) const;
};

// The tables of the classes that take a filter (search_tables.cpp).
const SearchTable& design_search_table();
const SearchTable& layout_search_table();
// Companies (categories 4 customer and 5 owner) and persons (6 designer and
// 7 salesperson), property 1 the name: the one condition of the find
// operations of the library.
const SearchTable& company_search_table();
const SearchTable& person_search_table();

// A value to bind, in placeholder order.
struct SearchValue {
  enum class Type : uint8_t { Int, Real, Text } type = Type::Text;
  int64_t number = 0;
  double real = 0;
  std::string text;
};

// A compiled filter: `where` is a boolean SQL expression over the table's
// alias with `?` placeholders only (empty: no condition, every row), and
// `values` the values of its placeholders in order.
struct FilterSql {
  std::string where;
  std::vector<SearchValue> values;
};

// ISearchCondition objects (search_condition.cpp): the values a condition was
// given. Members never put keep a condition's defaults.
struct ConditionValues {
  int32_t category = 3;
  int32_t property = 1;
  int32_t op = 1;
  int32_t connector = 1;
  int32_t param1 = 0;
  bool value_put = false;
  std::string value;
  std::string search_type;
};
// False when `object` is not one of this control's search conditions.
bool read_condition(IDispatch* object, ConditionValues* out);

// The conditions of `filter`, in order: VT_EMPTY / VT_NULL, a null or empty
// array (no filter: no conditions), VT_ARRAY | VT_DISPATCH (or of variants
// holding objects) of ISearchCondition objects, the same by reference, or a
// VT_BYREF | VT_VARIANT holding one of these. A class that keeps its filter
// from the put of Filter to its Execute keeps these values (the array stays
// the caller's). False with `*error` for anything else, or an element that
// is not a search condition: the put answers DISP_E_TYPEMISMATCH then, while
// the faults compile_conditions finds are status 4 of the Execute.
bool read_filter(const VARIANT& filter, std::vector<ConditionValues>* out, std::string* error);

// Compiles the conditions for `table` on `dialect`. False with `*error`
// naming the condition (by its position from 1) and what is wrong with it —
// an unknown category/property, operator or connector, a missing value, a
// value that is not a number, a date or a party's id; the caller answers
// status 4 with it.
bool compile_conditions(const std::vector<ConditionValues>& conditions, const SearchTable& table,
                        const store::Dialect& dialect, FilterSql* out, std::string* error);

// read_filter and compile_conditions in one.
bool compile_filter(const VARIANT& filter, const SearchTable& table,
                    const store::Dialect& dialect, FilterSql* out, std::string* error);

// Binds `values` from placeholder `first` (1-based) on.
void bind_filter(store::Statement& statement, const FilterSql& sql, int first = 1);

// "SELECT <columns> FROM <table> <alias> WHERE <filter>" (without WHERE when
// the filter is empty), followed by `tail` (an ORDER BY).
std::string filtered_select(const SearchTable& table, const std::string& columns,
                            const FilterSql& sql, const std::string& tail);

}  // namespace zurav::control
