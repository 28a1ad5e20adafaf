// What the cache fixtures of every family share: fake list operations that
// hand over copies of fixed records and can be told to fail, the cache
// switch by number, and a fixture that resets every cache and flag of the
// family around each test and installs the fake loaders while it runs.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "cache/cache.h"
#include "frame/expect_throws.h"
#include "zurav/cache.h"

namespace zurav::frame::test {

// A fake list operation: appends a record made by `make` and filled from
// the row by `copy` for every row of `rows`. When `fail`, it throws the
// broken-off list of `entity` after the first record it hands over (or
// before any, when `rows` is empty).
template <class Rec, class Copy>
void fake_list_load(std::vector<Rec*>& list, std::vector<Rec>& rows, bool fail, const char* entity,
                    void (*make)(Rec*&), Copy&& copy) {
  for (Rec& row : rows) {
    Rec* made = nullptr;
    make(made);
    list.push_back(made);
    copy(row, made);
    if (fail) fail_load(entity);
  }
  if (fail) fail_load(entity);
}

inline bool set_cache(int mode, int entity) {
  return DB_SetCache(static_cast<dbCache>(mode), static_cast<dbEntityCache>(entity));
}

// The fixture of a family's cache tests: its caches released and the flags
// cleared before and after each test; the loaders `fake_loaders` answers
// (after resetting the fake) are installed for the test, and none after it.
template <class Loaders, void (*ReleaseAll)(), void (*Install)(const Loaders&)>
class CacheFixture : public ::testing::Test {
 protected:
  virtual Loaders fake_loaders() = 0;

  void SetUp() override {
    ReleaseAll();
    cache::clear_flags();
    Install(fake_loaders());
  }
  void TearDown() override {
    ReleaseAll();
    cache::clear_flags();
    Install(Loaders{});
  }
};

}  // namespace zurav::frame::test
