// The behaviour every entity class shares, tested once: a family describes
// each of its classes in a few lines (its operations and how to make a
// record) and instantiates the suite for them, on every store. What a class
// does beyond this keeps its own tests beside its family.
//
//   const frame::test::EntityUnderTest kCompanyCase = {...};
//   ZURAV_ENTITY_CONFORMANCE(Parties, &kCompanyCase, &kPersonCase);
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "contract/classes/login.h"
#include "control/testing/testing.h"
#include "frame/entity.h"
#include "support/site_fixture.h"
#include "zurav/error.h"

namespace zurav::frame::test {

// One entity class as the suite drives it, through its exports. Records are
// handled as bytes of `record_size`.
struct EntityUnderTest {
  const char* name;            // for test names: "Company"
  const EntityDesc* entity;    // class, contexts and sequences of the operations
  std::size_t record_size;
  // A record with content of its own for `n` (distinct texts, a valid
  // reference where the class has one); the key is left for `add` to set,
  // or is part of the content where the caller gives it.
  std::function<void(void* rec, int n)> make;
  std::function<bool(void* rec)> get;
  std::function<void(void* rec)> add;
  std::function<void(void* rec)> set;
  // Empty for a class that has no delete export through its class (its
  // delete export name is null too): the delete cases are skipped, and a
  // case that needs a key without a row uses one never added.
  std::function<void(void* rec)> remove;
  // Empty for a class that has no HasDependents (the description's
  // `has_dependents` is null).
  std::function<bool(void* rec)> has_dependents;
  // Replaces the record's references by those of `by`; empty for a class
  // that has no Replace (the description's `replace` is null).
  std::function<void(void* rec, const void* by)> replace;
  // Appends every row; `release` frees what it appended.
  std::function<void(std::vector<void*>& list)> list;
  std::function<void(std::vector<void*>& list)> release;
  // The name of each export in a 204 context, in this order: get, set,
  // delete, add, dependents, replace.
  const char* exports[6];
  const char* null_record_message;  // "the company record is null"
  // Whether deleting a key that has no row fails (status 11) where the
  // class's changes do (`no_row_fails`); a class may report it for its
  // update alone.
  bool missing_delete_fails = true;
  // The fields a listed row holds, where the list reads fewer than the full
  // sequence; null: the list reads the full sequence.
  const Sequence* listed = nullptr;
};

// Whether two records hold the same values in every field of a sequence
// (texts up to their terminator); `why` names the first field that differs.
bool same_fields(const void* a, const void* b, const Sequence& seq, std::string* why);

class EntityConformance
    : public ::testing::TestWithParam<std::tuple<const EntityUnderTest*, std::string>> {
 protected:
  void SetUp() override;
  void TearDown() override;

  const EntityUnderTest& under_test() const { return *std::get<0>(GetParam()); }
  const EntityDesc& entity() const { return *under_test().entity; }

  // A zeroed record of the class's size, freed with the fixture.
  void* record();
  // A record made for `n` and added.
  void* added(int n);

 private:
  std::unique_ptr<::zurav::testing::TempSite> site_;
  std::vector<std::unique_ptr<unsigned char[]>> records_;
  long live_at_start_ = 0;
};

// Adaptors for writing a case's operations over the class's own record
// type: a record of the suite as that type, a list of the suite released by
// the class's list free, and a typed list read into the suite's list (which
// keeps what was appended when the read throws).
template <class Rec>
Rec* as(void* rec) {
  return static_cast<Rec*>(rec);
}

template <class Rec>
void release_all(std::vector<void*>& list, void (*free_list)(std::vector<Rec*>&)) {
  std::vector<Rec*> typed;
  for (void* r : list) typed.push_back(static_cast<Rec*>(r));
  free_list(typed);
  list.clear();
}

template <class Rec, class List>
void list_into(std::vector<void*>& list, List&& read) {
  std::vector<Rec*> typed;
  for (void* r : list) typed.push_back(static_cast<Rec*>(r));
  try {
    read(typed);
  } catch (...) {
    list.assign(typed.begin(), typed.end());
    throw;
  }
  list.assign(typed.begin(), typed.end());
}

// Prints a case by its class name, so that test listings stay the same from
// build to build (the default would print the description's address).
inline void PrintTo(const EntityUnderTest* e, std::ostream* os) { *os << e->name; }

std::string entity_case_name(
    const ::testing::TestParamInfo<std::tuple<const EntityUnderTest*, std::string>>& info);

}  // namespace zurav::frame::test

// Runs the conformance suite for the listed classes on every store kind.
#define ZURAV_ENTITY_CONFORMANCE(Prefix, ...)                                           \
  using ::zurav::frame::test::EntityConformance;                                        \
  INSTANTIATE_TEST_SUITE_P(                                                             \
      Prefix, EntityConformance,                                                        \
      ::testing::Combine(::testing::Values(__VA_ARGS__),                                \
                         ::testing::ValuesIn(::zurav::testing::store_kinds())),         \
      ::zurav::frame::test::entity_case_name)
