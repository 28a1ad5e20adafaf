// Shared pieces of the tests of the main control's document exports: a store
// per run with the library loaded on it (its caches off), checks that every
// control object and picture is gone at the end, and record builders.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <cstring>
#include <string>
#include <vector>

#include "automation/driver.h"
#include "cache/cache.h"
#include "contract/classes.h"
#include "contract/classes/design.h"
#include "contract/classes/design_elements.h"
#include "config/caches.h"
#include "control/testing/testing.h"
#include "frame/operation.h"
#include "documents/picture.h"
#include "frame/record_test_util.h"
#include "support/site_fixture.h"
#include "zurav/zurav.h"

namespace zurav::frame::test {

namespace control_testing = ::zurav::control::testing;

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
    if (IsSkipped()) return;
    clear_document_caches();
    pictures_at_start_ = live_pictures();
    DB_LoadDataBaseDll(true);
  }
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

// A design revision to store through the control's design class, with its
// attached lists.
struct StoredDesign {
  StoredDesign(std::string n, int32_t r, int16_t rev) : name(std::move(n)), resource(r), revision(rev) {}
  std::string name;
  int32_t resource = 1;
  int16_t revision = 1;
  std::vector<std::vector<uint8_t>> thumbnails;
  std::vector<std::pair<std::string, std::string>> styles;  // code, description
  std::vector<std::pair<int16_t, std::string>> print_items;
  std::vector<std::pair<int16_t, std::string>> user_fields;
};

// A VT_ARRAY | VT_DISPATCH value of `objects` (the array takes references
// of its own).
inline automation::Value object_array(const std::vector<automation::Ref>& objects) {
  automation::Value out;
  out.get().vt = VT_ARRAY | VT_DISPATCH;
  out.get().parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<uint32_t>(objects.size()));
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const int32_t index = static_cast<int32_t>(i);
    SafeArrayPutElement(out.get().parray, &index, objects[i].get());
  }
  return out;
}

inline automation::Ref new_object(const char* clsid) {
  IDispatch* made = nullptr;
  EXPECT_EQ(automation::create_object(clsid, &made), S_OK) << clsid;
  return automation::Ref::adopt(made);
}

inline void put_objects(automation::Driver& d, DISPID id, const std::vector<automation::Ref>& objects) {
  if (objects.empty()) return;
  automation::Value v = object_array(objects);
  d.put_value(id, v.get());
}

// Stores the design (the test fails when the control refuses it).
inline void store_design(const StoredDesign& s) {
  namespace dz = contract::design;
  automation::Ref login = make_login();
  automation::Ref design = new_object(dz::kClass.clsid);
  automation::Driver d(design.get());
  d.put_object(dz::Login.id, login.get());
  d.put_text(dz::Name.id, s.name.c_str());
  d.put_i4(dz::ResourceId.id, s.resource);
  d.put_i2(dz::Revision.id, s.revision);
  std::vector<automation::Ref> list;
  for (const std::vector<uint8_t>& bytes : s.thumbnails) {
    automation::Ref t = new_object(contract::thumbnail::kClass.clsid);
    automation::Driver td(t.get());
    td.put_i2(contract::thumbnail::Type_.id, 1);
    automation::Value data;
    data.get().vt = VT_ARRAY | VT_UI1;
    data.get().parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<uint32_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(data.get().parray->pvData, bytes.data(), bytes.size());
    td.put_value(contract::thumbnail::Data.id, data.get());
    list.push_back(std::move(t));
  }
  put_objects(d, dz::Thumbnails.id, list);
  list.clear();
  for (const auto& style : s.styles) {
    automation::Ref o = new_object(contract::design_style::kClass.clsid);
    automation::Driver od(o.get());
    od.put_i2(contract::design_style::Mode.id, 2);
    od.put_text(contract::design_style::Code.id, style.first.c_str());
    od.put_text(contract::design_style::Description.id, style.second.c_str());
    list.push_back(std::move(o));
  }
  put_objects(d, dz::Styles.id, list);
  list.clear();
  for (const auto& item : s.print_items) {
    automation::Ref o = new_object(contract::design_print_item::kClass.clsid);
    automation::Driver od(o.get());
    od.put_i2(contract::design_print_item::PrintItemId.id, item.first);
    od.put_text(contract::design_print_item::PrintItemName.id, item.second.c_str());
    list.push_back(std::move(o));
  }
  put_objects(d, dz::PrintItems.id, list);
  list.clear();
  for (const auto& field : s.user_fields) {
    automation::Ref o = new_object(contract::design_user_field::kClass.clsid);
    automation::Driver od(o.get());
    od.put_i2(contract::design_user_field::FieldId.id, field.first);
    od.put_i2(contract::design_user_field::Mode.id, 1);
    od.put_text(contract::design_user_field::Value.id, field.second.c_str());
    list.push_back(std::move(o));
  }
  put_objects(d, dz::UserFields.id, list);
  automation::Args action;
  action.i2(ACTION_INSERT);
  EXPECT_EQ(d.call_i2(dz::Execute.id, action), 0) << "the design " << s.name << " is stored";
}

// The length of a linked list.
template <typename Rec>
std::size_t list_length(const Rec* head) {
  std::size_t n = 0;
  for (; head != nullptr; head = head->next) ++n;
  return n;
}

}  // namespace zurav::frame::test
