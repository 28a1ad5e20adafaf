// Helpers of the tests of layouts and placed designs: the main control's
// writers called with a layout's values, ILayout / ILayoutDesign objects
// with Login put, and rows of the attached lists stored directly.
#pragma once

#include <string>
#include <vector>

#include "documents/design_test_support.h"
#include "site/status.h"
#include "store/store.h"

namespace zurav::control::test {

namespace mc = contract::main_control;
namespace ly = contract::layout;
namespace ld = contract::layout_design;

constexpr Ids kLayoutIds{ly::Execute.id, ly::ErrorText.id, ly::Reset.id, ly::Next.id,
                         ly::Login.id,   0,                0};
constexpr Ids kPlacementIds{ld::Execute.id, ld::ErrorText.id, ld::Reset.id, ld::Next.id,
                            ld::Login.id,   0,                0};

inline VARIANT Date(double v) { VARIANT a; VariantInit(&a); a.vt = VT_DATE; a.date = v; return a; }

// The automation date of 7 March 2009.
constexpr double k7March2009 = 39879.0;

// A layout revision's key.
struct LayoutKey {
  std::string name = "Sheet A";
  int32_t resource = 3;
  int32_t revision = 1;
};

// The header SetLayoutInfo1/2 take after the key.
struct LayoutInfo {
  double sheet_width = 1000.0, sheet_length = 700.5;
  int16_t grain = 1;
  int32_t run_length = 5000;
  std::string revision_date = "2009-3-7";
  double save_date = 40000.25;  // an automation date with a time of day
  std::string description = "Die board", author = "Ana", revision_description = "first";
};

// The party and machine values of SetLayoutParties, in its order.
using Parties = std::vector<int32_t>;
inline Parties sample_parties() { return {1, 11, 2, 22, 3, 33, 4, 44, 7, 8, 9}; }

class LayoutTestBase : public ConfigTest {
 protected:
  // One main-control member called with `args`; its status.
  int16_t main_call(DISPID id, std::initializer_list<VARIANT> args) {
    Obj control(kMainControl);
    return static_cast<int16_t>(control.number(id, args));
  }
  std::string last_error() {
    Obj control(kMainControl);
    BSTR text = nullptr;
    int32_t code = 0;
    control.number(mc::GetError.id, {OutText(&text), OutI4(&code)});
    std::string utf8 = utf8_from_bstr(text);
    SysFreeString(text);
    return utf8;
  }

  int16_t set_info(DISPID member, const LayoutKey& k, const LayoutInfo& i) {
    return main_call(member, {Text(k.name), I4(k.resource), I4(k.revision), R8(i.sheet_width),
                              R8(i.sheet_length), I2(i.grain), I4(i.run_length),
                              Text(i.revision_date), Date(i.save_date), Text(i.description),
                              Text(i.author), Text(i.revision_description)});
  }
  int16_t set_parties(const LayoutKey& k, const Parties& p) {
    return main_call(mc::SetLayoutParties.id,
                     {Text(k.name), I4(k.resource), I4(k.revision), I4(p[0]), I4(p[1]), I4(p[2]),
                      I4(p[3]), I4(p[4]), I4(p[5]), I4(p[6]), I4(p[7]), I4(p[8]), I4(p[9]),
                      I4(p[10])});
  }
  // A new layout as the library writes one (SetLayoutInfo2, then the parties).
  void add_layout(const LayoutKey& k, const LayoutInfo& i = {}) {
    ASSERT_EQ(set_info(mc::SetLayoutInfo2.id, k, i), status::kOk) << last_error();
    ASSERT_EQ(set_parties(k, sample_parties()), status::kOk) << last_error();
  }
  int16_t place(const LayoutKey& k, int32_t include, const std::string& design,
                int32_t design_resource = 5, int32_t design_revision = 2) {
    return main_call(mc::SetEmbDesign.id,
                     {Text(k.name), I4(k.resource), I4(k.revision), I4(include), Text(design),
                      I4(design_resource), I4(design_revision), I4(77), Text("/jobs/box.ard")});
  }
  // A placed design's header (SetEmbDesignInfo) and sizes (SetEmbDesignSizes).
  int16_t set_emb_info(const LayoutKey& k, int32_t include) {
    return main_call(mc::SetEmbDesignInfo.id,
                     {Text(k.name), I4(k.resource), I4(k.revision), I4(include),
                      Text("Shipping box"), Text("Bo"), I4(1), I4(10), I4(2), I4(20), I4(3),
                      I4(30), I4(kNullValue), I4(40), I4(9), Text("S1"), Text("S2"), Text("S3"),
                      Text("placed")});
  }
  int16_t set_emb_sizes(const LayoutKey& k, int32_t include, VARIANT save_date) {
    return main_call(mc::SetEmbDesignSizes.id,
                     {Text(k.name), I4(k.resource), I4(k.revision), I4(include), R8(254.0),
                      R8(127.0), R8(50.8), R8(600.0), R8(400.0), R8(0.24), R8(3.5), I2(0),
                      R8(1234.5), Text("2009-3-7"), save_date});
  }
  int16_t save_thumbnail(const LayoutKey& k, int32_t include, int32_t position, int16_t type,
                         const std::vector<uint8_t>& bytes) {
    return main_call(mc::SaveEmbDesignThumbnail.id,
                     {Text(k.name), I4(k.resource), I4(k.revision), I4(include), I4(position),
                      I2(type), byte_variant(bytes)});
  }
  int16_t delete_layout(const LayoutKey& k) {
    return main_call(mc::DeleteLayout.id, {Text(k.name), I4(k.resource), I4(k.revision)});
  }

  Obj layout_object() { return entity(ly::kClass.clsid, kLayoutIds, login_.get()); }
  Obj placement_object() { return entity(ld::kClass.clsid, kPlacementIds, login_.get()); }
  // An ILayoutDesign object with the four layout values put.
  Obj placement_of(const LayoutKey& k, int16_t include) {
    Obj o = placement_object();
    o.set(ld::LayoutName.id, Text(k.name));
    o.set(ld::LayoutResourceId.id, I4(k.resource));
    o.set(ld::LayoutRevision.id, I2(static_cast<int16_t>(k.revision)));
    o.set(ld::IncludeNum.id, I2(include));
    return o;
  }

  // The key values of every row an open select answers, "name/resource/revision".
  std::vector<std::string> layout_keys(const Obj& o) {
    std::vector<std::string> keys;
    do {
      keys.push_back(o.get_text(ly::Name.id) + "/" + std::to_string(o.get_i4(ly::ResourceId.id)) +
                     "/" + std::to_string(o.get_i4(ly::Revision.id)));
    } while (o.number(ly::Next.id) == status::kOk);
    return keys;
  }
  // How many rows of `table` the store holds.
  int64_t rows_of(const std::string& table) {
    auto db = store::open(site().database(), store::Options{});
    store::StatementLease count = db->prepare("SELECT COUNT(*) FROM " + table);
    count->step();
    return count->column_int(0);
  }
  // Runs `sql` on a connection of its own (rows the writers of other
  // members store, such as a placement's print items and styles).
  void exec(const std::string& sql) {
    auto db = store::open(site().database(), store::Options{});
    db->exec(sql);
  }
};

// The objects in an array of objects (VT_ARRAY | VT_DISPATCH); each is
// released with the returned handles.
inline std::vector<Obj> objects_of(Answer& a) {
  std::vector<Obj> list;
  if (a.value.vt != (VT_ARRAY | VT_DISPATCH)) return list;
  SAFEARRAY* array = a.value.parray;
  for (uint32_t i = 0; i < array->rgsabound[0].cElements; ++i) {
    IDispatch* o = static_cast<IDispatch**>(array->pvData)[i];
    o->AddRef();
    list.push_back(Obj::adopt(o));
  }
  return list;
}

}  // namespace zurav::control::test
