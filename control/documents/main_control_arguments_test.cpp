// The main control reads a method's arguments by its description: the
// wrong count, a value of the wrong kind or too large for its type fail the
// call; a text or date that cannot be stored is status 4 naming the
// argument; an automation failure is answered before a refusal. Nothing is
// written on any of these paths.
#include "documents/layout_test_support.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

class MethodArgumentsTest : public LayoutTestBase {
 protected:
  // SetEmbDesignSizes of placement 1 with its fifteen arguments, each
  // replaced where `change` says.
  Answer set_sizes(const std::vector<std::pair<int, VARIANT>>& change, std::size_t count = 15) {
    std::vector<VARIANT> args{Text(key_.name), I4(key_.resource), I4(key_.revision), I4(1),
                              R8(254.0),       R8(127.0),         R8(50.8),          R8(600.0),
                              R8(400.0),       R8(0.24),          R8(3.5),           I2(1),
                              R8(1234.5),      Text("2009-3-7"),  Date(40000.25)};
    for (const auto& [at, value] : change) {
      VariantClear(&args[at]);
      args[at] = value;
    }
    for (std::size_t i = count; i < args.size(); ++i) VariantClear(&args[i]);
    args.resize(count);
    DISPPARAMS p{args.data(), static_cast<uint32_t>(args.size())};
    Answer a;
    Obj control(kMainControl);
    a.hr = control.get()->Invoke(mc::SetEmbDesignSizes.id, DISPATCH_METHOD, &p, &a.value);
    for (VARIANT& v : args) VariantClear(&v);
    return a;
  }
  // The values of `columns` of the one row of `table`, joined by '|'.
  std::string row_of(const std::string& table, const std::string& columns) {
    auto db = store::open(site().database(), store::Options{});
    store::StatementLease read = db->prepare("SELECT " + columns + " FROM " + table);
    std::string row;
    if (!read->step()) return row;
    for (int i = 0; i < read->column_count(); ++i) {
      if (i > 0) row += '|';
      row += read->column_text(i);
    }
    return row;
  }
  std::string sizes() {
    return row_of("zv_layout_design", "length, grain_direction, revision_date, save_date");
  }

  LayoutKey key_;
};

VARIANT Broken() {
  const char16_t broken[] = {u'a', 0xD800, u'b'};
  VARIANT a;
  VariantInit(&a);
  a.vt = VT_BSTR;
  a.bstrVal = SysAllocStringLen(broken, 3);
  return a;
}

struct Case {
  const char* name;
  std::vector<std::pair<int, VARIANT>> change;
  std::size_t count;
  HRESULT hr;
  int16_t status;  // when hr is S_OK
  const char* error;
};

TEST_P(MethodArgumentsTest, ArgumentsThatCannotBeUsedChangeNothing) {
  add_layout(key_);
  ASSERT_EQ(place(key_, 1, "Box"), status::kOk) << last_error();
  ASSERT_EQ(set_sizes({}).number(), status::kOk) << last_error();
  const std::string before = sizes();
  const long alive = control::testing::live_objects();

  const std::vector<Case> cases{
      {"one argument missing", {}, 14, DISP_E_BADPARAMCOUNT, 0, ""},
      {"grain direction too large for an int16", {{11, I4(40000)}}, 15, DISP_E_OVERFLOW, 0, ""},
      {"length of no number", {{4, Disp(nullptr)}}, 15, DISP_E_TYPEMISMATCH, 0, ""},
      {"revision date that is not a date", {{13, Text("2009-13-1")}}, 15, S_OK, status::kFailure,
       "the revision date \"2009-13-1\" is not a date year-month-day (\"2009-3-7\")"},
      {"save date that is not a date", {{14, Text("7.3.2009")}}, 15, S_OK, status::kFailure,
       "the save date \"7.3.2009\" is not a date year-month-day (\"2009-3-7\")"},
      {"layout name that does not decode", {{0, Broken()}}, 15, S_OK, status::kFailure,
       "the layout name does not decode: it holds half of a UTF-16 surrogate pair"},
      {"bad date and a value too large: the automation failure answers",
       {{13, Text("2009-13-1")}, {11, I4(40000)}}, 15, DISP_E_OVERFLOW, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer a = set_sizes(c.change, c.count);
    EXPECT_EQ(a.hr, c.hr);
    if (c.hr == S_OK) {
      EXPECT_EQ(a.number(), c.status);
      EXPECT_EQ(last_error(), c.error);
    }
    EXPECT_EQ(sizes(), before);
  }
  EXPECT_EQ(control::testing::live_objects(), alive);
}

TEST_P(MethodArgumentsTest, ATextLongerThanItsCapacityIsNamedAndACutTextIsCut) {
  add_layout(key_);
  ASSERT_EQ(place(key_, 1, "Box"), status::kOk) << last_error();
  // SetEmbDesignPrintItem refuses a print item name of more than 40 characters.
  EXPECT_EQ(main_call(mc::SetEmbDesignPrintItem.id, {Text(key_.name), I4(key_.resource),
                                                     I4(key_.revision), I4(1), I4(5),
                                                     Text(std::string(41, 'n'))}),
            status::kFailure);
  EXPECT_EQ(last_error(), "the print item name is longer than 40 characters (41)");
  EXPECT_EQ(rows_of("zv_layout_design_print_item"), 0);
  // AddMachine1 cuts its descriptions to their capacities, blanks around dropped.
  int32_t id = 0;
  EXPECT_EQ(main_call(mc::AddMachine1.id,
                      {OutI4(&id), Text("  " + std::string(30, 's')), Text("long")}),
            status::kOk)
      << last_error();
  EXPECT_NE(id, 0);
  EXPECT_EQ(row_of("zv_machine", "short_desc, long_desc"), std::string(20, 's') + "|long");
}

ZURAV_INSTANTIATE_STORES(MethodArgumentsTest);

}  // namespace
}  // namespace zurav::control::test
