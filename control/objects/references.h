// The one registry of references between stored rows: which columns of
// which table hold the key of a row of another table. HasDependents and
// Replace of every class are answered from it; a family whose rows refer to
// others adds its entries to the table in references.cpp.
#pragma once

#include <array>
#include <vector>

#include "objects/object.h"

namespace zurav::control {

struct Reference {
  const char* referring_table;
  std::array<const char*, 4> referring_columns;  // in the order of key_columns; null-terminated
  const char* referred_table;
  std::array<const char*, 4> key_columns;        // key columns of the referred table
  // For a text key compared without regard to case (one column): the
  // referring table's column holding the fold of the referring text, which
  // is what the key's fold is compared with. Null for none.
  const char* referring_folded;
};

const std::vector<Reference>& references();

// Whether the values of `cells` (a key of the object) form the null key,
// which names no row: a text part that is empty, an integer part that is the
// null value, or integer parts that are all 0.
bool is_null_key(const Object& self, const std::vector<int>& cells);

// Runs a statement of HasDependents or Replace (or of a class's own form of
// them, or of another rewrite of several rows) on `table`: true when it yields a row. A failure the fault plan holds
// for the table is raised as the store's own would be.
bool step_on(store::Statement& statement, const char* table);

// Answers a count or code in the type of the member called (I2 or I4).
void result_count(Call& call, int32_t value);
// What HasDependents answers before it looks at the store: -1 without a
// verified login, 0 for the null key (nothing refers to it). True when the
// call has been answered so.
bool answered_without_store(Object& self, Call& call);

// Whether a row of another table refers to this object's key, by the
// registry; references for which `skip` (may be null) answers true are left
// out. Throws the store's failures.
int16_t probe_references(Object& self, store::Connection& connection,
                         bool (*skip)(const Reference&), bool* found);

// Rewrites every reference of the registry to this object's key into
// `target` (one cell per key property, in key order), one statement per
// referring table. Runs inside the caller's transaction; throws the store's
// failures.
void rewrite_references(const Object& self, store::Connection& connection,
                        const std::vector<Cell>& target);

// HasDependents (int32 result, or int16 where the member is): 1 when a row of another table refers to this
// object's key, 0 when none does or the key is the null key, -1 when it
// could not be checked (the ErrorText says why).
HRESULT has_dependents(Object& self, Call& call);

// Replace(new key...) (int16 status): every reference to this object's key
// is rewritten to the new key, one statement per referring table, all in one
// store transaction (a savepoint inside an open one). 11 when no row has the
// new key; 4 when the object's key is the null key (nothing is rewritten).
HRESULT replace_references(Object& self, Call& call);

}  // namespace zurav::control
