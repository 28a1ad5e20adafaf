// Rows read in one ReadRows call against the property-by-property reader:
// the same records byte for byte, on a test class of every field kind and on
// company lists in rowsets; the fallback when the control lacks ReadRows.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <vector>

#include "contract/row_buffer.h"
#include "frame/row_reader.h"
#include "parties/parties_test_util.h"
#include "frame/sample_record.h"
#include "text/text.h"

namespace zurav::parties::test {
namespace {

namespace sample = ::zurav::testing::sample;
namespace sm = sample::m;
using frame::Operation;

const frame::ClassInfo kSampleInfo{sm::kClass, "dbSample->CreateDispatch"};

class RowReads : public PartiesTest {
 protected:
  void TearDown() override {
    frame::testing::forget_unserved_classes();
    text::set_code_page(text::kUtf8);
    PartiesTest::TearDown();
  }
};

sample::Record sample_row(int32_t id, int16_t small, bool flag, double ratio, const char* label,
                          int32_t count, const char* note) {
  sample::Record r;
  std::memset(&r, 0, sizeof r);
  r.id = id;
  r.small = small;
  r.flag = flag ? 1 : 0;
  r.ratio = ratio;
  std::memcpy(r.label, label, std::min(std::strlen(label), sizeof r.label - 1));
  r.count = count;
  std::memcpy(r.note, note, std::min(std::strlen(note), sizeof r.note - 1));
  return r;
}

void add_samples() {
  sample::register_class();
  {
    Operation op(kSampleInfo);  // reads the settings: the site's store is reachable
    sample::create_table();
  }
  const sample::Record rows[] = {
      // UTF-8 texts (written in a UTF-8 code page): trimmed, and cut at the field.
      sample_row(1, -2, true, 2.5, u8"  \u00e9t\u00e9 ", contract::kNullValue, u8"n\u20ac  "),
      sample_row(2, 7, false, -0.125, "", 42, u8"12345678"),
      sample_row(3, 32767, true, 1e10, "", -5, " x "),
  };
  for (const sample::Record& r : rows) {
    Operation op(kSampleInfo);
    op.reset();
    op.put_login();
    frame::write_record(op, &r, sample::kWrite);
    // Ten characters, eleven bytes: more than the field holds.
    if (r.id == 2) op.object().put_text(sm::Label.id, u8"abcdefghi\u00e9");
    ASSERT_EQ(op.execute(frame::ACTION_INSERT), 0) << op.error_text();
  }
}

// Selects the row by key and reads it both ways; answers how read_record read it.
frame::RowRead read_both(int32_t id, sample::Record* bulk, sample::Record* by_property) {
  Operation op(kSampleInfo);
  op.reset();
  op.put_login();
  op.object().put_i4(sm::Id.id, id);
  EXPECT_EQ(op.execute(frame::ACTION_SELECT), 0) << op.error_text();
  std::memset(bulk, 0xAB, sizeof *bulk);
  std::memset(by_property, 0xAB, sizeof *by_property);
  const frame::RowRead how = frame::read_current_row(op.object(), bulk, sample::kRead, false);
  frame::read_properties(op.object(), by_property, sample::kRead, false);
  op.reset();
  return how;
}

TEST_P(RowReads, EveryFieldKindReadsAsTheProperties) {
  add_samples();
  // In a UTF-8 code page texts are copied as they come; in another one they
  // are converted; the records must match the property reader either way.
  for (int code_page : {text::kUtf8, text::kWestern}) {
    SCOPED_TRACE("code page " + std::to_string(code_page));
    ASSERT_TRUE(text::set_code_page(code_page));
    for (int32_t id : {1, 2, 3}) {
      SCOPED_TRACE("row " + std::to_string(id));
      sample::Record bulk, by_property;
      // Echo has its own code: it comes absent and is read by its property.
      EXPECT_EQ(read_both(id, &bulk, &by_property), frame::RowRead::BulkAbsent);
      EXPECT_EQ(std::memcmp(&bulk, &by_property, sizeof bulk), 0);
      EXPECT_EQ(bulk.echo, 7);
    }
  }
  // The values themselves, for one row (UTF-8, metric false).
  ASSERT_TRUE(text::set_code_page(text::kUtf8));
  sample::Record r, unused;
  read_both(1, &r, &unused);
  EXPECT_EQ(r.small_wide, -2);
  EXPECT_EQ(r.small, -2);
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(r.ratio, 2.5 / 25.4);
  EXPECT_EQ(r.ratio_single, 2.5f / static_cast<float>(25.4));
  EXPECT_STREQ(r.label, u8"\u00e9t\u00e9");
  EXPECT_STREQ(r.note, u8"n\u20ac  ");
  EXPECT_EQ(r.count, contract::kNullValue);
  read_both(2, &r, &unused);
  EXPECT_STREQ(r.label, "abcdefghi") << "a character that does not fit is left out whole";
}

TEST_P(RowReads, AControlWithoutReadRowsIsReadByPropertyAndRemembered) {
  add_samples();
  sample::Record before, unused;
  ASSERT_EQ(read_both(2, &before, &unused), frame::RowRead::BulkAbsent);
  control_testing::remove_member(sm::kClass.clsid, contract::kReadRowsId);
  sample::Record after;
  EXPECT_EQ(read_both(2, &after, &unused), frame::RowRead::Properties);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  // Remembered for the class: no further ReadRows call even once it is back.
  control_testing::clear();
  EXPECT_EQ(read_both(2, &after, &unused), frame::RowRead::Properties);
  frame::testing::forget_unserved_classes();
  EXPECT_EQ(read_both(2, &after, &unused), frame::RowRead::BulkAbsent);
}

std::vector<CompanyDBEnt> list_companies() {
  std::vector<CompanyDBEnt*> list;
  DB_GetAllCompanies(list, eCompanyRoleCompany);
  std::vector<CompanyDBEnt> copy;
  for (CompanyDBEnt* c : list) copy.push_back(*c);
  DB_FreeCompanyEntList(list);
  return copy;
}

bool same_records(const std::vector<CompanyDBEnt>& a, const std::vector<CompanyDBEnt>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof a[i]) != 0) return false;
  }
  return true;
}

TEST_P(RowReads, ListsInRowsetsMatchTheListReadByProperty) {
  // 513 rows: the first alone, then two full rowsets ending on the last row;
  // 600: a short rowset at the end.
  int added = 0;
  for (int count : {2, 513, 600}) {
    SCOPED_TRACE(std::to_string(count) + " companies");
    for (; added < count; ++added) {
      CompanyDBEnt c = make_company("Company " + std::to_string(added));
      PT_SET(c.city, added % 2 ? u8"  K\u00f6ln " : "York");
      c.category = static_cast<int16_t>(added % 3 - 1);
      DB_AddNewCompany(&c);
    }
    const std::vector<CompanyDBEnt> bulk = list_companies();
    ASSERT_EQ(bulk.size(), static_cast<std::size_t>(count));
    control_testing::remove_member(kCompanyClsid, contract::kReadRowsId);
    frame::testing::forget_unserved_classes();
    const std::vector<CompanyDBEnt> by_property = list_companies();
    EXPECT_TRUE(same_records(bulk, by_property));
    control_testing::clear();
    frame::testing::forget_unserved_classes();

    CompanyDBEnt one;
    DB_InitCompanyEnt(&one);
    one.id = bulk.back().id;
    one.pubId = bulk.back().pubId;
    ASSERT_EQ(DB_GetCompany(&one), 1);
    EXPECT_EQ(std::memcmp(&one, &bulk.back(), sizeof one), 0);
  }
}

TEST_P(RowReads, APlannedNextFailureInARowsetThrowsAsAFailingNext) {
  for (int i = 0; i < 4; ++i) {
    CompanyDBEnt c = make_company("Company " + std::to_string(i));
    DB_AddNewCompany(&c);
  }
  // Planned answers of 0 leave the row current; the failure comes on the
  // fourth move, inside the first rowset.
  const auto plan = [] {
    control_testing::clear();
    control_testing::fail_next(kCompanyClsid, 0, "", 3);
    control_testing::fail_next(kCompanyClsid, 4, "the list broke", 1);
  };
  std::vector<CompanyDBEnt*> list;
  const auto op = [&] { DB_GetAllCompanies(list, eCompanyRoleCompany); };
  const Expected want{"Company", 4, "companyObject->Next()", "the list broke"};
  plan();
  expect_throws(op, want);
  EXPECT_TRUE(list.empty());
  plan();
  control_testing::remove_member(kCompanyClsid, contract::kReadRowsId);
  expect_throws(op, want);
  EXPECT_TRUE(list.empty());
}

ZURAV_INSTANTIATE_STORES(RowReads);

}  // namespace
}  // namespace zurav::parties::test
