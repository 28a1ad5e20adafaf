// Helpers of the tests of designs and blobs: objects with Login put, arrays
// of element objects as the library builds them, and the stored rows of a
// table read through a store connection of the test's own.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "config/config_test_support.h"
#include "contract/classes/blob.h"
#include "contract/classes/design.h"
#include "contract/classes/design_elements.h"
#include "store/store.h"

namespace zurav::control::test {

namespace dz = contract::design;
namespace bl = contract::blob;
namespace duf = contract::design_user_field;
namespace dst = contract::design_style;
namespace dpi = contract::design_print_item;
namespace dth = contract::thumbnail;

constexpr Ids kDesignIds = ids_of(dz::kClass);
constexpr Ids kBlobIds = ids_of(bl::kClass);

// A variant holding `objects` as VT_ARRAY | VT_DISPATCH (the array holds
// its own references), as the library hands a list over.
inline VARIANT object_list(const std::vector<Obj>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<uint32_t>(objects.size()));
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const int32_t index = static_cast<int32_t>(i);
    SafeArrayPutElement(array, &index, objects[i].get());
  }
  VARIANT a;
  VariantInit(&a);
  a.vt = VT_ARRAY | VT_DISPATCH;
  a.parray = array;
  return a;
}

inline VARIANT user_fields(const std::vector<std::pair<int16_t, std::string>>& list) {
  std::vector<Obj> objects;
  for (const auto& [id, value] : list) {
    Obj o(duf::kClass.clsid);
    o.set(duf::FieldId.id, I2(id));
    o.set(duf::Mode.id, I2(1));
    o.set(duf::Value.id, Text(value));
    objects.push_back(std::move(o));
  }
  return object_list(objects);
}

inline VARIANT styles(const std::vector<std::pair<std::string, std::string>>& list) {
  std::vector<Obj> objects;
  for (const auto& [code, description] : list) {
    Obj o(dst::kClass.clsid);
    o.set(dst::Mode.id, I2(2));
    o.set(dst::Code.id, Text(code));
    o.set(dst::Description.id, Text(description));
    objects.push_back(std::move(o));
  }
  return object_list(objects);
}

inline VARIANT print_items(const std::vector<std::pair<int16_t, std::string>>& list) {
  std::vector<Obj> objects;
  for (const auto& [id, name] : list) {
    Obj o(dpi::kClass.clsid);
    o.number(dpi::Reset.id);
    o.set(dpi::DesignName.id, Text("ignored"));
    o.set(dpi::PrintItemId.id, I2(id));
    o.set(dpi::PrintItemName.id, Text(name));
    objects.push_back(std::move(o));
  }
  return object_list(objects);
}

// A VT_ARRAY | VT_UI1 variant of `bytes`.
inline VARIANT byte_variant(const std::vector<uint8_t>& bytes) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<uint32_t>(bytes.size()));
  if (!bytes.empty()) {
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(data));
    SafeArrayUnaccessData(array);
  }
  VARIANT a;
  VariantInit(&a);
  a.vt = VT_ARRAY | VT_UI1;
  a.parray = array;
  return a;
}

inline VARIANT thumbnails(const std::vector<std::pair<int16_t, std::vector<uint8_t>>>& list) {
  std::vector<Obj> objects;
  for (const auto& [type, bytes] : list) {
    Obj o(dth::kClass.clsid);
    o.set(dth::Type_.id, I2(type));
    o.set(dth::Data.id, byte_variant(bytes));
    objects.push_back(std::move(o));
  }
  return object_list(objects);
}

// The bytes of a VT_ARRAY | VT_UI1 answer.
inline std::vector<uint8_t> bytes_of(const VARIANT& v) {
  std::vector<uint8_t> bytes;
  if (v.vt != (VT_ARRAY | VT_UI1)) {
    ADD_FAILURE() << "not an array of bytes: vt " << v.vt;
    return bytes;
  }
  void* data = nullptr;
  SafeArrayAccessData(v.parray, &data);
  const uint8_t* begin = static_cast<const uint8_t*>(data);
  bytes.assign(begin, begin + v.parray->rgsabound[0].cElements);
  SafeArrayUnaccessData(v.parray);
  return bytes;
}

class DesignStoreTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    if (IsSkipped()) return;
    db_ = store::open(site().database(), store::Options{});
  }
  void TearDown() override {
    db_.reset();
    ConfigTest::TearDown();
  }

  Obj design() { return entity(dz::kClass.clsid, kDesignIds, login_.get()); }
  Obj blob() { return entity(bl::kClass.clsid, kBlobIds, login_.get()); }

  static void key(const Obj& d, const std::string& name, int32_t resource, int16_t revision) {
    d.set(dz::Name.id, Text(name));
    d.set(dz::ResourceId.id, I4(resource));
    d.set(dz::Revision.id, I2(revision));
  }
  static int32_t execute(const Obj& o, int16_t action) {
    return o.number(dz::Execute.id, {I2(action)});
  }

  // Every row of `table`, one text per row ("a|b|c"), sorted: what the
  // store holds, seen from another connection.
  std::vector<std::string> rows_of(const std::string& table, const std::string& columns = "*") {
    std::vector<std::string> rows;
    store::StatementLease read = db_->prepare("SELECT " + columns + " FROM " + table);
    while (read->step()) {
      std::string row;
      for (int i = 0; i < read->column_count(); ++i) {
        if (i > 0) row += '|';
        row += read->column_is_null(i) ? std::string("NULL") : read->column_text(i);
      }
      rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // Everything stored of designs: the header rows and the attached rows
  // (thumbnails by their size).
  std::vector<std::vector<std::string>> all_design_rows() {
    return {rows_of("zv_design"), rows_of("zv_design_user_field"), rows_of("zv_design_style"),
            rows_of("zv_design_print_item"),
            rows_of("zv_design_thumbnail", "design_id, position, type, length(data)")};
  }
  // One number of the store.
  int64_t scalar(const std::string& sql) {
    store::StatementLease read = db_->prepare(sql);
    EXPECT_TRUE(read->step()) << sql;
    return read->column_int(0);
  }

  std::unique_ptr<store::Connection> db_;
};

}  // namespace zurav::control::test
