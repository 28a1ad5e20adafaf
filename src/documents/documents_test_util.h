// Shared pieces of the design and blob tests: the store fixture (fault plan
// cleared around each test), record builders, a login the tests hold, and a
// look at the stored rows of a design's lists.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/config_test_util.h"
#include "control/store/store.h"
#include "control/testing/testing.h"
#include "frame/expect_throws.h"
#include "support/site_fixture.h"
#include "zurav/designs.h"
#include "zurav/documents.h"
#include "zurav/transaction.h"

namespace zurav::documents::test {

namespace control_testing = ::zurav::control::testing;
using frame::test::expect_throws;
using frame::test::kAnyMessage;
using frame::test::NamedOp;

inline void set_text(char* field, std::size_t capacity, const std::string& text) {
  std::memset(field, 0, capacity);
  std::memcpy(field, text.data(), std::min(text.size(), capacity - 1));
}
#define DT_SET(field, text) ::zurav::documents::test::set_text(field, sizeof field, text)

class DocumentsTest : public ::zurav::testing::StoreTest {
 protected:
  void TearDown() override {
    control_testing::clear();
    StoreTest::TearDown();
  }

  // A resource of the site for the designs to live in.
  int32_t resource(const std::string& name = "Boxes") {
    const ServerDBEnt s = config::test::add_server("Main", "/srv/main");
    return config::test::add_resource(name, "boxes/" + name, s.id).id;
  }

  // Rows of `sql` (with '?' bound to the texts of `args`, in order) in the
  // site's store, each as its columns' texts.
  std::vector<std::vector<std::string>> rows(const std::string& sql,
                                             const std::vector<std::string>& args = {}) {
    std::unique_ptr<store::Connection> c = store::open(site().database(), store::Options{});
    store::StatementLease st = c->prepare(sql);
    for (std::size_t i = 0; i < args.size(); ++i) st->bind_text(static_cast<int>(i + 1), args[i]);
    std::vector<std::vector<std::string>> out;
    while (st->step()) {
      std::vector<std::string> row;
      for (int col = 0; col < st->column_count(); ++col) {
        row.push_back(st->column_is_null(col) ? "NULL" : st->column_text(col));
      }
      out.push_back(row);
    }
    return out;
  }
};

// A design record with the key and a few fields of its own.
inline DesignDBEnt make_design(const std::string& name, int32_t resource_id, int32_t revision) {
  DesignDBEnt d;
  std::memset(&d, 0, sizeof d);
  DT_SET(d.name, name);
  d.resourceId = resource_id;
  d.revNum = revision;
  DT_SET(d.description, "Tray " + name);
  DT_SET(d.author, "A. Folder");
  d.grainDir = 1;
  return d;
}

// The design stored under the key, read in the `metric` units; `*found`
// tells whether it is stored.
inline DesignDBEnt read_design(const char* name, int32_t resource_id, int32_t revision,
                               unsigned char metric, unsigned char* found) {
  DesignDBEnt d;
  DB_InitDesignEnt(&d);
  DT_SET(d.name, name);
  d.resourceId = resource_id;
  d.revNum = revision;
  DB_GetDesignEntity(nullptr, metric, &d, found);
  return d;
}

// "name/revision" of every design of a list, in list order.
inline std::vector<std::string> keys_of(const DesignDBEnt* head) {
  std::vector<std::string> keys;
  for (const DesignDBEnt* d = head; d != nullptr; d = d->next) {
    keys.push_back(std::string(d->name) + "/" + std::to_string(d->revNum));
  }
  return keys;
}

// A login the test holds, released when it goes.
struct HeldLogin {
  IDispatch* handle = DBC_CreateLoginObject();
  ~HeldLogin() {
    if (handle != nullptr) DBC_FreeLoginObject(handle);
  }
};

}  // namespace zurav::documents::test
