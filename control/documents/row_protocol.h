// The main control's row protocol. OpenQuery(key out, name) opens a query
// for a document name and answers its key; a reader called with that key
// (and the key values it takes by reference) delivers one row per call:
// status 1 (a row, more follow), 2 (the last row) or 3 (no row).
//
// - A query keeps the name; the rows are selected at a reader's first call
//   with the key, from the name and the key values the caller prefilled
//   (-1 stands for any value), and kept until the last one is delivered.
//   Later calls of the same reader with the key deliver the next row; their
//   key values are not read again (a caller may let the reader write the
//   delivered row's values into them). Another reader called with the key
//   selects its own rows afresh (the earlier reader's result set is closed).
// - After status 2 or 3, or EndQuery, the result set is closed; the key
//   still names its document, so a reader called with it again selects
//   afresh.
// - Several queries open at once do not disturb each other. At most
//   kMostQueries keys are known: opening one more forgets the least
//   recently used. A key that was never issued, or was forgotten, is
//   status 4.
// - An output passed as omitted (call.h) receives nothing. A reader whose
//   first call omits outputs leaves their columns out of its select; a later
//   call that wants one of them selects the rows again with it, and goes on
//   from the same row.
// - Readers that take no key (the machines of a kind, all styles with the
//   empty key) keep one implicit result set each.
// - EndQuery closes the result set last used, keyed or implicit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "contract/member.h"
#include "objects/call.h"
#include "objects/object.h"

namespace zurav::control::row_protocol {

// What a reader delivers into one argument.
enum class Out : uint8_t {
  I2,
  I4,          // NULL is 0
  NullableI4,  // NULL is the null value (party ids)
  R8,          // NULL is 0
  Date,        // an automation date column, delivered as year-month-day text (0 or NULL: empty)
  Text,
  Bytes,  // a blob, delivered as a one-dimensional byte array
};

// One delivered value.
struct Value {
  int64_t number = 0;
  double real = 0;
  std::string text;
  std::vector<uint8_t> bytes;
};
using Row = std::vector<Value>;

// Value `column` of the statement's current row, as `kind` delivers it.
Value column_value(const store::Statement& statement, int column, Out kind);

// Where a row's values go: one slot per value, in row order.
struct Slot {
  uint32_t arg;
  Out kind;
  bool write_back;  // a key value: written only when the argument is by reference
};

struct ResultSet {
  bool open = false;
  DISPID reader = -1;
  std::vector<Row> rows;
  std::size_t next = 0;
  uint64_t left_out = 0;       // the slots (bit per slot) whose columns were not selected
  std::array<int32_t, 3> keys{};  // the key values the rows were selected by
  void close() { *this = ResultSet{}; }
};

class QueryBook {
 public:
  static constexpr std::size_t kMostQueries = 64;

  struct Query {
    std::string key;
    std::string name;
    ResultSet result;
  };

  // A new query for `name`; answers its key.
  const std::string& open(const std::string& name);
  // The query with `key` (now the one last used), or null.
  Query* find(const std::string& key);
  // The implicit result set of a reader that takes no key (now the one last used).
  ResultSet& list(DISPID reader);
  // EndQuery: closes the result set last used.
  void end_current();

 private:
  std::list<Query> queries_;  // most recently used first
  std::map<DISPID, ResultSet> lists_;
  ResultSet* current_ = nullptr;
  uint64_t serial_ = 0;
};

// The query book of a main-control object.
QueryBook& book_of(Object& main_control);

// The slots of a reader's arguments from argument `from` on, by its
// description: a Ref argument is a key value (written back), an Out
// argument an output of its type.
std::vector<Slot> slots_of(const contract::MemberDesc& reader, uint32_t from);

// The slots (bit per slot) whose arguments the call passes as omitted.
uint64_t omitted_slots(const Call& call, const std::vector<Slot>& slots);

// Delivers the next row of an open result set into the call's arguments by
// `slots`: status 1 or 2 (closing the set after its last row), or 3 for an
// empty set (closed). An argument that cannot take its value is an
// automation failure in `*hr`; the row is then not used up.
int16_t deliver(Call& call, ResultSet& result, const std::vector<Slot>& slots, HRESULT* hr);

}  // namespace zurav::control::row_protocol
