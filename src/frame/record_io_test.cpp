// The generic record writer and reader, against a property bag that keeps
// what is put and serves it back.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "automation/driver.h"
#include "frame/operation.h"
#include "text/text.h"

namespace zurav::frame {
namespace {

// Stands in for the automation object on both sides: the writer's puts land in `values_`, and the
// reader's gets are served from there. Release never deletes, because the tests hold the bag as a
// local or a fixture member; the bag has to outlive the Driver that points to it.
class PropertyBag : public IDispatch {
 public:
  ~PropertyBag() override {
    // The bag owns its copies, strings included, so each one has to be cleared.
    for (auto& [id, v] : values_) VariantClear(&v);
  }
  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override { return --refs_; }
  // A put needs exactly one argument. A call without the put flag is served as a get, whatever its
  // other flags are, and an id that was never stored answers DISP_E_MEMBERNOTFOUND.
  HRESULT Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result) override {
    if (flags & DISPATCH_PROPERTYPUT) {
      if (params == nullptr || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      set(id, params->rgvarg[0]);
      // Just puts that arrive through Invoke are recorded. Values a test places with the set
      // functions don't show up in the order.
      put_order_.push_back(id);
      return S_OK;
    }
    auto it = values_.find(id);
    if (it == values_.end()) return DISP_E_MEMBERNOTFOUND;
    // The caller gets a copy of its own, so clearing the result doesn't free the string kept in
    // the bag.
    return result ? VariantCopy(result, &it->second) : S_OK;
  }

  // A new slot starts as VT_EMPTY, for which the clear does nothing; a slot in use gives up its
  // old value first. The copy duplicates a string, so the caller keeps its own.
  void set(DISPID id, const VARIANT& v) {
    VARIANT& slot = values_[id];
    VariantClear(&slot);
    VariantCopy(&slot, &v);
  }
  void set_i2(DISPID id, int16_t x) { VARIANT v; VariantInit(&v); v.vt = VT_I2; v.iVal = x; set(id, v); }
  void set_i4(DISPID id, int32_t x) { VARIANT v; VariantInit(&v); v.vt = VT_I4; v.lVal = x; set(id, v); }
  void set_r8(DISPID id, double x) { VARIANT v; VariantInit(&v); v.vt = VT_R8; v.dblVal = x; set(id, v); }
  void set_bool(DISPID id, bool x) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    // VARIANT_TRUE is -1 and not 1, so a bool can't simply be assigned.
    v.boolVal = x ? VARIANT_TRUE : VARIANT_FALSE;
    set(id, v);
  }
  void set_text(DISPID id, const char* s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = automation::to_bstr(s);
    set(id, v);
    // `set` stored a copy, so the string made here still has to be freed.
    VariantClear(&v);
  }
  // An id that was never put gets an empty slot here. A check on a missing member therefore sees
  // VT_EMPTY, not an error.
  const VARIANT& at(DISPID id) { return values_[id]; }
  const std::vector<DISPID>& put_order() const { return put_order_; }

 private:
  uint32_t refs_ = 1;
  std::map<DISPID, VARIANT> values_;
  std::vector<DISPID> put_order_;
};

// Holds a field for each way of moving a value that the Sample tests exercise. `text` and `raw`
// must stay the same size, because the refusal test clears either of them with the size of `text`.
struct Sample {
  int32_t whole;
  int32_t narrow;  // 16 bits on the object
  int16_t small;
  char text[8];
  char raw[8];
  double length;
  double weight;
  double cost;
  double plain;
  unsigned char flag;
};

// The members of a sample class the fake object serves.
namespace sample {
using contract::Type;
// The ids count up in the order of the steps below, so that a put order can be compared with 1 to
// 11.
constexpr contract::MemberDesc Whole = contract::property(1, "Whole", Type::I4);
constexpr contract::MemberDesc Narrow = contract::property(2, "Narrow", Type::I2);
constexpr contract::MemberDesc Small = contract::property(3, "Small", Type::I2);
constexpr contract::MemberDesc Text = contract::text(4, "Text", 8);
constexpr contract::MemberDesc Raw = contract::text(5, "Raw", 8);
constexpr contract::MemberDesc Length = contract::property(6, "Length", Type::R8);
constexpr contract::MemberDesc Weight = contract::property(7, "Weight", Type::R8);
constexpr contract::MemberDesc Cost = contract::property(8, "Cost", Type::R8);
constexpr contract::MemberDesc Plain = contract::property(9, "Plain", Type::R8);
constexpr contract::MemberDesc Flag = contract::property(10, "Flag", Type::Bool);
// Sample has no field for this member; its value comes from the constant step.
constexpr contract::MemberDesc Fixed = contract::property(11, "Fixed", Type::I4);
}  // namespace sample

// The order of these entries is the order of the puts. `narrow` is an int32 field on a 16-bit
// member, while `small` has 16 bits on both sides.
constexpr FieldMap kSampleSteps[] = {
    ZURAV_FIELD(Sample, whole, sample::Whole, FieldKind::Int32),
    ZURAV_FIELD(Sample, narrow, sample::Narrow, FieldKind::Int16),
    ZURAV_FIELD(Sample, small, sample::Small, FieldKind::Short),
    ZURAV_FIELD(Sample, text, sample::Text, FieldKind::Text),
    ZURAV_FIELD(Sample, raw, sample::Raw, FieldKind::TextUntrimmed),
    ZURAV_FIELD_UNIT(Sample, length, sample::Length, FieldKind::Double, Unit::Length),
    ZURAV_FIELD_UNIT(Sample, weight, sample::Weight, FieldKind::Double, Unit::WeightPerArea),
    ZURAV_FIELD_UNIT(Sample, cost, sample::Cost, FieldKind::Double, Unit::CostPerArea),
    ZURAV_FIELD(Sample, plain, sample::Plain, FieldKind::Double),
    ZURAV_FIELD(Sample, flag, sample::Flag, FieldKind::Bool),
    ZURAV_CONSTANT(sample::Fixed, 0),
};
constexpr Sequence kSample = sequence(kSampleSteps);

Sample make_sample() {
  Sample s;
  // Zeroes the whole record first, so the bytes after the terminator of `text` are known too.
  std::memset(&s, 0, sizeof s);
  s.whole = 123456789;
  s.narrow = 0x12345;  // only its low 16 bits go
  s.small = -3;
  std::strcpy(s.text, "abc");
  std::strcpy(s.raw, " 123456");  // full: seven bytes and the terminator
  s.length = 2.0;
  // With 1.0 in weight and cost, an imperial write shows the bare factor on the object.
  s.weight = 1.0;
  s.cost = 1.0;
  s.plain = 7.5;
  s.flag = 1;
  return s;
}

std::string text_of(const VARIANT& v) { return automation::value_as_text(v, 0); }

TEST(WriteRecord, PutsEveryStepInOrderWithItsKind) {
  PropertyBag bag;
  automation::Driver object(&bag);
  const Sample s = make_sample();
  write_record(object, "Sample", &s, kSample);
  // Covers all the steps, the constant included: each is put once and none is left out or moved.
  EXPECT_EQ(bag.put_order(), (std::vector<DISPID>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(bag.at(1).vt, VT_I4);
  EXPECT_EQ(bag.at(1).lVal, 123456789);
  EXPECT_EQ(bag.at(2).vt, VT_I2);
  // 0x12345 loses its upper bits and leaves 0x2345, which is still positive as an int16.
  EXPECT_EQ(bag.at(2).iVal, 0x2345);
  EXPECT_EQ(bag.at(3).vt, VT_I2);
  EXPECT_EQ(bag.at(3).iVal, -3);
  EXPECT_EQ(text_of(bag.at(4)), "abc");
  EXPECT_EQ(text_of(bag.at(5)), " 123456");  // as it is
  EXPECT_EQ(bag.at(10).vt, VT_BOOL);
  EXPECT_EQ(bag.at(10).boolVal, VARIANT_TRUE);
  EXPECT_EQ(bag.at(11).vt, VT_I4);
  EXPECT_EQ(bag.at(11).lVal, 0);
  // Metric: the values go as they are.
  EXPECT_DOUBLE_EQ(bag.at(6).dblVal, 2.0);
  EXPECT_DOUBLE_EQ(bag.at(9).dblVal, 7.5);
}

// The upper bits are dropped with no range error and no clamping. 40000 becomes 40000 - 65536 =
// -25536 and 65535 becomes -1, while -1 and -32768 already fit and stay.
TEST(WriteRecord, LowSixteenBitsOfAnInt16Field) {
  struct Case {
    int32_t field;
    int16_t put;
  } cases[] = {{0x12345, 0x2345}, {-1, -1}, {40000, -25536}, {-32768, -32768}, {65535, -1}};
  for (const Case& c : cases) {
    PropertyBag bag;
    automation::Driver object(&bag);
    Sample s = make_sample();
    s.narrow = c.field;
    write_record(object, "Sample", &s, kSample);
    EXPECT_EQ(bag.at(2).iVal, c.put) << c.field;
  }
}

TEST(WriteRecord, EmptyTextGoesAsTheAbsentString) {
  PropertyBag bag;
  automation::Driver object(&bag);
  Sample s = make_sample();
  // Just the first byte is cleared, so "bc" still follows it. The writer has to stop at the first
  // terminator and ignore the rest.
  s.text[0] = '\0';
  write_record(object, "Sample", &s, kSample);
  EXPECT_EQ(bag.at(4).vt, VT_BSTR);
  // An empty text is a VT_BSTR with a null pointer, not an allocated string of length zero.
  EXPECT_EQ(bag.at(4).bstrVal, nullptr);
}

// A text field that could not come back as it was written is refused before
// any step is put, the number fields in front of it included.
struct RefusedText {
  // Becomes part of the test name, so it may hold just letters, digits and underscores.
  const char* name;
  int code_page;
  std::string text;  // bytes of the field; exactly 8 means no terminator
  bool raw;          // into the untrimmed field instead of the trimmed one
  // A piece of the expected message: it tells a missing terminator from bytes that don't decode.
  const char* why;
};

// Prints the name alone, because the text may hold bytes that are not printable.
void PrintTo(const RefusedText& c, std::ostream* out) { *out << c.name; }

class WriteRecordRefusesTest : public ::testing::TestWithParam<RefusedText> {
 protected:
  // The code page outlives a test, so it is set back here. TearDown also runs after a failed
  // assertion, and the later tests put UTF-8 texts.
  void TearDown() override { EXPECT_TRUE(text::set_code_page(text::kUtf8)); }
};

TEST_P(WriteRecordRefusesTest, NothingIsPut) {
  const RefusedText& c = GetParam();
  ASSERT_TRUE(text::set_code_page(c.code_page));
  PropertyBag bag;
  automation::Driver object(&bag);
  Sample s = make_sample();
  char* field = c.raw ? s.raw : s.text;
  // Zeroing comes first, so a text shorter than eight bytes is terminated, while one of exactly
  // eight fills the field and leaves no terminator.
  std::memset(field, 0, sizeof s.text);
  std::memcpy(field, c.text.data(), c.text.size());
  try {
    write_record(object, "Sample", &s, kSample);
    // Reached just when write_record returns normally; without it a missing refusal would go
    // unnoticed up to this point.
    ADD_FAILURE() << "not refused";
  } catch (const CDBCException& e) {
    EXPECT_STREQ(e.entity, "Sample");
    EXPECT_EQ(e.status, CODE_BAD_ARGUMENT);
    const std::string message = e.message;
    // The message has to name the member at fault, so that the two text fields can be told apart.
    EXPECT_NE(message.find(c.raw ? "the text of Raw" : "the text of Text"), std::string::npos) << message;
    EXPECT_NE(message.find(c.why), std::string::npos) << message;
  }
  EXPECT_TRUE(bag.put_order().empty());
}

// The first four texts fill all eight bytes, counted in bytes and not characters: six letters and
// a two-byte character, or four two-byte characters. The other four are short and terminated but
// break off a character or use a byte the code page doesn't define.
INSTANTIATE_TEST_SUITE_P(
    Texts, WriteRecordRefusesTest,
    ::testing::Values(
        RefusedText{"AsciiWithoutTerminator", text::kUtf8, "abcdefgh", false, "no terminator"},
        RefusedText{"UntrimmedWithoutTerminator", text::kUtf8, "abcdefgh", true, "no terminator"},
        RefusedText{"EndsInTwoByteCharacter", text::kUtf8, "abcdef\xC3\xA9", false,
                    "no terminator"},
        RefusedText{"DoubleByteWithoutTerminator", text::kJapanese, "\x82\xA0\x82\xA0\x82\xA0\x82\xA0",
                    true, "no terminator"},
        RefusedText{"InvalidUtf8", text::kUtf8, "ab\xFF", false, "does not decode"},
        RefusedText{"TruncatedUtf8", text::kUtf8, "ab\xE2\x82", true, "does not decode"},
        RefusedText{"UnassignedIn1252", text::kWestern, "a\x81", false, "does not decode"},
        RefusedText{"LeadByteAloneIn932", text::kJapanese, "ab\x82", false, "does not decode"}),
    [](const ::testing::TestParamInfo<RefusedText>& info) { return std::string(info.param.name); });

// With `metric` false the record holds imperial values and the writer multiplies by the factor: a
// length of 2.0 goes out as 50.8.
TEST(WriteRecord, ImperialValuesAreStoredMetric) {
  PropertyBag bag;
  automation::Driver object(&bag);
  const Sample s = make_sample();
  write_record(object, "Sample", &s, kSample, /*metric=*/false);
  EXPECT_DOUBLE_EQ(bag.at(6).dblVal, 2.0 * 25.4);
  EXPECT_DOUBLE_EQ(bag.at(7).dblVal, 4882.4277);
  EXPECT_DOUBLE_EQ(bag.at(8).dblVal, 10.76391);
  EXPECT_DOUBLE_EQ(bag.at(9).dblVal, 7.5);  // no unit, no conversion
}

class ReadRecordTest : public ::testing::Test {
 protected:
  // The unit values are multiples of the factors, so an imperial read gives round numbers: 50.8 /
  // 25.4 = 2. Member 11 is not set, since the constant step has no field to read into.
  void SetUp() override {
    bag_.set_i4(1, -123456789);
    bag_.set_i2(2, -2);
    bag_.set_i2(3, 300);
    bag_.set_text(4, "  padded \t");
    bag_.set_text(5, " raw ");
    bag_.set_r8(6, 50.8);
    bag_.set_r8(7, 4882.4277 * 2);
    bag_.set_r8(8, 10.76391 * 3);
    bag_.set_r8(9, 1.25);
    bag_.set_bool(10, true);
    std::memset(&s_, 0, sizeof s_);
  }
  PropertyBag bag_;
  Sample s_;
};

TEST_F(ReadRecordTest, ReadsEveryStepIntoItsField) {
  automation::Driver object(&bag_);
  read_record(object, &s_, kSample);
  EXPECT_EQ(s_.whole, -123456789);
  EXPECT_EQ(s_.narrow, -2);  // sign-extended
  EXPECT_EQ(s_.small, 300);
  // Blanks and the tab go at both ends of `text`; `raw` keeps its blanks.
  EXPECT_STREQ(s_.text, "padded");
  EXPECT_STREQ(s_.raw, " raw ");
  EXPECT_DOUBLE_EQ(s_.length, 50.8);
  EXPECT_DOUBLE_EQ(s_.plain, 1.25);
  EXPECT_EQ(s_.flag, 1);
}

// Reading divides by the factor that writing multiplies with, so the same record keeps its values
// on the way out and back. `plain` has no unit and stays 1.25.
TEST_F(ReadRecordTest, MetricValuesAreReadImperial) {
  automation::Driver object(&bag_);
  read_record(object, &s_, kSample, /*metric=*/false);
  EXPECT_DOUBLE_EQ(s_.length, 2.0);
  EXPECT_DOUBLE_EQ(s_.weight, 2.0);
  EXPECT_DOUBLE_EQ(s_.cost, 3.0);
  EXPECT_DOUBLE_EQ(s_.plain, 1.25);
}

// Trimming comes before cutting. Cut first, "  abcdefghijk  " would leave just "abcde" after the
// trim instead of the seven characters that fit beside the terminator.
TEST_F(ReadRecordTest, LongTextsAreCutToTheField) {
  bag_.set_text(4, "  abcdefghijk  ");
  bag_.set_text(5, "abcdefghijk");
  automation::Driver object(&bag_);
  read_record(object, &s_, kSample);
  EXPECT_STREQ(s_.text, "abcdefg");
  EXPECT_STREQ(s_.raw, "abcdefg");
}

// Short ASCII texts take a shortcut into the field; every kind of text must
// land exactly as the record rule puts it.
TEST_F(ReadRecordTest, EveryKindOfTextFollowsTheRecordRule) {
  const std::string long_ascii = "  " + std::string(300, 'x') + "  ";
  // Covers empty and blank texts, a blank inside, other white space, one character too many and a
  // long text. In the last two the seven-byte limit falls inside a multi-byte character.
  const std::vector<std::string> texts = {
      "", "   ", "  a b  ", "\tabcdefg\n", "abcdefgh", long_ascii,
      " M\xC3\xBCller ", "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC", "ab\xE2\x82\xAC\xE2\x82\xAC",
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    bag_.set_text(4, t.c_str());
    bag_.set_text(5, t.c_str());
    // The field and the expected buffers start with the same filler, so comparing all eight bytes
    // also shows whether the bytes behind the terminator are treated alike.
    std::memset(&s_, 0x7f, sizeof s_);
    automation::Driver object(&bag_);
    read_record(object, &s_, kSample);
    char trimmed[sizeof s_.text];
    char bounded[sizeof s_.raw];
    std::memset(trimmed, 0x7f, sizeof trimmed);
    std::memset(bounded, 0x7f, sizeof bounded);
    // The expected bytes come from the text functions themselves: trimmed_copy for the trimmed
    // field and bounded_copy for the raw one.
    text::trimmed_copy(trimmed, sizeof trimmed, t);
    text::bounded_copy(bounded, sizeof bounded, t);
    EXPECT_EQ(std::memcmp(s_.text, trimmed, sizeof trimmed), 0) << s_.text;
    EXPECT_EQ(std::memcmp(s_.raw, bounded, sizeof bounded), 0) << s_.raw;
  }
}

TEST_F(ReadRecordTest, AFalseFlagAndANegativeShortStay) {
  bag_.set_bool(10, false);
  bag_.set_i2(3, -32768);
  // The fixture zeroes the record, so without this a reader that skipped the flag would pass as
  // well.
  s_.flag = 1;
  automation::Driver object(&bag_);
  read_record(object, &s_, kSample);
  EXPECT_EQ(s_.flag, 0);
  EXPECT_EQ(s_.small, -32768);
}

// Board-like records: float fields and doubles converted with the
// single-precision factors, a float field with the double factor.
struct Sheet {
  float cal;
  float weight;
  double per_area;
  float plain;
};
namespace sheet {
using contract::Type;
constexpr contract::MemberDesc Cal = contract::property(1, "Cal", Type::R8);
constexpr contract::MemberDesc Weight = contract::property(2, "Weight", Type::R8);
constexpr contract::MemberDesc PerArea = contract::property(3, "PerArea", Type::R8);
constexpr contract::MemberDesc Plain = contract::property(4, "Plain", Type::R8);
}  // namespace sheet
// `per_area` is a double field whose factor is first rounded to float. For the float field
// `plain`, Unit::Length gives the same factor as LengthSingle, because unit_factor_single rounds
// either one.
constexpr FieldMap kSheetSteps[] = {
    ZURAV_FIELD_UNIT(Sheet, cal, sheet::Cal, FieldKind::Float, Unit::LengthSingle),
    ZURAV_FIELD_UNIT(Sheet, weight, sheet::Weight, FieldKind::Float, Unit::WeightPerAreaSingle),
    ZURAV_FIELD_UNIT(Sheet, per_area, sheet::PerArea, FieldKind::Double, Unit::CostPerAreaSingle),
    ZURAV_FIELD_UNIT(Sheet, plain, sheet::Plain, FieldKind::Float, Unit::Length),
};
constexpr Sequence kSheet = sequence(kSheetSteps);

// The checks use EXPECT_EQ because the point is the exact rounding, which a comparison with
// tolerance could hide.
TEST(FloatFields, ConvertInSinglePrecisionWithTheSinglePrecisionFactors) {
  PropertyBag bag;
  bag.set_r8(1, 2.5);
  bag.set_r8(2, 4882.4277 * 3);
  bag.set_r8(3, 21.52782);
  bag.set_r8(4, 25.4);
  automation::Driver object(&bag);
  Sheet s{};
  read_record(object, &s, kSheet, /*metric=*/false);
  EXPECT_EQ(s.cal, 2.5f / 25.4f);
  // The value is narrowed to float before the division, not after it.
  EXPECT_EQ(s.weight, static_cast<float>(4882.4277 * 3) / 4882.4277f);
  // Divided in double, but by the float factor widened, so the result is not exactly 2.
  EXPECT_EQ(s.per_area, 21.52782 / static_cast<double>(10.76391f));
  EXPECT_EQ(s.plain, 25.4f / static_cast<float>(25.4));

  // Written back imperial to metric, widened to double after the product.
  PropertyBag out;
  automation::Driver target(&out);
  const Sheet imperial{1.0f, 2.0f, 3.0, 4.0f};
  write_record(target, "Sheet", &imperial, kSheet, /*metric=*/false);
  EXPECT_EQ(out.at(1).dblVal, static_cast<double>(1.0f * 25.4f));
  // Shows the rounding as a number: 25.4f widened is a little below 25.4, which a product in
  // double would have given.
  EXPECT_EQ(out.at(1).dblVal, 25.399999618530273);
  EXPECT_EQ(out.at(2).dblVal, static_cast<double>(2.0f * 4882.4277f));
  EXPECT_EQ(out.at(3).dblVal, 3.0 * static_cast<double>(10.76391f));
  // Metric: the float goes as it is, widened.
  write_record(target, "Sheet", &imperial, kSheet, /*metric=*/true);
  EXPECT_EQ(out.at(4).dblVal, 4.0);
}

}  // namespace
}  // namespace zurav::frame
