// Shared pieces of the layout and embedded-design tests: a store with the
// library loaded (layouts are written through the main control), layouts
// and placements written through the main-control exports, and copies of
// the lists the exports hand out.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "config/config_test_util.h"
#include "zurav/document_lists.h"
#include "zurav/frame.h"
#include "zurav/layouts.h"

namespace zurav::documents::test {

namespace control_testing = ::zurav::control::testing;
using frame::test::set_text;
using frame::test::expect_throws;
using frame::test::kAnyMessage;
using frame::test::NamedOp;

#define LT_SET(field, text) ::zurav::frame::test::set_text(field, sizeof field, text)

// One store per run of the test body, with the library loaded and its
// connection open; caches off and empty around it.
class LayoutTest : public config::test::ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    if (IsSkipped()) return;
    DB_LoadDataBaseDll(true);
  }
  void TearDown() override {
    control_testing::clear();
    DB_UnLoadDataBaseDll(true);
    ConfigTest::TearDown();
  }
};

// A resource of its own named `name`.
inline int32_t new_resource(const std::string& name) {
  const ServerDBEnt s = config::test::add_server("host-" + name, "/srv/" + name);
  return config::test::add_resource(name, "docs/" + name, s.id).id;
}

// A layout record with values of its own for `n` (sheet in millimetres).
inline LayoutDBEnt make_layout(const std::string& name, int32_t resource_id, int32_t revision,
                               int n = 1) {
  LayoutDBEnt l;
  DB_InitLayoutEnt(&l);
  LT_SET(l.name, name);
  l.resourceId = resource_id;
  l.revNum = revision;
  LT_SET(l.description, "Sheet of " + name);
  LT_SET(l.author, "author " + std::to_string(n));
  LT_SET(l.revDescription, "revision " + std::to_string(revision));
  LT_SET(l.revDate, "2009-3-" + std::to_string(n % 28 + 1));
  LT_SET(l.saveDate, "2026-12-" + std::to_string(n % 28 + 1));
  l.grainDir = 1;
  l.runLength = 5000 + n;
  l.sheetWidth = 1000.0f;
  l.sheetLength = 700.0f + static_cast<float>(n);
  return l;
}

// Writes the layout through the main control (metric; header first, which
// creates a new layout).
inline void write_layout(LayoutDBEnt layout) {
  ASSERT_EQ(DB_SetLayoutEntity(1, 0, &layout), 0) << "layout " << layout.name;
}

// A design record as placed in a layout, in millimetres.
inline DesignDBEnt make_design(const std::string& name, int32_t resource_id, int32_t revision,
                               int n = 1) {
  DesignDBEnt d;
  DB_InitDesignEnt(&d);
  LT_SET(d.name, name);
  LT_SET(d.path, "/srv/designs/" + name + ".dsn");
  d.resourceId = resource_id;
  d.revNum = revision;
  LT_SET(d.description, "Design " + name);
  LT_SET(d.author, "designer " + std::to_string(n));
  LT_SET(d.shortDesc1, "s1-" + std::to_string(n));
  LT_SET(d.revDescription, "rev " + std::to_string(revision));
  LT_SET(d.revDate, "2010-6-" + std::to_string(n % 28 + 1));
  LT_SET(d.saveDate, "2026-11-" + std::to_string(n % 28 + 1));
  d.length = 254.0f;
  d.width = 127.0f + static_cast<float>(n);
  d.depth = 50.8f;
  d.caliper = 2.54f;
  d.blankLength = 600.0f;
  d.blankHeight = 400.0f;
  d.area = 240000.0f;
  d.ruleLength = 3000.0f;
  d.grainDir = 1;
  return d;
}

// Places the design in the layout as inclusion `include_num`.
inline void place(const LayoutDBEnt& layout, int32_t include_num, DesignDBEnt design) {
  ASSERT_EQ(DB_SetEmbDesignEntity(layout.name, layout.resourceId, layout.revNum, include_num, 1,
                                  &design),
            0)
      << "placement " << include_num << " of " << layout.name;
}

// Print items (id, name) linked in order in `storage`, which holds them
// for as long as the list is used; answers the first.
inline PrintItemDBEnt* print_items(std::vector<PrintItemDBEnt>& storage,
                                   const std::vector<std::pair<int32_t, std::string>>& items) {
  storage.assign(items.size(), PrintItemDBEnt{});
  for (std::size_t i = 0; i < items.size(); ++i) {
    DB_InitPrintItemEnt(&storage[i]);
    storage[i].printItemId = items[i].first;
    LT_SET(storage[i].name, items[i].second);
    if (i > 0) storage[i - 1].next = &storage[i];
  }
  return storage.empty() ? nullptr : &storage[0];
}

// A style (a characteristic at the top of the tree) the site knows.
inline void add_style(const std::string& code, const std::string& description) {
  CharacteristicDBEnt c;
  DB_InitCharacteristicEnt(&c);
  LT_SET(c.code, code);
  LT_SET(c.description, description);
  std::vector<CharacteristicDBEnt*> rows;
  DB_AddNewCharacteristicWithDep(&c, rows);
  DB_FreeCharacteristicEntList(rows);
}

inline DesignKeyDBEnt key_of(const DesignDBEnt& design) {
  DesignKeyDBEnt key;
  DB_InitDesignKeyEnt(&key);
  LT_SET(key.designName, design.name);
  key.resourceId = design.resourceId;
  key.revNum = design.revNum;
  return key;
}

inline EmbDesignDBEnt placement_key(const LayoutDBEnt& layout, int32_t include_num) {
  EmbDesignDBEnt e;
  DB_InitEmbDesignEnt(&e);
  LT_SET(e.layoutName, layout.name);
  e.layoutResourceId = layout.resourceId;
  e.layoutRevNum = layout.revNum;
  e.includeNum = include_num;
  return e;
}

// Copies of a linked list, which is released.
template <class Rec>
std::vector<Rec> take_list(Rec* head, void (*free_list)(Rec*)) {
  std::vector<Rec> out;
  for (const Rec* r = head; r != nullptr; r = r->next) out.push_back(*r);
  free_list(head);
  return out;
}

inline std::vector<LayoutDBEnt> all_layouts(unsigned char metric = 1, SAFEARRAY* filter = nullptr,
                                            int32_t* count = nullptr) {
  LayoutDBEnt* head = nullptr;
  const int32_t n = DB_GetAllLayouts(metric, filter, &head);
  if (count != nullptr) *count = n;
  return take_list(head, &DB_FreeLayoutEntList);
}

inline std::vector<std::string> names_of(const std::vector<LayoutDBEnt>& layouts) {
  std::vector<std::string> names;
  for (const LayoutDBEnt& l : layouts) names.push_back(l.name);
  return names;
}

}  // namespace zurav::documents::test
