// The filter compiler: each condition of a filter becomes one parenthesised
// expression made from its search table entry, and the expressions are
// joined left to right by their connectors. Values are bound, never written
// into the text.
#include "search/search_filter.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "text/date_text.h"
#include "text/fold.h"
#include "text/utf.h"
#include "objects/object_array.h"

namespace zurav::control {
namespace {

// The numbers arrive in ConditionValues::op. compile_conditions relies on kEqual being the lowest
// and kEndsWith the highest operator that can be built, because it tests that range as a whole.
// kRange lies just outside the range and is named here only so that it gets its own refusal.
enum Operator : int32_t {
  kEqual = 1,
  kAtLeast = 2,
  kAtMost = 3,
  kContains = 4,
  kBeginsWith = 5,
  kNotEqual = 6,
  kEndsWith = 7,
  kRange = 8,
};

const char* operator_name(int32_t op) {
  switch (op) {
    case kEqual: return "equal";
    case kAtLeast: return "at least";
    case kAtMost: return "at most";
    case kContains: return "contains";
    case kBeginsWith: return "begins with";
    case kNotEqual: return "not equal";
    case kEndsWith: return "ends with";
    default: return "";
  }
}

// Only spaces and tabs count as blanks, and the result is a view into the caller's text, so it
// must not outlive it. The test for npos has to come first: a text of blanks alone would otherwise
// be cut at an impossible position, and substr would throw.
std::string_view trimmed(std::string_view text) {
  const char* blanks = " \t";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Accepts a text only when from_chars consumes all of it and the number fits int32, so "12x" and
// "2147483648" are both refused rather than cut or wrapped. The plus sign is removed by hand
// because from_chars does not take one: " +5 " becomes 5. On failure *out keeps its value.
bool parse_int(std::string_view text, int64_t* out) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  *out = value;
  return true;
}

bool parse_real(std::string_view text, double* out) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                         std::chars_format::general);
  // from_chars also reads "inf" and "nan", which is why a finite value is demanded beside a
  // complete parse.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

// A date "YYYY-M-D" (month and day of one or two digits, the year of four)
// as the automation date of its midnight: days since 1899-12-30.
bool parse_date(std::string_view text, double* out) {
  text = trimmed(text);
  int parts[3] = {0, 0, 0};
  // Least and greatest digit count of year, month and day. "2024-2-9" passes, while "24-2-9" fails
  // on the first part because its year has two digits.
  const std::size_t widths[3][2] = {{4, 4}, {1, 2}, {1, 2}};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (text.empty() || text.front() != '-') return false;
      text.remove_prefix(1);
    }
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
    if (n < widths[i][0] || n > widths[i][1]) return false;
    // The result needs no check: n is between one and four digits here, which fits an int.
    std::from_chars(text.data(), text.data() + n, parts[i]);
    text.remove_prefix(n);
  }
  if (!text.empty()) return false;
  return automation_date(parts[0], parts[1], parts[2], out);
}

// The smallest text greater than every text that begins with `prefix`, in
// code point order (which is byte order of UTF-8): the prefix with its last
// code point raised by one. Empty when there is none (every code point of
// the prefix is the last one).
std::string prefix_successor(std::string_view prefix) {
  // Works on code points rather than bytes, so that the raised text is still valid UTF-8. "ab"
  // gives "ac"; an "a" followed by U+10FFFF gives "b", since the last point cannot be raised and
  // is dropped before its neighbour is tried.
  std::u32string points;
  for (std::size_t i = 0; i < prefix.size();) points.push_back(decode_utf8(prefix, &i));
  while (!points.empty()) {
    char32_t& last = points.back();
    if (last < 0x10FFFF) {
      ++last;
      // U+D7FF plus one would land in the surrogates, which UTF-8 cannot encode, so the next
      // usable code point is taken.
      if (last >= 0xD800 && last <= 0xDFFF) last = 0xE000;
      break;
    }
    points.pop_back();
  }
  std::string out;
  for (char32_t p : points) append_utf8(out, p);
  return out;
}

// Builds the expression of one condition.
class ConditionSql {
 public:
  ConditionSql(const SearchTable& table, const store::Dialect& dialect, FilterSql* out)
      : table_(table), dialect_(dialect), out_(out) {}

  // The expression of `c` against `entry`; false with `*why` when the value
  // does not fit the entry.
  bool build(const SearchEntry& entry, const ConditionValues& c, std::string* sql,
             std::string* why);

 private:
  std::string main_column(const char* column) const {
    return std::string(table_.alias) + "." + column;
  }
  // The bind functions append to one list that bind_filter later matches to the placeholders
  // purely by position. Each call must therefore happen in the order in which its "?" appears in
  // the finished SQL.
  void bind_text(std::string text) {
    SearchValue v;
    v.type = SearchValue::Type::Text;
    v.text = std::move(text);
    out_->values.push_back(std::move(v));
  }
  void bind_int(int64_t number) {
    SearchValue v;
    v.type = SearchValue::Type::Int;
    v.number = number;
    out_->values.push_back(std::move(v));
  }
  void bind_real(double real) {
    SearchValue v;
    v.type = SearchValue::Type::Real;
    v.real = real;
    out_->values.push_back(std::move(v));
  }

  // A pattern of the store's case-sensitive matcher: `before` and `after`
  // wildcards around `text`, whose `%` are wildcards too when `wild` is set
  // and every other character literal.
  std::string pattern(std::string_view text, bool wild, bool before, bool after) const {
    const std::string_view any = dialect_.pattern_any();
    std::string p = before ? std::string(any) : std::string();
    for (;;) {
      // Cuts the text at each '%' when wild: "ab%c" becomes the literal "ab", the store's
      // wildcard, then the literal "c". Without wild the cut is npos, so the whole text goes in as
      // one literal and a '%' in it stands for itself.
      const std::size_t cut = wild ? text.find('%') : std::string_view::npos;
      dialect_.append_pattern_literal(p, text.substr(0, cut));
      if (cut == std::string_view::npos) break;
      p += any;
      text.remove_prefix(cut + 1);
    }
    if (after) p += any;
    return p;
  }

  // A text comparison of `column` (its fold when `folded`) with the value;
  // false when the value cannot be folded.
  bool text_test(const std::string& column, bool folded, int32_t op, const std::string& value,
                 std::string* sql, std::string* why);
  bool number_test(const std::string& column, const SearchEntry& entry, int32_t op,
                   const std::string& value, std::string* sql, std::string* why);

  const SearchTable& table_;
  const store::Dialect& dialect_;
  FilterSql* out_;
};

bool ConditionSql::text_test(const std::string& column, bool folded, int32_t op,
                             const std::string& given, std::string* sql, std::string* why) {
  // A folded column holds folded texts, so the value must be folded in the same way or equal texts
  // would not meet.
  std::string value;
  if (!folded) {
    value = given;
  } else if (!fold_case_into(given, value)) {
    *why = "the value cannot be compared without regard to case";
    return false;
  }
  // Only equal and not equal look at this flag. With the other operators a '%' in the value is an
  // ordinary character.
  const bool wild = value.find('%') != std::string::npos;
  switch (op) {
    case kEqual:
    case kNotEqual:
      if (wild) {
        const std::string match = dialect_.pattern_match(column);
        *sql = op == kNotEqual ? "NOT (" + match + ")" : match;
        bind_text(pattern(value, true, false, false));
      } else {
        *sql = column + (op == kNotEqual ? " <> ?" : " = ?");
        bind_text(value);
      }
      return true;
    case kAtLeast:
    case kAtMost:
      // Texts are ordered by code point on both stores.
      *sql = dialect_.text_order(column) + (op == kAtLeast ? " >= ?" : " <= ?");
      bind_text(value);
      return true;
    case kContains:
      *sql = dialect_.pattern_match(column);
      bind_text(pattern(value, false, true, true));
      return true;
    case kEndsWith:
      *sql = dialect_.pattern_match(column);
      bind_text(pattern(value, false, true, false));
      return true;
    // For "ab" the test is column >= "ab", column < "ac" and a match of "ab" plus wildcard, with
    // three values bound in that order.
    case kBeginsWith: {
      // A range of the column's index, and the match that makes the answer
      // exact whatever order the store's collation gives.
      const std::string upper = prefix_successor(value);
      *sql = column + " >= ?";
      bind_text(value);
      // There is no upper bound for an empty value or one made only of U+10FFFF. The lower bound
      // and the match then decide alone, and one value fewer is bound.
      if (!upper.empty()) {
        *sql += " AND " + column + " < ?";
        bind_text(upper);
      }
      *sql += " AND " + dialect_.pattern_match(column);
      bind_text(pattern(value, false, false, true));
      return true;
    }
    default:
      // Not reached through compile_conditions, which lets only operators 1 to 7 pass. No reason
      // is set in *why here.
      return false;
  }
}

bool ConditionSql::number_test(const std::string& column, const SearchEntry& entry, int32_t op,
                               const std::string& value, std::string* sql, std::string* why) {
  if (op == kContains || op == kBeginsWith || op == kEndsWith) {
    *why = std::string("operator ") + std::to_string(op) + " (" + operator_name(op) +
           ") compares texts only";
    return false;
  }
  // "Not equal" holds for a row without a value too.
  const std::string cmp = op == kEqual     ? " = ?"
                          : op == kAtLeast ? " >= ?"
                          : op == kAtMost  ? " <= ?"
                                           : " IS NULL OR " + column + " <> ?";
  // The comparison is completed by putting the column in front, so not equal reads "column IS NULL
  // OR column <> ?". That bare OR depends on the parentheses compile_conditions puts round each
  // expression.
  if (entry.kind == SearchKind::Int) {
    int64_t number = 0;
    if (!parse_int(value, &number)) {
      *why = "the value \"" + value + "\" is not a whole number";
      return false;
    }
    *sql = column + cmp;
    bind_int(number);
    return true;
  }
  double real = 0;
  if (entry.kind == SearchKind::Real) {
    if (!parse_real(value, &real)) {
      *why = "the value \"" + value + "\" is not a number";
      return false;
    }
    *sql = column + cmp;
    bind_real(real);
    return true;
  }
  // A date names a whole day: [midnight, next midnight).
  if (!parse_date(value, &real)) {
    *why = "the value \"" + value + "\" is not a date (YYYY-MM-DD)";
    return false;
  }
  // Stored dates may carry a time as a fraction of a day, so no case compares with plain equality.
  // "1900-1-1" is day 2: equal becomes >= 2 and < 3, which also finds 2.75, and at most becomes <
  // 3.
  switch (op) {
    case kEqual:
      *sql = column + " >= ? AND " + column + " < ?";
      bind_real(real);
      bind_real(real + 1);
      break;
    // The complement of the day's range, with rows that have no date counted as different.
    case kNotEqual:
      *sql = column + " IS NULL OR " + column + " < ? OR " + column + " >= ?";
      bind_real(real);
      bind_real(real + 1);
      break;
    case kAtLeast:
      *sql = column + " >= ?";
      bind_real(real);
      break;
    default:  // at most: up to the end of that day
      *sql = column + " < ?";
      bind_real(real + 1);
      break;
  }
  return true;
}

bool ConditionSql::build(const SearchEntry& entry, const ConditionValues& c, std::string* sql,
                         std::string* why) {
  const int32_t op = c.op;
  switch (entry.kind) {
    case SearchKind::Text: {
      // This one flag picks the column and also tells text_test whether to fold the value; the two
      // must agree.
      const bool folded = entry.folded != nullptr;
      return text_test(main_column(folded ? entry.folded : entry.column), folded, op, c.value,
                       sql, why);
    }
    case SearchKind::Int:
    case SearchKind::Real:
    case SearchKind::Date:
      return number_test(main_column(entry.column), entry, op, c.value, sql, why);
    case SearchKind::PartyId: {
      if (op != kEqual && op != kNotEqual) {
        *why = std::string("operator ") + std::to_string(op) + " (" + operator_name(op) +
               ") does not apply (only 1 equal and 6 not equal)";
        return false;
      }
      const std::string_view value = trimmed(c.value);
      // "7,12" is read as pub id 7 and id 12, while "12" alone gives an id and leaves the pub id
      // untested, so it finds party 12 under any pub id.
      const std::size_t comma = value.find(',');
      int64_t pub = 0, id = 0;
      const bool pair = comma != std::string_view::npos;
      if (pair ? !(parse_int(value.substr(0, comma), &pub) &&
                   parse_int(value.substr(comma + 1), &id))
               : !parse_int(value, &id)) {
        *why = "the value \"" + c.value + "\" is not a party's id (id, or pubId,id)";
        return false;
      }
      std::string test = main_column(entry.column) + " = ?";
      if (pair) {
        // The pub id test is put in front of the id test, hence its value is bound before the id.
        test = main_column(entry.pub_column) + " = ? AND " + test;
        bind_int(pub);
      }
      bind_int(id);
      // Every row whose party is another one, or none.
      *sql = op == kNotEqual ? main_column(entry.column) + " IS NULL OR NOT (" + test + ")" : test;
      return true;
    }
    case SearchKind::PartyName:
    case SearchKind::UserField:
    case SearchKind::ChildText: {
      // A matching row of another table that belongs to the main row; "not
      // equal" is the absence of such a row. Rows of a user field or a child
      // list are looked up by their own index (field and value, code) and
      // named by the main row's id, so the main table is not scanned.
      const bool folded = entry.folded != nullptr;
      // The alias "o" is fixed here, so the entry's join_table text must introduce its table under
      // that name.
      const std::string compared = std::string("o.") + (folded ? entry.folded : entry.column);
      std::string test;
      if (entry.kind == SearchKind::PartyName) {
        // Not equal is tested as equal inside the subquery and negated outside it. Negating inside
        // would ask for some row that differs: a main row with codes A and B would then pass "not
        // equal A" because of B.
        if (!text_test(compared, folded, op == kNotEqual ? kEqual : op, c.value, &test, why)) {
          return false;
        }
        *sql = std::string(op == kNotEqual ? "NOT EXISTS" : "EXISTS") + " (SELECT 1 FROM " +
               entry.join_table + " WHERE o.id = " + main_column(entry.party_id) +
               " AND o.pub_id = " + main_column(entry.party_pub_id) + " AND " + test + ")";
        return true;
      }
      std::string where;
      if (entry.kind == SearchKind::UserField) {
        where = "o.field_id = ? AND ";
        // Bound before text_test runs, because the field's placeholder stands ahead of the
        // compared value's in the subquery.
        bind_int(c.param1);
      }
      if (!text_test(compared, folded, op == kNotEqual ? kEqual : op, c.value, &test, why)) {
        return false;
      }
      *sql = main_column("id") + (op == kNotEqual ? " NOT IN" : " IN") + " (SELECT " +
             entry.join_key + " FROM " + entry.join_table + " WHERE " + where + test + ")";
      return true;
    }
  }
  return false;
}

std::string at(std::size_t position) { return "condition " + std::to_string(position) + ": "; }

}  // namespace

// The first entry wins if two share a category and property. The null result is what makes
// compile_conditions refuse an unknown search.
const SearchEntry* SearchTable::find(int32_t category, int32_t property) const {
  for (const SearchEntry& e : entries) {
    if (e.category == category && e.property == property) return &e;
  }
  return nullptr;
}

// Conditions are gathered in a local list and handed over only when every element has been read,
// so a failure leaves *out empty and not half filled.
bool read_filter(const VARIANT& filter, std::vector<ConditionValues>* out, std::string* error) {
  out->clear();
  error->clear();
  SAFEARRAY* array = nullptr;
  if (FAILED(object_array(filter, &array))) {
    *error = "the filter is not an array of search conditions";
    return false;
  }
  // No array is a valid filter without conditions; it compiles to an empty where, and
  // filtered_select then selects without restriction.
  if (array == nullptr) return true;
  // The array may start at any index, so elements are fetched from its own lower bound. Messages
  // still count from 1: in an array that starts at 0, element 0 is reported as condition 1.
  const int32_t low = array->rgsabound[0].lLbound;
  const int32_t count = static_cast<int32_t>(array->rgsabound[0].cElements);
  std::vector<ConditionValues> conditions;
  for (int32_t i = 0; i < count; ++i) {
    IDispatch* object = nullptr;
    ConditionValues c;
    const bool read = SUCCEEDED(array_object(array, low + i, &object)) && object != nullptr &&
                      read_condition(object, &c);
    // Released before the outcome is looked at, so the reference is given back on the failing path
    // as well.
    if (object != nullptr) object->Release();
    if (!read) {
      *error = at(static_cast<std::size_t>(i) + 1) + "the element is not a search condition";
      return false;
    }
    conditions.push_back(std::move(c));
  }
  *out = std::move(conditions);
  return true;
}

// *out is emptied first, so a filter that cannot be read does not leave an earlier result behind.
// The && keeps the reading error: compile_conditions, which clears *error, runs only after a
// successful read.
bool compile_filter(const VARIANT& filter, const SearchTable& table,
                    const store::Dialect& dialect, FilterSql* out, std::string* error) {
  std::vector<ConditionValues> conditions;
  *out = FilterSql{};
  return read_filter(filter, &conditions, error) &&
         compile_conditions(conditions, table, dialect, out, error);
}

bool compile_conditions(const std::vector<ConditionValues>& conditions, const SearchTable& table,
                        const store::Dialect& dialect, FilterSql* out, std::string* error) {
  *out = FilterSql{};
  error->clear();
  // Everything is built here and moved to *out at the end. A condition may bind values and then
  // fail, and those stray values are dropped together with this local.
  FilterSql compiled;
  ConditionSql builder(table, dialect, &compiled);
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const std::size_t position = i + 1;
    const ConditionValues& c = conditions[i];
    const SearchEntry* entry = table.find(c.category, c.property);
    if (entry == nullptr) {
      *error = at(position) + "category " + std::to_string(c.category) + ", property " +
               std::to_string(c.property) + " is not a known search of " + table.noun;
      return false;
    }
    // Checked for the first condition too, although its connector is never used to join anything.
    if (c.connector != 1 && c.connector != 2) {
      *error = at(position) + "connector " + std::to_string(c.connector) +
               " is not known (1 and, 2 or)";
      return false;
    }
    // Must precede the general range check below, which would otherwise report 8 as merely
    // unknown.
    if (c.op == kRange) {
      *error = at(position) + "operator 8 (a range) is given as two conditions, 2 and 3";
      return false;
    }
    if (c.op < kEqual || c.op > kEndsWith) {
      *error = at(position) + "operator " + std::to_string(c.op) + " is not known";
      return false;
    }
    // Asks whether a value was put, not whether it is empty. An empty text goes on and can be
    // searched for, while the number, date and party id parsers refuse it.
    if (!c.value_put) {
      *error = at(position) + entry->what + " " + operator_name(c.op) + " needs a Value";
      return false;
    }
    if (c.value.find('\0') != std::string::npos) {
      *error = at(position) + "the value holds a NUL character";
      return false;
    }
    std::string sql, why;
    if (!builder.build(*entry, c, &sql, &why)) {
      *error = at(position) + entry->what + ": " + why;
      return false;
    }
    if (compiled.where.empty()) {
      compiled.where = "(" + sql + ")";
    } else {
      // Each connector joins its condition to everything before it, and the added parentheses keep
      // SQL's precedence of AND over OR from regrouping them. A, then B with or, then C with and
      // gives (((A) OR (B)) AND (C)).
      compiled.where = "(" + compiled.where + (c.connector == 1 ? " AND " : " OR ") + "(" + sql +
                       "))";
    }
  }
  *out = std::move(compiled);
  return true;
}

// `first` is the number of the filter's first placeholder in the whole statement. If two
// placeholders stand before the WHERE text, it is 3, and the values take 3, 4 and so on in the
// order they were compiled.
void bind_filter(store::Statement& statement, const FilterSql& sql, int first) {
  int index = first;
  for (const SearchValue& v : sql.values) {
    switch (v.type) {
      case SearchValue::Type::Int: statement.bind_int(index, v.number); break;
      case SearchValue::Type::Real: statement.bind_double(index, v.real); break;
      case SearchValue::Type::Text: statement.bind_text(index, v.text); break;
    }
    ++index;
  }
}

// Produces text only; the filter's values still have to be bound with bind_filter. Placeholders in
// `columns` come before the filter's and those in `tail` after them, which the caller's numbering
// must follow. The table gets the alias that the compiled conditions use for its columns.
std::string filtered_select(const SearchTable& table, const std::string& columns,
                            const FilterSql& sql, const std::string& tail) {
  std::string text = "SELECT " + columns + " FROM " + table.table + " " + table.alias;
  if (!sql.where.empty()) text += " WHERE " + sql.where;
  if (!tail.empty()) text += " " + tail;
  return text;
}

}  // namespace zurav::control
