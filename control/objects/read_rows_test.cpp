// ReadRows: rows of the open result written into the caller's buffer, by the
// value encoding of contract/row_buffer.h, on ISample (every value type and a
// member with its own code) and ICompany.
#include <cstring>

#include "contract/row_buffer.h"
#include "testing/control_test_support.h"
#include "site/status.h"
#include "support/sample_class.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

namespace rows = contract::rows;
namespace sm = zurav::testing::sample::m;
constexpr const char* kSample = sm::kClass.clsid;
constexpr Ids kSampleIds{10, 11, 12, 13, 14, 0, 0};

// One decoded value of an answer.
struct Value {
  uint8_t tag = 0;
  int32_t number = 0;
  double real = 0;
  std::string text;
  // Doubles are compared exactly, since a stored value is expected back unchanged, even 1e300.
  bool operator==(const Value& o) const {
    return tag == o.tag && number == o.number && real == o.real && text == o.text;
  }
};
std::ostream& operator<<(std::ostream& out, const Value& v) {
  // The tag is printed as an int because a uint8_t would come out as a character.
  return out << "{tag " << int(v.tag) << ", " << v.number << ", " << v.real << ", \"" << v.text
             << "\"}";
}
// These helpers leave the fields their tag does not use at zero or empty, as decoding does, so
// that whole values can be compared.
Value I(int32_t n) { return Value{rows::kInt32, n, 0, ""}; }
Value D(double d) { return Value{rows::kDouble, 0, d, ""}; }
Value T(const std::string& t) { return Value{rows::kText, 0, 0, t}; }
Value A() { return Value{rows::kAbsent, 0, 0, ""}; }

// The answer of one call.
struct Read {
  HRESULT hr = S_OK;
  // Stays -1 when the call itself fails, which keeps a refused call apart from one that answered a
  // status.
  int16_t status = -1;
  rows::ReadRowsRequest request{};
  std::vector<std::vector<Value>> rows;  // decoded
};

// Calls ReadRows once and decodes what it wrote. In the returned request the counts are for use;
// `ids` may point into a temporary list that ends with the caller's statement.
Read read_rows(const Obj& o, const std::vector<DISPID>& ids, uint32_t max_rows, bool advance,
               std::vector<uint8_t>& buffer) {
  Read r;
  r.request.ids = ids.data();
  r.request.id_count = static_cast<uint32_t>(ids.size());
  r.request.max_rows = max_rows;
  r.request.advance = advance ? 1 : 0;
  r.request.buffer = buffer.data();
  r.request.capacity = static_cast<uint32_t>(buffer.size());
  VARIANT arg;
  VariantInit(&arg);
  // The request travels as a plain byte pointer, so the control fills in rows_written, bytes_used
  // and bytes_needed directly in r.request.
  arg.vt = VT_BYREF | VT_UI1;
  arg.pbVal = reinterpret_cast<uint8_t*>(&r.request);
  Answer a = o.call(contract::kReadRowsId, {arg});
  r.hr = a.hr;
  if (FAILED(a.hr)) return r;
  r.status = static_cast<int16_t>(a.number());
  const uint8_t* p = buffer.data();
  // The buffer has no row marks or column counts: a row is simply as many values as there were
  // ids. An absent value is its tag alone, so no branch below moves past a payload for it.
  for (uint32_t row = 0; row < r.request.rows_written; ++row) {
    std::vector<Value> values;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      Value v;
      v.tag = *p++;
      if (v.tag == rows::kInt32) {
        std::memcpy(&v.number, p, 4);
        p += 4;
      } else if (v.tag == rows::kDouble) {
        std::memcpy(&v.real, p, 8);
        p += 8;
      } else if (v.tag == rows::kText) {
        uint32_t n = 0;
        std::memcpy(&n, p, 4);
        v.text.assign(reinterpret_cast<const char*>(p + 4), n);
        p += 4 + n;
      }
      values.push_back(v);
    }
    r.rows.push_back(values);
  }
  // Decoding must stop exactly at bytes_used; a wrong payload size or a missing value shows up
  // here even when the decoded values look right.
  EXPECT_EQ(static_cast<std::size_t>(p - buffer.data()), r.request.bytes_used);
  return r;
}

class ReadRowsTest : public LoggedInTest {
 protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be tested here before
    // the table is touched.
    if (IsSkipped()) return;
    zurav::testing::sample::register_class();
    zurav::testing::sample::create_table();
    // Row 1: negative I2, true flag, a null count, UTF-8 texts with spaces.
    add(1, -2, true, 2.5, u8"  \u00e9t\u00e9 ", 0, true, u8"n\u20ac ");
    add(2, 7, false, -0.125, "b", 42, false, "");
    add(3, 32767, true, 1e300, "", -5, false, "x");
    buffer_.assign(4096, 0);
  }
  void TearDown() override {
    // Planned faults outlive the object they were meant for, so they are cleared here before the
    // next test can meet them.
    control::testing::clear();
    LoggedInTest::TearDown();
  }

  Obj sample() { return entity(kSample, kSampleIds, login_.get()); }
  // Stores one row through a fresh object, so that no value carries over from the row before. A
  // failed ASSERT leaves just this helper, and SetUp goes on.
  void add(int32_t id, int16_t small, bool flag, double ratio, const std::string& label,
           int32_t count, bool null_count, const std::string& note) {
    Obj o = sample();
    o.set(sm::Id.id, I4(id));
    o.set(sm::Small.id, I2(small));
    VARIANT b;
    VariantInit(&b);
    b.vt = VT_BOOL;
    b.boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
    o.set(sm::Flag.id, b);
    VARIANT r;
    VariantInit(&r);
    r.vt = VT_R8;
    r.dblVal = ratio;
    o.set(sm::Ratio.id, r);
    o.set(sm::Label.id, Text(label));
    // A null count is put as the null value, and the same number is expected back when the row is
    // read.
    o.set(sm::Count.id, I4(null_count ? contract::kNullValue : count));
    o.set(sm::Note.id, Text(note));
    ASSERT_EQ(o.number(kSampleIds.execute, {I2(1)}), 0) << o.call_text(kSampleIds.error_text);
  }
  Obj selected() {
    Obj o = sample();
    // With no Id put, action 4 selects all three rows. The tests rely on Id 1 being current first,
    // then 2 and 3.
    EXPECT_EQ(o.number(kSampleIds.execute, {I2(4)}), 0);
    return o;
  }
  // Kept in column order: a request in this order for a row nobody has touched can be answered by
  // one copy of the packed bytes, while a changed row has to be put together value by value.
  const std::vector<DISPID> kAll{sm::Id.id,    sm::Small.id, sm::Flag.id, sm::Ratio.id,
                                 sm::Label.id, sm::Count.id, sm::Note.id};
  std::vector<uint8_t> buffer_;
};

TEST_P(ReadRowsTest, WritesEveryTypeAndMarksWhatIsNotPlainDataAbsent) {
  Obj o = selected();
  // Echo has its own code, Execute is a method, 999 is no member.
  std::vector<DISPID> ids = kAll;
  // Label comes again after the absent members to show that each of those takes a single tag byte,
  // and that an id may be repeated in one request.
  ids.insert(ids.end(), {sm::Echo.id, sm::Execute.id, 999, sm::Label.id});
  Read r = read_rows(o, ids, 1, false, buffer_);
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.status, status::kOk);
  ASSERT_EQ(r.rows.size(), 1u);
  const std::vector<Value> want{I(1),  I(-2), I(1), D(2.5), T(u8"  \u00e9t\u00e9 "),
                                I(contract::kNullValue), T(u8"n\u20ac "), A(), A(), A(),
                                T(u8"  \u00e9t\u00e9 ")};
  EXPECT_EQ(r.rows[0], want);
  EXPECT_EQ(r.request.bytes_needed, 0u);
  // Without advance nothing moved: the same row again, then Next moves on.
  Read again = read_rows(o, kAll, 5, false, buffer_);
  // Up to five rows were allowed, but without advance the answer is the current row once.
  ASSERT_EQ(again.rows.size(), 1u);
  EXPECT_EQ(again.rows[0], std::vector<Value>(want.begin(), want.begin() + 7));
  EXPECT_EQ(o.number(kSampleIds.next), status::kOk);
  EXPECT_EQ(read_rows(o, {sm::Id.id}, 1, false, buffer_).rows[0], std::vector<Value>{I(2)});
}

TEST_P(ReadRowsTest, RowsetsRunAcrossTheEndOfTheList) {
  Obj o = selected();
  Read first = read_rows(o, {sm::Id.id, sm::Note.id}, 2, true, buffer_);
  EXPECT_EQ(first.status, status::kOk);
  EXPECT_EQ(first.rows, (std::vector<std::vector<Value>>{{I(1), T(u8"n\u20ac ")}, {I(2), T("")}}));
  // The current row is the first one not written.
  EXPECT_EQ(o.get_i4(sm::Id.id), 3);
  Read last = read_rows(o, {sm::Id.id, sm::Note.id}, 2, true, buffer_);
  // Two rows were asked for and one was left, so the end of the list comes together with a row. A
  // caller has to use rows_written before acting on the status.
  EXPECT_EQ(last.status, status::kEndOfList);
  EXPECT_EQ(last.rows, (std::vector<std::vector<Value>>{{I(3), T("x")}}));
  Read after = read_rows(o, {sm::Id.id}, 2, true, buffer_);
  EXPECT_EQ(after.status, status::kEndOfList);
  EXPECT_EQ(after.request.rows_written, 0u);
  EXPECT_EQ(o.number(kSampleIds.next), status::kEndOfList);
}

TEST_P(ReadRowsTest, ABufferTooSmallForOneRowTellsTheSizeNeededAndMovesNothing) {
  Obj o = selected();
  // Six bytes hold the Id with its tag but not Small as well, so the row fails partway and must
  // not be counted as written.
  std::vector<uint8_t> small(6);
  Read r = read_rows(o, kAll, 3, true, small);
  EXPECT_EQ(r.status, status::kOk);
  EXPECT_EQ(r.request.rows_written, 0u);
  // Id, Small, Flag 5 bytes each; Ratio 9; Label 5 + 8 (UTF-8 bytes); Count 5; Note 5 + 5.
  EXPECT_EQ(r.request.bytes_needed, 5u * 3 + 9 + 13 + 5 + 10);
  // The needed size comes to 52 bytes, and a buffer of just that size must take the first row
  // whole.
  std::vector<uint8_t> exact(r.request.bytes_needed);
  Read again = read_rows(o, kAll, 3, true, exact);
  EXPECT_EQ(again.status, status::kOk);
  EXPECT_EQ(again.request.rows_written, 1u);  // the second row does not fit any more
  EXPECT_EQ(again.request.bytes_used, exact.size());
  EXPECT_EQ(again.rows[0][0], I(1));
  // The advance stops at the row that did not fit, so the next call can begin with it and no row
  // is lost.
  EXPECT_EQ(o.get_i4(sm::Id.id), 2);
}

TEST_P(ReadRowsTest, APlannedNextFailureInARowsetAnswersFourWithTheRowsWritten) {
  Obj o = selected();
  // A planned answer other than 12 and 4 leaves the row current, as Next would.
  control::testing::fail_next(kSample, 0, "", 1);
  control::testing::fail_next(kSample, 4, "the list broke", 1);
  Read r = read_rows(o, {sm::Id.id}, 10, true, buffer_);
  EXPECT_EQ(r.status, status::kFailure);
  // The planned 0 lets the rowset go on without moving, so row 1 is written twice. The planned 4
  // then ends it, and the two rows already written stay in the answer.
  EXPECT_EQ(r.rows, (std::vector<std::vector<Value>>{{I(1)}, {I(1)}}));
  EXPECT_EQ(o.call_text(kSampleIds.error_text), "the list broke");
}

TEST_P(ReadRowsTest, WithoutLoginOrOpenResultAnswersFourLikeNext) {
  Obj open = sample();
  Read none = read_rows(open, {sm::Id.id}, 1, false, buffer_);
  EXPECT_EQ(none.status, status::kFailure);
  EXPECT_EQ(none.request.rows_written, 0u);
  // The wording is left open here, but some error text has to be set.
  EXPECT_NE(open.call_text(kSampleIds.error_text), "");
  Obj anonymous = entity(kSample, kSampleIds, nullptr);
  EXPECT_EQ(read_rows(anonymous, {sm::Id.id}, 1, false, buffer_).status, status::kFailure);
  EXPECT_EQ(anonymous.call_text(kSampleIds.error_text), "not logged in");
}

TEST_P(ReadRowsTest, TheFaultPlanRemovesIt) {
  Obj o = selected();
  control::testing::remove_member(kSample, contract::kReadRowsId);
  // A removed member fails as a dispatch error, before there is any status or row to decode.
  EXPECT_EQ(read_rows(o, {sm::Id.id}, 1, false, buffer_).hr, DISP_E_MEMBERNOTFOUND);
  control::testing::clear();
  // The same object answers again, so removing the member did not close its open result.
  EXPECT_EQ(read_rows(o, {sm::Id.id}, 1, false, buffer_).hr, S_OK);
}

TEST_P(ReadRowsTest, APutAfterASelectIsWhatGetAndReadRowsAnswerUntilTheRowMoves) {
  Obj o = selected();
  // These puts change the cells of the current row; the packed row keeps the stored values, which
  // is why Next brings them back further down.
  o.set(sm::Label.id, Text("put"));
  o.set(sm::Count.id, I4(9));
  EXPECT_EQ(o.get_text(sm::Label.id), "put");
  EXPECT_EQ(read_rows(o, {sm::Label.id, sm::Count.id, sm::Id.id}, 1, false, buffer_).rows[0],
            (std::vector<Value>{T("put"), I(9), I(1)}));
  // Asked for every column in column order, the row is still what was put.
  EXPECT_EQ(read_rows(o, kAll, 1, false, buffer_).rows[0],
            (std::vector<Value>{I(1), I(-2), I(1), D(2.5), T("put"), I(9), T(u8"n\u20ac ")}));
  // Moving on answers the stored row again.
  EXPECT_EQ(o.number(kSampleIds.next), status::kOk);
  EXPECT_EQ(o.get_text(sm::Label.id), "b");
  EXPECT_EQ(o.get_i4(sm::Count.id), 42);
  // The cells keep the last row when the list ends, as they always did.
  EXPECT_EQ(o.number(kSampleIds.next), status::kOk);
  EXPECT_EQ(o.number(kSampleIds.next), status::kEndOfList);
  EXPECT_EQ(o.get_i4(sm::Id.id), 3);
  EXPECT_EQ(o.get_text(sm::Note.id), "x");
}

TEST_P(ReadRowsTest, AnUpdateAfterASelectKeepsTheValuesNotPut) {
  Obj o = sample();
  // The Id put before the select narrows it to row 2, unlike selected(), which opens all rows.
  o.set(sm::Id.id, I4(2));
  ASSERT_EQ(o.number(kSampleIds.execute, {I2(4)}), 0);
  // Label alone is put. The update has to take the other columns from the selected row, or they
  // would be overwritten with empty values.
  o.set(sm::Label.id, Text("changed"));
  ASSERT_EQ(o.number(kSampleIds.execute, {I2(2)}), 0) << o.call_text(kSampleIds.error_text);
  // The result is closed by the update; the cells keep the row's values.
  EXPECT_EQ(o.get_i4(sm::Count.id), 42);
  // A second object selects the row afresh, so the values compared come from the store and not
  // from the cells of the object that made the update.
  Obj again = sample();
  again.set(sm::Id.id, I4(2));
  ASSERT_EQ(again.number(kSampleIds.execute, {I2(4)}), 0);
  EXPECT_EQ(read_rows(again, kAll, 1, false, buffer_).rows[0],
            (std::vector<Value>{I(2), I(7), I(0), D(-0.125), T("changed"), I(42), T("")}));
}

// The tests are parameterised by store, and this line supplies the stores they run on.
ZURAV_INSTANTIATE_STORES(ReadRowsTest);

}  // namespace
}  // namespace zurav::control::test
