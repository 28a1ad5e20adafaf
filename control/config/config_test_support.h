// Helpers of the site configuration's tests: objects of its classes with
// Login put, and rows added through them.
#pragma once

#include <string>
#include <vector>

#include "testing/control_test_support.h"
#include "site/status.h"

namespace zurav::control::test {

namespace sv = contract::server;
namespace rs = contract::resource;
namespace ct = contract::counter;
namespace an = contract::autonumber;
namespace uf = contract::user_fields;
namespace ut = contract::unit_type;
namespace ps = contract::pred_user_fields;
namespace pv = contract::pred_user_field_value;
namespace hs = contract::hier_style;

// Each of these goes to entity() with the CLSID of the same class, and again to run() whenever an
// object of that class is executed. A helper for a further class needs its own constant here.
constexpr Ids kServerIds = ids_of(sv::kClass);
constexpr Ids kResourceIds = ids_of(rs::kClass);
constexpr Ids kCounterIds = ids_of(ct::kClass);
constexpr Ids kAutonumIds = ids_of(an::kClass);
constexpr Ids kUserFieldIds = ids_of(uf::kClass);
constexpr Ids kUnitTypeIds = ids_of(ut::kClass);
constexpr Ids kPredSetIds = ids_of(ps::kClass);
constexpr Ids kHierStyleIds = ids_of(hs::kClass);

// A characteristic as IHierStyle answers it.
struct CharRow {
  // Key and parent are full keys: a child's key begins with its parent's, and a root has an empty
  // parent and level 0.
  std::string key, parent;
  int32_t level = 0;
  std::string code, description;
  // Compares all five fields, so EXPECT_EQ on two vectors of rows checks the content of the rows
  // and their order at once.
  bool operator==(const CharRow& o) const {
    return key == o.key && parent == o.parent && level == o.level && code == o.code &&
           description == o.description;
  }
};

class ConfigTest : public LoggedInTest {
 protected:
  // Every call answers a separate object, so properties put for one action don't carry over into
  // the next.
  Obj server() { return entity(sv::kClass.clsid, kServerIds, login_.get()); }
  Obj resource() { return entity(rs::kClass.clsid, kResourceIds, login_.get()); }
  Obj counter() { return entity(ct::kClass.clsid, kCounterIds, login_.get()); }
  Obj autonum() { return entity(an::kClass.clsid, kAutonumIds, login_.get()); }
  Obj user_field() { return entity(uf::kClass.clsid, kUserFieldIds, login_.get()); }
  Obj unit_type() { return entity(ut::kClass.clsid, kUnitTypeIds, login_.get()); }
  Obj pred_set() { return entity(ps::kClass.clsid, kPredSetIds, login_.get()); }
  Obj hier_style() { return entity(hs::kClass.clsid, kHierStyleIds, login_.get()); }

  // Inserts with Execute(1) and reads the new ID back from the same object, as add_resource and
  // add_counter do.
  int32_t add_server(const std::string& name, const std::string& path) {
    Obj s = server();
    s.set(sv::Name.id, Text(name));
    s.set(sv::Path.id, Text(path));
    run(s, kServerIds, 1);
    return s.get_i4(sv::Id.id);
  }
  // The resource is a master that inherits autonumber rules; only `active` can be varied by the
  // caller.
  int32_t add_resource(int32_t server_id, const std::string& name, const std::string& rel,
                       int16_t active = 1) {
    Obj r = resource();
    r.set(rs::Name.id, Text(name));
    r.set(rs::RelPath.id, Text(rel));
    r.set(rs::ServerId.id, I4(server_id));
    r.set(rs::Active.id, I2(active));
    r.set(rs::Master.id, I2(1));
    r.set(rs::InheritAutonum.id, I2(1));
    run(r, kResourceIds, 1);
    return r.get_i4(rs::Id.id);
  }
  int32_t add_counter(const std::string& name, int32_t value) {
    Obj c = counter();
    c.set(ct::Name.id, Text(name));
    c.set(ct::Value.id, I4(value));
    run(c, kCounterIds, 1);
    return c.get_i4(ct::Id.id);
  }
  void add_rule(int32_t resource_id, int32_t file_type, int32_t counter_id,
                const std::string& prefix, int32_t length, const std::string& suffix) {
    Obj a = autonum();
    a.set(an::ResourceId.id, I4(resource_id));
    a.set(an::FileType.id, I4(file_type));
    a.set(an::CounterId.id, I4(counter_id));
    a.set(an::Prefix.id, Text(prefix));
    a.set(an::CounterLength.id, I4(length));
    a.set(an::Suffix.id, Text(suffix));
    run(a, kAutonumIds, 1);
  }
  // Reads the counter back by its ID through a new object with Execute(4), so the answer comes
  // from the store and not from an object a test has already changed.
  int32_t counter_value(int32_t id) {
    Obj c = counter();
    c.set(ct::Id.id, I4(id));
    run(c, kCounterIds, 4);
    return c.get_i4(ct::Value.id);
  }

  static CharRow char_of(const Obj& h) {
    return CharRow{h.get_text(hs::Key.id), h.get_text(hs::ParentKey.id), h.get_i4(hs::Level.id),
                   h.get_text(hs::Code.id), h.get_text(hs::Description.id)};
  }
  // The rows of an open result, from the current one to the end.
  static std::vector<CharRow> char_rows(const Obj& h) {
    std::vector<CharRow> rows;
    // The current row is taken before Next is called, so the caller needs a result that stands on
    // a row. Next answers 0 as long as it reached another one; with a single row the loop body
    // runs once.
    do rows.push_back(char_of(h));
    while (h.number(hs::Next.id) == 0);
    return rows;
  }
  // Inserts a characteristic under `parent` with Execute(7); answers the affected rows.
  std::vector<CharRow> add_char(const std::string& parent, const std::string& code) {
    Obj h = hier_style();
    h.set(hs::ParentKey.id, Text(parent));
    h.set(hs::Code.id, Text(code));
    h.set(hs::Description.id, Text(code + " style"));
    // The insert assigns its own key whatever was put here. A test that finds "ignored" in an
    // answered row has caught the put Key being stored.
    h.set(hs::Key.id, Text("ignored"));
    run(h, kHierStyleIds, hs::kInsertWithDependants);
    return char_rows(h);
  }
  std::vector<CharRow> char_tree() {
    Obj h = hier_style();
    // Any SelectMode but 1 makes Execute(4) list the whole tree.
    h.set(hs::SelectMode.id, I2(4));
    // Execute is called directly because an empty tree is a valid answer here: kNoRow becomes an
    // empty list, and any other status but 0 is reported with the object's error text.
    const int32_t s = h.number(hs::Execute.id, {I2(4)});
    if (s == status::kNoRow) return {};
    EXPECT_EQ(s, 0) << h.call_text(hs::ErrorText.id);
    return char_rows(h);
  }
};

}  // namespace zurav::control::test
