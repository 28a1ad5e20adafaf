// The main control's row protocol (OpenQuery, EndQuery, statuses 1, 2, 3)
// and its readers of designs, layouts and placed designs.
#include <gtest/gtest.h>

#include "text/date_text.h"
#include "documents/document_test_support.h"
#include "documents/row_protocol.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

// A text that does not parse is reported but does not stop the test, since EXPECT_TRUE goes on.
double day(const char* text) {
  double d = 0;
  EXPECT_TRUE(automation_date_from_text(text, &d)) << text;
  return d;
}

// The (field id, value) outputs of a user-field reader's row.
const std::vector<Arg> kFieldOuts{out_i4(), out_text()};
// Both key values go by reference, so a reader can write the delivered row's values into them.
// With the query key as argument 0, they are arguments 1 and 2, and the first output is argument
// 3.
const std::vector<Arg> kDesignKey{ref_i4(1), ref_i4(0)};

// The fixture stores three designs whose user-field lists have three rows, two rows and none,
// which is enough to tell statuses 1, 2 and 3 apart.
class RowProtocolTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the designs
    // would still be added to a store that is not there to use.
    if (IsSkipped()) return;
    const int64_t a = add_design({"alpha"});
    // The field ids are added out of order, so the ascending order the tests expect cannot come
    // from the order of insertion. Each value names its design and field, such as "a3", so a row
    // that strays between queries shows up.
    for (int32_t f : {3, 1, 2}) add_design_user_field(a, f, "a" + std::to_string(f));
    const int64_t b = add_design({"beta"});
    for (int32_t f : {5, 4}) add_design_user_field(b, f, "b" + std::to_string(f));
    add_design({"empty"});
  }
  // One reader call with `key` on design (1, 0): field id and value.
  Got field(const std::string& key) {
    // The field id comes back as argument 3 and the value as argument 4, hence the i(3) and
    // texts[4] used throughout these tests.
    return call(main_, mc::GetDesignUserField.id,
                std::vector<Arg>{txt(key)} + kDesignKey + kFieldOuts);
  }
};

// Status 2 must come with the third row itself, so a caller needs no extra call to learn that the
// list has ended.
TEST_P(RowProtocolTest, RowsComeOnePerCallThenTheLastIsStatusTwo) {
  const std::string key = open_query("ALPHA");   // names are compared by their fold
  std::vector<std::pair<int32_t, int32_t>> got;  // (status, field id)
  for (int k = 0; k < 3; ++k) {
    const Got g = field(key);
    got.emplace_back(g.status, g.i(3));
    EXPECT_EQ(g.texts[4], "a" + std::to_string(g.i(3)));
  }
  // The ids come in ascending order although they were stored as 3, 1, 2.
  EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {1, 2}, {2, 3}}));
  // After the last row the result set is closed: the key reads afresh.
  EXPECT_EQ(field(key).i(3), 1);
}

// A design without fields and a name that is not stored look the same to the caller: both select
// zero rows, and deliver returns before it writes an output.
TEST_P(RowProtocolTest, NoRowIsStatusThreeForAnEmptyListAndAnUnknownName) {
  for (const char* name : {"empty", "nothing stored"}) {
    const Got g = field(open_query(name));
    EXPECT_EQ(g.status, row_status::kNone) << name;
    EXPECT_EQ(g.i(3), 0) << "no row leaves the outputs as they were";
  }
}

// One of alpha's three rows has been read when EndQuery comes. Closing drops the position as well
// as the rows, so the next read gives field 1 again and not field 2.
TEST_P(RowProtocolTest, EndQueryAfterAFirstRowOfSeveralClosesTheResultSet) {
  const std::string key = open_query("alpha");
  EXPECT_EQ(field(key).status, row_status::kMore);
  EXPECT_EQ(main_.number(mc::EndQuery.id), 0);
  // The key still names the design; its rows are selected again.
  const Got again = field(key);
  EXPECT_EQ(again.status, row_status::kMore);
  EXPECT_EQ(again.i(3), 1);
}

// Each query holds its own rows and position. Alpha has three rows and beta two, so beta ends with
// status 2 at the fourth call while alpha still has its last row to give at the fifth.
TEST_P(RowProtocolTest, TwoOpenQueriesInterleavedKeepTheirOwnRows) {
  const std::string a = open_query("alpha");
  const std::string b = open_query("beta");
  std::vector<std::pair<int32_t, std::string>> got;
  for (const std::string* key : {&a, &b, &a, &b, &a}) {
    const Got g = field(*key);
    got.emplace_back(g.status, g.texts[4]);
  }
  EXPECT_EQ(got, (std::vector<std::pair<int32_t, std::string>>{
                     {1, "a1"}, {1, "b4"}, {1, "a2"}, {2, "b5"}, {2, "a3"}}));
}

// Each lookup of a key makes that query's result set the current one, and EndQuery acts on the
// current one alone. Beta was read last, so beta starts over at "b4" while alpha goes on to "a2".
TEST_P(RowProtocolTest, EndQueryEndsOnlyTheResultSetLastUsed) {
  const std::string a = open_query("alpha");
  const std::string b = open_query("beta");
  EXPECT_EQ(field(a).texts[4], "a1");
  EXPECT_EQ(field(b).texts[4], "b4");
  EXPECT_EQ(main_.number(mc::EndQuery.id), 0);  // ends beta's
  EXPECT_EQ(field(a).texts[4], "a2");
  EXPECT_EQ(field(b).texts[4], "b4");
}

// A query has room for a single result set, so a second reader called with the same key replaces
// the rows of the first one instead of running beside it.
TEST_P(RowProtocolTest, AnotherReaderWithTheKeySelectsItsOwnRows) {
  const int64_t id = add_design({"gamma"});
  add_design_user_field(id, 1, "one");
  add_design_user_field(id, 2, "two");
  add_design_style(id, 0, "RSC", "regular slotted");
  const std::string key = open_query("gamma");
  EXPECT_EQ(field(key).status, row_status::kMore);
  // Gamma has one style, so this first call already answers the last-row status. It comes while
  // the user-field reader still has its second row to deliver.
  const Got style = call(main_, mc::GetDesignStyle.id,
                         std::vector<Arg>{txt(key)} + kDesignKey + outs(2, out_text));
  EXPECT_EQ(style.status, row_status::kLast);
  EXPECT_EQ(style.texts[3], "RSC");
  EXPECT_EQ(style.texts[4], "regular slotted");
  // The user-field reader starts over: its result set was closed.
  EXPECT_EQ(field(key).texts[4], "one");
}

TEST_P(RowProtocolTest, AnUnknownOrForgottenKeyIsAClearFailure) {
  // Keys are numbered from 1 within a book, so this number is far beyond what the test has issued.
  Got g = field("query#999999");
  EXPECT_EQ(g.status, status::kFailure);
  EXPECT_NE(last_error_text(main_).find("no query has the key \"query#999999\""), std::string::npos)
      << last_error_text(main_);
  const std::string oldest = open_query("alpha");
  // Alpha's key and 63 more fill the book's 64 places. The 64th opening here finds it full and
  // drops the key at the back of the list, which is alpha's.
  for (std::size_t k = 0; k < row_protocol::QueryBook::kMostQueries; ++k) open_query("beta");
  EXPECT_EQ(field(oldest).status, status::kFailure);
}

// Forgetting goes by last use and not by age: the oldest key survives here because it was read
// just before the book overflowed.
TEST_P(RowProtocolTest, AKeyInUseIsNotTheOneForgotten) {
  const std::string used = open_query("alpha");
  // One key less than the limit is opened, so 1 + 63 = 64 keys are known and none has been
  // forgotten yet.
  for (std::size_t k = 0; k + 1 < row_protocol::QueryBook::kMostQueries; ++k) open_query("beta");
  EXPECT_EQ(field(used).status, row_status::kMore);  // now the most recently used
  open_query("beta");                                // forgets the oldest other key
  // Getting field 2 proves that both the key and its position were kept; a fresh selection would
  // give field 1.
  EXPECT_EQ(field(used).i(3), 2);
}

// Two refusals are checked, one for the length of the name and one for its encoding. Each must
// answer the failure status and leave its own error text.
TEST_P(RowProtocolTest, ANameThatIsTooLongOrDoesNotDecodeIsRefused) {
  // 256 characters is one more than the longest name accepted.
  Got g = call(main_, mc::OpenQuery.id, {out_text(), txt(std::string(256, 'n'))});
  EXPECT_EQ(g.status, status::kFailure);
  EXPECT_NE(last_error_text(main_).find("longer than 255 characters"), std::string::npos);
  // Half of a surrogate pair.
  VARIANT args[2];
  // The arguments are built by hand so that the name can hold UTF-16 that has no valid text form.
  // The key starts as null, so any string written to it would show.
  BSTR key = nullptr;
  args[0].vt = VT_BYREF | VT_BSTR;
  args[0].pbstrVal = &key;
  // 0xD800 opens a surrogate pair, but the unit after it is an ordinary 'b', so the pair is never
  // completed.
  const char16_t broken[] = {u'a', 0xD800, u'b'};
  args[1].vt = VT_BSTR;
  // The length is passed explicitly because the array has no terminating zero.
  args[1].bstrVal = SysAllocStringLen(broken, 3);
  DISPPARAMS p{args, 2};
  Answer answer;
  // The refusal travels in the method's own answer, not in the HRESULT: Invoke itself succeeds.
  ASSERT_EQ(main_.get()->Invoke(mc::OpenQuery.id, DISPATCH_METHOD, &p, &answer.value), S_OK);
  EXPECT_EQ(answer.number(), status::kFailure);
  // No key is handed out on failure, so the name is the only string left to free.
  EXPECT_EQ(key, nullptr);
  EXPECT_NE(last_error_text(main_).find("does not decode"), std::string::npos);
  SysFreeString(args[1].bstrVal);
}

// The planned status and text must reach the caller unchanged, as if the reader itself had failed.
TEST_P(RowProtocolTest, APlannedFaultOfAReaderAnswersItsStatusAndText) {
  const std::string key = open_query("alpha");
  testing::fail_method(kMainControl, mc::GetDesignUserField.id, status::kStoreFailure,
                       "the disk is full");
  EXPECT_EQ(field(key).status, status::kStoreFailure);
  EXPECT_EQ(last_error_text(main_), "the disk is full");
  // The checks above are EXPECTs, so this line is reached even when one of them fails.
  testing::clear();
}

// The tests of a TEST_P suite run only once the suite is instantiated with parameters.
ZURAV_INSTANTIATE_STORES(RowProtocolTest);

class DocumentReadersTest : public DocumentTest {
 protected:
  // Three revisions of "Box" in resource 1, revision r with length 254 + r
  // and a revision date on revision 1 only.
  void add_box_revisions() {
    // The differing lengths, 254, 255 and 256, let a test tell from the first size alone which
    // revision it was given.
    for (int32_t revision : {0, 1, 2}) {
      DesignRow d{"Box"};
      d.revision = revision;
      d.length = 254 + revision;
      if (revision == 1) d.revision_date = day("2009-3-7");
      add_design(d);
    }
  }
};

TEST_P(DocumentReadersTest, DesignRevisionsOfANameWithAnyRevisionOrOne) {
  // The revisions are stored as 3, 0, 1, so the order expected below has to come from the reader.
  // Revision 2 is missing on purpose: the rows follow what is stored, not a run of numbers.
  for (int32_t revision : {3, 0, 1}) {
    DesignRow d{"Box"};
    d.revision = revision;
    d.length = 254 + revision;
    d.grain = static_cast<int16_t>(revision == 1 ? 1 : 0);
    d.revision_date = day("2009-3-7");
    add_design(d);
  }
  // This design has the same folded name in another resource. It must stay out of the results,
  // because both reads ask for resource 1.
  DesignRow other{"box"};
  other.resource = 2;
  add_design(other);
  // These eleven outputs are arguments 3 to 13: seven sizes at 3 to 9, the grain at 10, one more
  // real at 11, and the revision and save dates as texts at 12 and 13.
  const std::vector<Arg> sizes =
      outs(7, out_r8) + std::vector<Arg>{out_i2(), out_r8()} + outs(2, out_text);
  // Revision -1 asks for any revision. The argument goes by reference, so each row replaces the -1
  // with the revision it delivers.
  std::vector<Got> rows = read_all(mc::GetDesignRevision.id, "BOX", {ref_i4(1), ref_i4(-1)}, sizes);
  ASSERT_EQ(rows.size(), 3u);
  for (int32_t k = 0; k < 3; ++k) {
    // The third row, k = 2, is revision 3; the first two rows have k as their revision.
    const int32_t revision = k == 2 ? 3 : k;
    EXPECT_EQ(rows[k].i(2), revision) << "the revision is written into its argument";
    EXPECT_EQ(rows[k].i(1), 1);
    EXPECT_DOUBLE_EQ(rows[k].numbers[3], 254 + revision);
    EXPECT_EQ(rows[k].i(10), revision == 1 ? 1 : 0);
    EXPECT_EQ(rows[k].texts[12], "2009-3-7");
    EXPECT_EQ(rows[k].texts[13], "") << "no save date";
  }
  // An exact revision selects a single row, so the first call already answers status 2, with
  // length 254 + 1 = 255.
  rows = read_all(mc::GetDesignRevision.id, "box", {ref_i4(1), ref_i4(1)}, sizes);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].status, row_status::kLast);
  EXPECT_DOUBLE_EQ(rows[0].numbers[3], 255);
}

TEST_P(DocumentReadersTest, WithOutputsOmittedTheOthersComeAsStored) {
  add_box_revisions();
  // The first size and the revision date wanted, every other output left out.
  const std::vector<Arg> outs_wanted = std::vector<Arg>{out_r8()} + outs(8, omitted) +
                                       std::vector<Arg>{out_text(), omitted()};
  const std::vector<Got> rows =
      read_all(mc::GetDesignRevision.id, "box", {ref_i4(1), ref_i4(-1)}, outs_wanted);
  ASSERT_EQ(rows.size(), 3u);
  for (int32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(rows[r].i(2), r);
    EXPECT_DOUBLE_EQ(rows[r].numbers[3], 254 + r);
    // Revisions 0 and 2 have no date, which arrives as an empty text.
    EXPECT_EQ(rows[r].texts[12], r == 1 ? "2009-3-7" : "");
  }
  EXPECT_EQ(rows[2].status, row_status::kLast);
}

// The first call omits every output, so its select can leave their columns out. The second call
// wants them all, which forces a new select that must keep both the position and the key values of
// the first.
TEST_P(DocumentReadersTest, ACallWantingAnOutputTheFirstOmittedGoesOnFromTheNextRow) {
  add_box_revisions();
  const std::string key = open_query("Box");
  const std::vector<Arg> keys{ref_i4(1), ref_i4(-1)};
  const std::vector<Arg> sizes =
      outs(7, out_r8) + std::vector<Arg>{out_i2(), out_r8()} + outs(2, out_text);
  const Got first = call(main_, mc::GetDesignRevision.id,
                         std::vector<Arg>{txt(key)} + keys + outs(11, omitted));
  // Only the outputs were omitted. The key values still went by reference, so the revision of the
  // row is written back.
  EXPECT_EQ(first.status, row_status::kMore);
  EXPECT_EQ(first.i(2), 0);
  // The rows are selected again with every column, from the second row on,
  // by the key values of the first call (not these).
  const Got second =
      call(main_, mc::GetDesignRevision.id,
           std::vector<Arg>{txt(key)} + std::vector<Arg>{ref_i4(7), ref_i4(7)} + sizes);
  EXPECT_EQ(second.status, row_status::kMore);
  EXPECT_EQ(second.i(2), 1);
  EXPECT_DOUBLE_EQ(second.numbers[3], 255);
  EXPECT_EQ(second.texts[12], "2009-3-7");
  // This call wants nothing that was left out, so it simply takes the third row, with length 254 +
  // 2 = 256.
  const Got third = call(main_, mc::GetDesignRevision.id, std::vector<Arg>{txt(key)} + keys + sizes);
  EXPECT_EQ(third.status, row_status::kLast);
  EXPECT_DOUBLE_EQ(third.numbers[3], 256);
}

// Both lists are stored with position 1 before position 0, and must come back by position.
TEST_P(DocumentReadersTest, DesignListsComeInTheirOrder) {
  const int64_t id = add_design({"carton"});
  add_design_print_item(id, 1, 20, "blue");
  add_design_print_item(id, 0, 10, "red");
  add_design_style(id, 1, "FEFCO 0201", "slotted");
  add_design_style(id, 0, "TRAY", "tray");
  std::vector<Got> items =
      read_all(mc::GetDesignPrintItem.id, "carton", kDesignKey, {out_i4(), out_text()});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].i(3), 10);
  EXPECT_EQ(items[0].texts[4], "red");
  EXPECT_EQ(items[1].texts[4], "blue");
  std::vector<Got> styles =
      read_all(mc::GetDesignStyle.id, "carton", kDesignKey, outs(2, out_text));
  ASSERT_EQ(styles.size(), 2u);
  EXPECT_EQ(styles[0].texts[3], "TRAY");
  EXPECT_EQ(styles[1].texts[3], "FEFCO 0201");
  EXPECT_EQ(styles[1].texts[4], "slotted");
}

TEST_P(DocumentReadersTest, ThumbnailsComeAsByteArraysWithTheirPositionAndType) {
  const int64_t id = add_design({"lid"});
  // The picture is 3 << 20 = 3,145,728 bytes. As 7 is odd, the pattern runs through all 256 byte
  // values before it repeats, so zeros and high bytes are covered too.
  std::vector<uint8_t> picture(3 << 20);
  for (std::size_t k = 0; k < picture.size(); ++k) picture[k] = static_cast<uint8_t>(k * 7);
  add_design_thumbnail(id, 0, 2, picture);
  add_design_thumbnail(id, 1, 5, {});
  // The position is argument 3, the type argument 4 and the bytes argument 5.
  std::vector<Got> rows =
      read_all(mc::GetDesignThumbnail.id, "lid", kDesignKey, {out_i4(), out_i2(), out_variant()});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].i(3), 0);
  EXPECT_EQ(rows[0].i(4), 2);
  EXPECT_TRUE(rows[0].bytes[5] == picture);
  EXPECT_EQ(rows[1].i(4), 5);
  EXPECT_TRUE(rows[1].array_given) << "no bytes is an empty array, not no array";
  EXPECT_TRUE(rows[1].bytes[5].empty());
}

TEST_P(DocumentReadersTest, ALayoutRevisionReadsBackWhatItsWritersStored) {
  // The two spellings fold to the same name, so revisions 2 and 4 are read as one list under
  // "SHEET".
  add_layout("Sheet", 1, 2, 1000.5, 700.25);
  add_layout("sheet", 1, 4);
  // The header is made of two sizes at arguments 3 and 4, two integers at 5 and 6 and five texts
  // at 7 to 11.
  const std::vector<Arg> header =
      outs(2, out_r8) + std::vector<Arg>{out_i2(), out_i4()} + outs(5, out_text);
  std::vector<Got> rows =
      read_all(mc::GetLayoutRevision.id, "SHEET", {ref_i4(1), ref_i4(-1)}, header);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].i(2), 2);
  EXPECT_EQ(rows[1].i(2), 4);
  const Got& r = rows[0];
  EXPECT_DOUBLE_EQ(r.numbers[3], 1000.5);
  EXPECT_DOUBLE_EQ(r.numbers[4], 700.25);
  EXPECT_EQ(r.i(5), 1);
  EXPECT_EQ(r.i(6), 500);
  EXPECT_EQ(
      (std::vector<std::string>(r.texts.begin() + 7, r.texts.end())),
      (std::vector<std::string>{"2009-3-7", "2010-12-31", "Sheet sheet", "Ann", "first cut"}));
}

// The library's read of a placed design: GetEmbDesign, EndQuery after a
// first row of several, then the sizes and the header with the same key.
TEST_P(DocumentReadersTest, APlacedDesignReadsBackItsKeySizesAndHeader) {
  const int32_t server = add_server("files", "/srv");
  const int32_t resource = add_resource(server, "Jobs", "jobs");
  add_layout("plan", resource, 0);
  place("plan", resource, 0, 1, "outer");
  place("plan", resource, 0, 2, "inner");
  // The writer takes its values at the same argument positions as the reader below gives them
  // back: the layout and include number at 0 to 3, the sizes at 4 to 10 and the rest at 11 to 14.
  Got set = call(main_, mc::SetEmbDesignSizes.id,
                 {txt("plan"), i4(resource), i4(0), i4(2), r8(254), r8(127), r8(50.8), r8(400),
                  r8(300), r8(0.12), r8(3.5), i2(0), r8(1234.5), txt("2011-1-2"), txt("")});
  ASSERT_EQ(set.status, 0) << last_error_text(main_);
  // Here too the positions match the reader's, from the name at 4 to the last text at 18. Ids 17,
  // 42, 43 and 44 make a swap of two columns visible, while kNullValue and 0 must stay distinct.
  set = call(main_, mc::SetEmbDesignInfo.id,
             {txt("plan"), i4(resource), i4(0), i4(2), txt("inner tray"), txt("Bo"), i4(kNullValue),
              i4(0), i4(17), i4(42), i4(17), i4(43), i4(kNullValue), i4(44), i4(9), txt("s1"),
              txt("s2"), txt("s3"), txt("rev two")});
  ASSERT_EQ(set.status, 0) << last_error_text(main_);

  const std::string key = open_query("PLAN");
  // Include number -1 asks for any inclusion. Two are stored, so the first call answers that more
  // follow.
  const std::vector<Arg> layout{ref_i4(resource), ref_i4(0), ref_i4(-1)};
  Got first =
      call(main_, mc::GetEmbDesign.id,
           std::vector<Arg>{txt(key)} + layout +
               std::vector<Arg>{out_text(), out_i4(), out_text(), out_i4(), out_i4(), out_text()});
  EXPECT_EQ(first.status, row_status::kMore);
  EXPECT_EQ(first.i(3), 1) << "the include number is written into its argument";
  EXPECT_EQ(first.texts[4], "outer");
  EXPECT_EQ(first.i(5), 1);
  EXPECT_EQ(first.i(7), 0);
  EXPECT_EQ(first.i(8), 7);
  // The path is made of the resource's "jobs" and the design's name; the server's "/srv" does not
  // appear in it.
  EXPECT_EQ(first.texts[9], "/jobs/outer");
  EXPECT_EQ(main_.number(mc::EndQuery.id), 0);

  // The include number is now exact, so each of the next two readers has one row and answers the
  // last-row status at once.
  const std::vector<Arg> second{ref_i4(resource), ref_i4(0), ref_i4(2)};
  Got sizes = call(main_, mc::GetEmbDesignSizes.id,
                   std::vector<Arg>{txt(key)} + second + outs(7, out_r8) +
                       std::vector<Arg>{out_i2(), out_r8()} + outs(2, out_text));
  EXPECT_EQ(sizes.status, row_status::kLast);
  // The end of the range is exclusive, so arguments 4 to 10 are compared, the seven sizes.
  EXPECT_EQ((std::vector<double>(sizes.numbers.begin() + 4, sizes.numbers.begin() + 11)),
            (std::vector<double>{254, 127, 50.8, 400, 300, 0.12, 3.5}));
  EXPECT_EQ(sizes.i(11), 0) << "the grain direction is delivered as stored";
  EXPECT_DOUBLE_EQ(sizes.numbers[12], 1234.5);
  EXPECT_EQ(sizes.texts[13], "2011-1-2");
  EXPECT_EQ(sizes.texts[14], "");

  Got info = call(main_, mc::GetEmbDesignInfo.id,
                  std::vector<Arg>{txt(key)} + second + outs(2, out_text) + outs(9, out_i4) +
                      outs(4, out_text));
  EXPECT_EQ(info.status, row_status::kLast);
  EXPECT_EQ(info.texts[4], "inner tray");
  EXPECT_EQ(info.texts[5], "Bo");
  EXPECT_EQ((std::vector<int32_t>{info.i(6), info.i(7), info.i(8), info.i(9), info.i(10),
                                  info.i(11), info.i(12), info.i(13), info.i(14)}),
            (std::vector<int32_t>{kNullValue, 0, 17, 42, 17, 43, kNullValue, 44, 9}))
      << "a party id stored as none comes back as the null value";
  EXPECT_EQ((std::vector<std::string>(info.texts.begin() + 15, info.texts.end())),
            (std::vector<std::string>{"s1", "s2", "s3", "rev two"}));
}

// Inclusion 1 is stored and 5 is asked for, so an existing layout alone does not make a row.
TEST_P(DocumentReadersTest, GetEmbDesignOfAnInclusionNotStoredIsNoRow) {
  add_layout("plan", 1, 0);
  place("plan", 1, 0, 1);
  const Got g = call(main_, mc::GetEmbDesign.id,
                     {txt(open_query("plan")), ref_i4(1), ref_i4(0), ref_i4(5), out_text(),
                      out_i4(), out_text(), out_i4(), out_i4(), out_text()});
  EXPECT_EQ(g.status, row_status::kNone);
}

ZURAV_INSTANTIATE_STORES(DocumentReadersTest);

}  // namespace
}  // namespace zurav::control::test
