// Helpers of the tests of the main control's document members: calls with
// out arguments by reference, and documents stored for the readers to read
// (designs straight into the store, layouts and placed designs through the
// main control's writers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/config_test_support.h"
#include "text/fold.h"
#include "site/site.h"
#include "store/transaction_guard.h"

namespace zurav::control::test {

namespace mc = contract::main_control;

// One argument of a main-control call: a value given, or a by-reference
// out argument (RefI4 is prefilled with `number`, RefText with `text`).
struct Arg {
  enum Kind { Text, I2, I4, R8, RefI4, RefText, OutI2, OutI4, OutR8, OutText, OutVariant, Omitted } kind;
  std::string text;
  double number = 0;
};
inline Arg txt(const std::string& t) { return Arg{Arg::Text, t, 0}; }
inline Arg i2(int16_t v) { return Arg{Arg::I2, "", static_cast<double>(v)}; }
inline Arg i4(int32_t v) { return Arg{Arg::I4, "", static_cast<double>(v)}; }
inline Arg r8(double v) { return Arg{Arg::R8, "", v}; }
inline Arg ref_i4(int32_t v) { return Arg{Arg::RefI4, "", static_cast<double>(v)}; }
inline Arg ref_text(const std::string& t) { return Arg{Arg::RefText, t, 0}; }
inline Arg out_i2() { return Arg{Arg::OutI2, "", 0}; }
inline Arg out_i4() { return Arg{Arg::OutI4, "", 0}; }
inline Arg out_r8() { return Arg{Arg::OutR8, "", 0}; }
inline Arg out_text() { return Arg{Arg::OutText, "", 0}; }
inline Arg out_variant() { return Arg{Arg::OutVariant, "", 0}; }
// An optional argument left out (VT_ERROR holding DISP_E_PARAMNOTFOUND).
inline Arg omitted() { return Arg{Arg::Omitted, "", 0}; }
// `n` out arguments of one kind.
inline std::vector<Arg> outs(std::size_t n, Arg (*kind)()) { return std::vector<Arg>(n, kind()); }

// What one call answered: its HRESULT, its status and, per argument, the
// value it holds after the call (numbers, texts, the bytes of an array).
struct Got {
  HRESULT hr = S_OK;
  int32_t status = -1;
  std::vector<double> numbers;
  std::vector<std::string> texts;
  std::vector<std::vector<uint8_t>> bytes;
  bool array_given = false;  // an out variant holds a byte array
  int32_t i(std::size_t arg) const { return static_cast<int32_t>(numbers.at(arg)); }
};

inline Got call(const Obj& main, DISPID id, const std::vector<Arg>& args) {
  const std::size_t n = args.size();
  std::vector<VARIANT> v(n);
  std::vector<int16_t> shorts(n, 0);
  std::vector<int32_t> ints(n, 0);
  std::vector<double> reals(n, 0);
  std::vector<BSTR> texts(n, nullptr);
  std::vector<BSTR> given(n, nullptr);  // what a RefText held before the call
  std::vector<VARIANT> inner(n);
  for (std::size_t k = 0; k < n; ++k) {
    VariantInit(&v[k]);
    VariantInit(&inner[k]);
    const Arg& a = args[k];
    switch (a.kind) {
      case Arg::Text:
        v[k] = Text(a.text);
        break;
      case Arg::I2:
        v[k] = I2(static_cast<int16_t>(a.number));
        break;
      case Arg::I4:
        v[k] = I4(static_cast<int32_t>(a.number));
        break;
      case Arg::R8:
        v[k] = R8(a.number);
        break;
      case Arg::RefI4:
      case Arg::OutI4:
        ints[k] = static_cast<int32_t>(a.number);
        v[k].vt = VT_BYREF | VT_I4;
        v[k].plVal = &ints[k];
        break;
      case Arg::OutI2:
        v[k].vt = VT_BYREF | VT_I2;
        v[k].piVal = &shorts[k];
        break;
      case Arg::OutR8:
        v[k].vt = VT_BYREF | VT_R8;
        v[k].pdblVal = &reals[k];
        break;
      case Arg::RefText:
      case Arg::OutText:
        texts[k] = given[k] = a.kind == Arg::RefText ? bstr_from_utf8(a.text) : nullptr;
        v[k].vt = VT_BYREF | VT_BSTR;
        v[k].pbstrVal = &texts[k];
        break;
      case Arg::OutVariant:
        v[k].vt = VT_BYREF | VT_VARIANT;
        v[k].pvarVal = &inner[k];
        break;
      case Arg::Omitted:
        v[k].vt = VT_ERROR;
        v[k].scode = DISP_E_PARAMNOTFOUND;
        break;
    }
  }
  DISPPARAMS p{n == 0 ? nullptr : v.data(), static_cast<uint32_t>(n)};
  Answer answer;
  Got got;
  got.hr = main.get()->Invoke(id, DISPATCH_METHOD, &p, &answer.value);
  if (SUCCEEDED(got.hr)) got.status = answer.number();
  got.numbers.assign(n, 0);
  got.texts.assign(n, "");
  got.bytes.assign(n, {});
  for (std::size_t k = 0; k < n; ++k) {
    switch (args[k].kind) {
      case Arg::RefI4:
      case Arg::OutI4:
        got.numbers[k] = ints[k];
        break;
      case Arg::OutI2:
        got.numbers[k] = shorts[k];
        break;
      case Arg::OutR8:
        got.numbers[k] = reals[k];
        break;
      case Arg::RefText:
      case Arg::OutText:
        got.texts[k] = utf8_from_bstr(texts[k]);
        // An out string is the caller's to free; so is what it held before.
        if (texts[k] != given[k]) SysFreeString(given[k]);
        SysFreeString(texts[k]);
        break;
      case Arg::OutVariant:
        if (inner[k].vt == (VT_ARRAY | VT_UI1)) {
          got.array_given = true;
          int32_t upper = -1;
          SafeArrayGetUBound(inner[k].parray, 1, &upper);
          void* data = nullptr;
          SafeArrayAccessData(inner[k].parray, &data);
          const auto* bytes = static_cast<const uint8_t*>(data);
          got.bytes[k].assign(bytes, bytes + (upper + 1));
          SafeArrayUnaccessData(inner[k].parray);
        }
        VariantClear(&inner[k]);
        break;
      default:
        VariantClear(&v[k]);
        break;
    }
  }
  return got;
}

// Concatenates lists of arguments.
inline std::vector<Arg> operator+(std::vector<Arg> a, const std::vector<Arg>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The main control's last error text (GetError).
inline std::string last_error_text(const Obj& main) {
  const Got got = call(main, mc::GetError.id, {out_text(), out_i4()});
  EXPECT_EQ(got.status, 0);
  return got.texts.at(0);
}

// A design as the tests store it.
struct DesignRow {
  std::string name;
  int32_t resource = 1;
  int32_t revision = 0;
  double length = 0, width = 0, depth = 0, caliper = 0;
  int16_t grain = 1;
  double revision_date = 0, save_date = 0;
};

// A store test with a main control and the site configuration's helpers.
class DocumentTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    if (IsSkipped()) return;
    main_ = Obj(kMainControl);
  }
  void TearDown() override {
    main_.reset();
    ConfigTest::TearDown();
  }

  store::Connection& db() { return Site::instance().connection(); }

  // Stores a design straight into the store; answers its id.
  int64_t add_design(const DesignRow& d) {
    const int64_t id = db().next_sequence_value("zv_design_id");
    store::StatementLease add = db().prepare(
        "INSERT INTO zv_design (id, name, name_folded, resource_id, revision, length, width, "
        "depth, caliper, grain_direction, revision_date, save_date) VALUES (?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?)");
    add->bind_int(1, id);
    add->bind_text(2, d.name);
    add->bind_text(3, fold_case(d.name));
    add->bind_int(4, d.resource);
    add->bind_int(5, d.revision);
    add->bind_double(6, d.length);
    add->bind_double(7, d.width);
    add->bind_double(8, d.depth);
    add->bind_double(9, d.caliper);
    add->bind_int(10, d.grain);
    add->bind_double(11, d.revision_date);
    add->bind_double(12, d.save_date);
    add->step();
    return id;
  }
  void add_design_user_field(int64_t design, int32_t field, const std::string& value) {
    store::StatementLease add = db().prepare(
        "INSERT INTO zv_design_user_field (design_id, field_id, value) VALUES (?, ?, ?)");
    add->bind_int(1, design);
    add->bind_int(2, field);
    add->bind_text(3, value);
    add->step();
  }
  void add_design_style(int64_t design, int32_t position, const std::string& code,
                        const std::string& description) {
    store::StatementLease add = db().prepare(
        "INSERT INTO zv_design_style (design_id, position, code, code_folded, description) "
        "VALUES (?, ?, ?, ?, ?)");
    add->bind_int(1, design);
    add->bind_int(2, position);
    add->bind_text(3, code);
    add->bind_text(4, fold_case(code));
    add->bind_text(5, description);
    add->step();
  }
  void add_design_print_item(int64_t design, int32_t position, int32_t item,
                             const std::string& name) {
    store::StatementLease add = db().prepare(
        "INSERT INTO zv_design_print_item (design_id, position, print_item_id, name) VALUES (?, "
        "?, ?, ?)");
    add->bind_int(1, design);
    add->bind_int(2, position);
    add->bind_int(3, item);
    add->bind_text(4, name);
    add->step();
  }
  void add_design_thumbnail(int64_t design, int32_t position, int16_t type,
                            const std::vector<uint8_t>& data) {
    store::StatementLease add = db().prepare(
        "INSERT INTO zv_design_thumbnail (design_id, position, type, data) VALUES (?, ?, ?, ?)");
    add->bind_int(1, design);
    add->bind_int(2, position);
    add->bind_int(3, type);
    add->bind_blob(4, data.data(), data.size());
    add->step();
  }
  int64_t count(const std::string& table) {
    store::StatementLease rows = db().prepare("SELECT count(*) FROM " + table);
    EXPECT_TRUE(rows->step());
    return rows->column_int(0);
  }

  // Through the main control's writers: a layout revision, and a design
  // placed in it.
  void add_layout(const std::string& name, int32_t resource, int32_t revision,
                  double sheet_width = 100, double sheet_length = 200) {
    const Got got = call(
        main_, mc::SetLayoutInfo2.id,
        {txt(name), i4(resource), i4(revision), r8(sheet_width), r8(sheet_length), i2(1), i4(500),
         txt("2009-3-7"), txt("2010-12-31"), txt(name + " sheet"), txt("Ann"), txt("first cut")});
    ASSERT_EQ(got.status, 0) << last_error_text(main_);
  }
  void place(const std::string& layout, int32_t resource, int32_t revision, int32_t include,
             const std::string& design = "box") {
    const Got got = call(main_, mc::SetEmbDesign.id,
                         {txt(layout), i4(resource), i4(revision), i4(include), txt(design), i4(1),
                          i4(0), i4(7), txt("/jobs/" + design)});
    ASSERT_EQ(got.status, 0) << last_error_text(main_);
  }
  // Turns a software feature on or off and reopens the site so that the
  // control reads it.
  void set_feature(int32_t feature, bool on) {
    {
      store::StatementLease change =
          db().prepare("UPDATE zv_sw_feature SET enabled = ? WHERE feature = ?");
      change->bind_int(1, on ? 1 : 0);
      change->bind_int(2, feature);
      change->step();
      if (change->rows_changed() == 0) {
        store::StatementLease add =
            db().prepare("INSERT INTO zv_sw_feature (feature, enabled) VALUES (?, ?)");
        add->bind_int(1, feature);
        add->bind_int(2, on ? 1 : 0);
        add->step();
      }
    }
    // The statements are done before the reopen closes their connection.
    EXPECT_EQ(main_.number(mc::OpenConnection.id, {Absent(), Absent(), Absent()}), 0);
  }

  // OpenQuery(name): the key.
  std::string open_query(const std::string& name) {
    const Got got = call(main_, mc::OpenQuery.id, {out_text(), txt(name)});
    EXPECT_EQ(got.status, 0) << last_error_text(main_);
    return got.texts.at(0);
  }
  // Every row of reader `id` with the key of OpenQuery(name) and `keys`
  // (the key values by reference), until the status is not 1.
  std::vector<Got> read_all(DISPID id, const std::string& name, const std::vector<Arg>& keys,
                            const std::vector<Arg>& out_args, int32_t* last_status = nullptr) {
    const std::string key = open_query(name);
    std::vector<Got> rows;
    for (int guard = 0; guard < 1000; ++guard) {
      Got got = call(main_, id, std::vector<Arg>{txt(key)} + keys + out_args);
      EXPECT_EQ(got.hr, S_OK);
      const int32_t s = got.status;
      if (s == row_status::kMore || s == row_status::kLast) rows.push_back(std::move(got));
      if (s != row_status::kMore) {
        if (last_status != nullptr) *last_status = s;
        break;
      }
    }
    return rows;
  }

  Obj main_;
};

}  // namespace zurav::control::test
