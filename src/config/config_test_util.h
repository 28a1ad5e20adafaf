// Shared pieces of the site configuration tests: the store fixture (caches
// off and empty, the fault plan cleared around each test), record builders
// and the checks of thrown records.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cache/cache.h"
#include "config/caches.h"
#include "contract/classes/login.h"
#include "control/testing/testing.h"
#include "frame/expect_throws.h"
#include "frame/record_test_util.h"
#include "support/site_fixture.h"
#include "zurav/cache.h"
#include "zurav/config.h"

namespace zurav::config::test {

namespace control_testing = ::zurav::control::testing;
using frame::test::expect_throws;
using frame::test::kAnyMessage;
using frame::test::NamedOp;

inline void clear_config_caches() {
  ResourceDBCache::instance().Clear();
  user_field_cache::clear();
  characteristic_cache::clear();
}

// One store per run of the test body; caches off and empty around it.
class ConfigTest : public ::zurav::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (IsSkipped()) return;
    cache::clear_flags();
    clear_config_caches();
  }
  void TearDown() override {
    control_testing::clear();
    clear_config_caches();
    cache::clear_flags();
    StoreTest::TearDown();
  }
  // Caching on for the general caches (user fields, characteristics,
  // resources).
  static void cache_on() { DB_SetCache(DB_CACHE_ON, DB_CACHE_ALL); }
};

using frame::test::set_text;
#define CT_SET(field, text) ::zurav::frame::test::set_text(field, sizeof field, text)

using frame::test::expect_frame_faults;

inline ServerDBEnt add_server(const std::string& name, const std::string& path) {
  ServerDBEnt s;
  DB_InitServerEnt(&s);
  CT_SET(s.name, name);
  CT_SET(s.path, path);
  DB_AddNewServer(&s);
  return s;
}

inline ResourceDBEnt make_resource(const std::string& name, const std::string& rel,
                                   int32_t serverId, int32_t active = 1) {
  ResourceDBEnt r;
  DB_InitResourceEnt(&r);
  CT_SET(r.name, name);
  CT_SET(r.relPath, rel);
  r.serverId = serverId;
  r.active = active;
  return r;
}

inline ResourceDBEnt add_resource(const std::string& name, const std::string& rel, int32_t serverId,
                                  int32_t active = 1) {
  ResourceDBEnt r = make_resource(name, rel, serverId, active);
  DB_AddNewResource(&r);
  return r;
}

inline std::vector<std::string> names_of(const std::vector<ResourceDBEnt*>& list) {
  std::vector<std::string> names;
  for (const ResourceDBEnt* r : list) names.emplace_back(r->name);
  return names;
}

}  // namespace zurav::config::test
