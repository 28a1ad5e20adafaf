// Shared pieces of the tests of the main control's document exports: a store
// per run with the library loaded on it (its caches off), checks that every
// control object and picture is gone at the end, and record builders.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cache/cache.h"
#include "config/caches.h"
#include "control/testing.h"
#include "frame/picture.h"
#include "support/site_fixture.h"
#include "zurav/zurav.h"

namespace zurav::frame::test {

namespace control_testing = ::zurav::control::testing;

// Gives the document tests a clean library for each run and ways to fill a store. DocumentTest
// loads the library on the fixture's store and, at the end, unloads it and compares the number of
// live pictures with the number at the start. store_design turns a StoredDesign into automation
// objects: new_object makes each child, put_objects packs the children of one kind into an array
// property, and a final Execute inserts the design.
inline void set_text(char* field, std::size_t capacity, const std::string& text) {
  // Zeroing the whole field removes old bytes and supplies the terminator, because the copy stops
  // at capacity - 1: ten characters put into an 8-byte field keep the first seven. The capacity
  // must be at least 1, or the subtraction wraps.
  std::memset(field, 0, capacity);
  std::memcpy(field, text.data(), std::min(text.size(), capacity - 1));
}
// `field` must be a real array. For a pointer, sizeof would give the pointer's size and cut the
// text short.
#define DT_SET(field, text) ::zurav::frame::test::set_text(field, sizeof field, text)

inline void clear_document_caches() {
  config::user_field_cache::clear();
  config::characteristic_cache::clear();
  cache::clear_flags();
}

// One store per run; the library is loaded with its connection (`load`
// false leaves it unloaded) and unloaded at the end.
class DocumentTest : public ::zurav::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be checked again
    // here.
    if (IsSkipped()) return;
    clear_document_caches();
    // Taken before the library is loaded; the end of the test compares against this baseline, not
    // against zero.
    pictures_at_start_ = live_pictures();
    DB_LoadDataBaseDll(true);
  }
  // Also runs for a skipped test, hence the guard around what SetUp did not reach. The pictures
  // are counted only after the unload and the clearing, so those released by these steps are not
  // reported as left alive. The base class goes last, as it was set up first.
  void TearDown() override {
    if (!IsSkipped()) {
      DB_UnLoadDataBaseDll(true);
      control_testing::clear();
      clear_document_caches();
      EXPECT_EQ(live_pictures(), pictures_at_start_) << "a picture was left alive";
    }
    StoreTest::TearDown();
  }

 private:
  long pictures_at_start_ = 0;
};

// The length of a linked list.
template <typename Rec>
std::size_t list_length(const Rec* head) {
  // Works for any record with a `next` pointer and gives 0 for null. The list must end in null.
  std::size_t n = 0;
  for (; head != nullptr; head = head->next) ++n;
  return n;
}

}  // namespace zurav::frame::test
