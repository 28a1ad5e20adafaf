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

inline void set_text(char* field, std::size_t capacity, const std::string& text) {
  std::memset(field, 0, capacity);
  std::memcpy(field, text.data(), std::min(text.size(), capacity - 1));
}
#define CT_SET(field, text) ::zurav::config::test::set_text(field, sizeof field, text)

// The faults every operation shares: its object or its login cannot be
// created, or the login is refused.
inline void expect_frame_faults(const std::vector<NamedOp>& ops, const char* clsid,
                                const char* entity, const char* create_context) {
  for (const NamedOp& op : ops) {
    SCOPED_TRACE(op.name);
    control_testing::clear();
    control_testing::fail_creation(clsid);
    expect_throws(op.run, {entity, 201, create_context, ""});

    control_testing::clear();
    control_testing::fail_creation(contract::login::kClass.clsid);
    expect_throws(op.run, {"Login", 201, "dbLogin->CreateDispatch", ""});

    control_testing::clear();
    control_testing::fail_method(contract::login::kClass.clsid, contract::login::VerifyLogin.id, 1,
                                 "refused");
    expect_throws(op.run, {"Login", 202, "dbLogin->VerifyLogin", ""});
  }
  control_testing::clear();
}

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
