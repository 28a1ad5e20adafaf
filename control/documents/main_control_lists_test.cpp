// The main control's writers of attached lists (user fields, styles, print
// items), its machines, DeleteDesign and GetAutoNumFile.
#include <gtest/gtest.h>

#include "documents/document_test_support.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

// Drives the main control's list, machine, delete and file-number members by dispatch id and
// checks the status, the stored rows and the error text each call leaves. The fixtures fill the
// store through helpers such as add_layout and place, then a test calls a member and reads the
// result back through the control's own readers or by counting table rows. Arguments come back in
// a Got at the position they were passed, so an index into i() or texts counts the name and keys
// before the outputs. Row readers are called until the status is no longer kMore, and kLast still
// carries a row. Refused calls are checked twice: for their answer, and for having changed
// nothing.
const std::vector<Arg> kLayoutKey{ref_i4(1), ref_i4(0)};
// Both keys point at resource 1, revision 0, where the tests store layout "plan"; the third value
// here is the include number. on_placement and layout_value pass the same 1 and 0 by value, so the
// two must change together.
const std::vector<Arg> kPlacementKey{ref_i4(1), ref_i4(0), ref_i4(1)};

// Each write helper fixes the key arguments, so a test names only what varies. The styles tests
// need no layout and call the control directly.
class DocumentListsTest : public DocumentTest {
 protected:
  // (field id, value) of every user-field row of reader `id` over `keys`.
  std::vector<std::pair<int32_t, std::string>> values(DISPID id, const std::string& name,
                                                      const std::vector<Arg>& keys) {
    std::vector<std::pair<int32_t, std::string>> out;
    // The name is argument 0 and the keys follow it, so the outputs start here: with kLayoutKey
    // the field id is argument 3 and its value 4, with kPlacementKey they are 4 and 5.
    const std::size_t at = 1 + keys.size();
    for (const Got& g : read_all(id, name, keys, {out_i4(), out_text()})) {
      out.emplace_back(g.i(at), g.texts[at + 1]);
    }
    return out;
  }
  // A writer of placement `include` of layout "plan" (1, 0) with `rest`.
  int32_t on_placement(DISPID id, int32_t include, const std::vector<Arg>& rest) {
    // The member's own arguments are appended after the four placement values, so `rest` must
    // follow the member's argument order.
    return call(main_, id, std::vector<Arg>{txt("plan"), i4(1), i4(0), i4(include)} + rest).status;
  }
  // Serves add, set and delete alike, since all three are called with the same five arguments; the
  // delete test passes an empty value.
  int32_t layout_value(DISPID id, int32_t field, const std::string& value,
                       const std::string& layout = "plan") {
    return call(main_, id, {txt(layout), i4(1), i4(0), i4(field), txt(value)}).status;
  }
};

using Values = std::vector<std::pair<int32_t, std::string>>;

TEST_P(DocumentListsTest, LayoutUserFieldsAreAddedChangedAndDeleted) {
  add_layout("plan", 1, 0);
  // Field 2 is added before field 1 so that the expected list, 1 then 2, shows the reader's order
  // by field id and not the order of adding.
  EXPECT_EQ(layout_value(mc::AddLayoutUserField.id, 2, "two"), 0);
  EXPECT_EQ(layout_value(mc::AddLayoutUserField.id, 1, "one"), 0);
  // Asks for "Plan" while "plan" is stored: the layout name is matched without regard to case.
  EXPECT_EQ(values(mc::GetLayoutUserField.id, "Plan", kLayoutKey),
            (Values{{1, "one"}, {2, "two"}}));
  EXPECT_EQ(layout_value(mc::SetLayoutUserField.id, 2, "deux"), 0);
  EXPECT_EQ(layout_value(mc::DeleteLayoutUserField.id, 1, ""), 0);
  EXPECT_EQ(values(mc::GetLayoutUserField.id, "plan", kLayoutKey), (Values{{2, "deux"}}));
}

TEST_P(DocumentListsTest, LayoutUserFieldChangesThatCannotBeDoneSayWhy) {
  add_layout("plan", 1, 0);
  // The one stored value: the first case collides with it, the 256-character case tries to replace
  // it, and the last check expects it unchanged.
  EXPECT_EQ(layout_value(mc::AddLayoutUserField.id, 1, "one"), 0);
  struct Case {
    const char* what;
    DISPID id;
    int32_t field;
    std::string value, layout;
    int32_t status;
    const char* says;
  };
  // All cases run against the same store in turn, so a case that did write would show in the final
  // read. The value of 256 characters is one over the limit of 255, and " plan" is refused as bad
  // input (kFailure), not looked up and reported as kNoRow.
  const Case cases[] = {
      {"add of a field that has a value", mc::AddLayoutUserField.id, 1, "again", "plan",
       status::kStoreFailure, "has a value already"},
      {"change of a field without a value", mc::SetLayoutUserField.id, 7, "x", "plan",
       status::kNoRow, "has no value to change"},
      {"delete of a field without a value", mc::DeleteLayoutUserField.id, 7, "", "plan",
       status::kNoRow, "has no value to delete"},
      {"add to a layout not stored", mc::AddLayoutUserField.id, 2, "x", "other", status::kNoRow,
       "no layout \"other\""},
      {"a value of 256 characters", mc::SetLayoutUserField.id, 1, std::string(256, 'v'), "plan",
       status::kFailure, "the value is longer than 255 characters"},
      {"a layout name with blanks around it", mc::AddLayoutUserField.id, 2, "x", " plan",
       status::kFailure, "must not begin or end with a blank"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layout_value(c.id, c.field, c.value, c.layout), c.status) << c.what;
    // Only a part of the message is compared, and the whole text is printed on a mismatch.
    EXPECT_NE(last_error_text(main_).find(c.says), std::string::npos)
        << c.what << ": " << last_error_text(main_);
  }
  EXPECT_EQ(values(mc::GetLayoutUserField.id, "plan", kLayoutKey), (Values{{1, "one"}}));
}

TEST_P(DocumentListsTest, APlacedDesignsUserFieldsAreSetOnePerField) {
  add_layout("plan", 1, 0);
  place("plan", 1, 0, 1);
  place("plan", 1, 0, 2);
  // Unlike the layout members, one member both adds and changes: the second call for field 4
  // succeeds and replaces "first".
  const auto set = [&](int32_t include, int32_t field, const std::string& value) {
    return on_placement(mc::SetEmbDesignUserField.id, include, {i4(field), txt(value)});
  };
  EXPECT_EQ(set(1, 4, "first"), 0);
  EXPECT_EQ(set(1, 4, "changed"), 0);
  EXPECT_EQ(set(1, 3, "three"), 0);
  // Same field on another placement; the read of placement 1 below must not pick it up.
  EXPECT_EQ(set(2, 4, "other placement"), 0);
  // No design is placed under include number 9, so there is nothing to attach the value to.
  EXPECT_EQ(set(9, 4, "nowhere"), status::kNoRow);
  EXPECT_EQ(values(mc::GetEmbDesignUserField.id, "plan", kPlacementKey),
            (Values{{3, "three"}, {4, "changed"}}));
}

TEST_P(DocumentListsTest, EveryStyleIsListedWithItsCodeWrittenIntoTheKey) {
  const std::string root = add_char("", "RSC").at(0).key;
  // Stored below RSC, so the list is shown to hold characteristics at every depth used here, not
  // roots alone.
  add_char(root, "FEFCO 0201");
  add_char("", "TRAY");
  std::vector<std::pair<std::string, std::string>> got;
  // The caller passes the key argument back as the reader left it.
  std::string key;
  // Starting at kMore forces the first call. The row is appended before the condition is tested
  // again, so the one that comes with kLast is kept.
  for (int32_t s = row_status::kMore; s == row_status::kMore;) {
    const Got g = call(main_, mc::GetStyle.id, {ref_text(key), out_text()});
    s = g.status;
    // Any other status, kNone included, ends the test here, which also keeps the loop from storing
    // a row that was not answered.
    ASSERT_TRUE(s == row_status::kMore || s == row_status::kLast) << s;
    key = g.texts[0];
    got.emplace_back(g.texts[0], g.texts[1]);
  }
  EXPECT_EQ(got,
            (std::vector<std::pair<std::string, std::string>>{
                {"RSC", "RSC style"}, {"FEFCO 0201", "FEFCO 0201 style"}, {"TRAY", "TRAY style"}}));
  // With a fresh empty key each time, the list starts over after its end.
  EXPECT_EQ(call(main_, mc::GetStyle.id, {ref_text(""), out_text()}).texts[0], "RSC");
}

TEST_P(DocumentListsTest, AStyleIsFoundByItsCodeWithoutRegardToCaseOrBlanks) {
  add_char("", "Tray");
  // The blanks and capitals are only in the query; the reader must answer the code as stored,
  // "Tray". A single match comes with kLast on the first call.
  Got g = call(main_, mc::GetStyle.id, {ref_text(open_query(" TRAY ")), out_text()});
  EXPECT_EQ(g.status, row_status::kLast);
  EXPECT_EQ(g.texts[0], "Tray");
  EXPECT_EQ(g.texts[1], "Tray style");
  g = call(main_, mc::GetStyle.id, {ref_text(open_query("lid")), out_text()});
  EXPECT_EQ(g.status, row_status::kNone);
}

TEST_P(DocumentListsTest, AddStyleAddsARootCharacteristicOnce) {
  EXPECT_EQ(call(main_, mc::AddStyle.id, {txt("Lid"), txt("a lid")}).status, 0);
  // Adding a code that differs only in case succeeds without a second row, and the first code and
  // description stay, as the tree below shows.
  EXPECT_EQ(call(main_, mc::AddStyle.id, {txt("LID"), txt("another")}).status, 0);
  const std::vector<CharRow> tree = char_tree();
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree[0].code, "Lid");
  EXPECT_EQ(tree[0].description, "a lid");
  EXPECT_EQ(tree[0].level, 0);
  EXPECT_EQ(tree[0].parent, "");
  // An empty code, one with a leading blank and one of 21 characters are refused; the count after
  // the loop shows that none was stored.
  for (const std::string& bad : {std::string(""), std::string(" Lid"), std::string(21, 'c')}) {
    EXPECT_EQ(call(main_, mc::AddStyle.id, {txt(bad), txt("x")}).status, status::kFailure) << bad;
  }
  EXPECT_EQ(char_tree().size(), 1u);
}

TEST_P(DocumentListsTest, APlacedDesignHoldsEachStyleOnce) {
  add_layout("plan", 1, 0);
  place("plan", 1, 0, 1);
  // "rsc" repeats "RSC" and is answered with 0 as well, so three successful calls leave two rows.
  for (const char* code : {"RSC", "rsc", "TRAY"}) {
    EXPECT_EQ(on_placement(mc::SetEmbDesignStyle.id, 1, {txt(code)}), 0) << code;
  }
  EXPECT_EQ(count("zv_layout_design_style"), 2);
  EXPECT_EQ(on_placement(mc::SetEmbDesignStyle.id, 4, {txt("RSC")}), status::kNoRow);
}

TEST_P(DocumentListsTest, ALayoutsPrintItemsComeWithTheirDesignAndValues) {
  const int32_t resource = add_resource(add_server("files", "/srv"), "Jobs", "jobs");
  add_layout("plan", 1, 0);
  place("plan", 1, 0, 1, "outer");
  place("plan", 1, 0, 2, "inner");
  const auto item = [&](int32_t include, int32_t id, const std::string& name) {
    return on_placement(mc::SetEmbDesignPrintItem.id, include, {i4(id), txt(name)});
  };
  // Item 30 of placement 2 is stored first but expected last: rows come by include number, then by
  // item id.
  EXPECT_EQ(item(2, 30, "green"), 0);
  EXPECT_EQ(item(1, 10, "red"), 0);
  EXPECT_EQ(item(1, 20, "blue"), 0);
  EXPECT_EQ(item(1, 10, "crimson"), 0);  // renames item 10
  const auto update = [&](int32_t include, int32_t id, int32_t v1, int32_t v2) {
    return on_placement(mc::UpdateLayoutPrintItem.id, include, {i4(id), i4(v1), i4(v2)});
  };
  // The two values land in different columns of the row: 5 in the first output and 6 in the last,
  // as the expected "5 outer 1 Jobs 0 20 blue 1 6" shows. Items never updated show 0 in both.
  EXPECT_EQ(update(1, 20, 5, 6), 0);
  EXPECT_EQ(update(2, 10, 1, 1), status::kNoRow) << "placement 2 does not hold item 10";
  // The expected rows contain "Jobs", which is found only if the resource added above got id 1;
  // stopping here gives a clearer message than a list of wrong rows.
  ASSERT_EQ(resource, 1) << "the placed designs name resource 1";

  const std::vector<Arg> out{out_i4(), out_text(), out_i4(), out_text(), out_i4(),
                             out_i4(), out_text(), out_i4(), out_i4()};
  std::vector<std::string> rows;
  for (const Got& g : read_all(mc::GetLayoutPrintItem.id, "plan", kLayoutKey, out)) {
    // The name and two keys take positions 0 to 2, so the nine outputs are 3 to 11, joined here in
    // order.
    rows.push_back(std::to_string(g.i(3)) + " " + g.texts[4] + " " + std::to_string(g.i(5)) + " " +
                   g.texts[6] + " " + std::to_string(g.i(7)) + " " + std::to_string(g.i(8)) + " " +
                   g.texts[9] + " " + std::to_string(g.i(10)) + " " + std::to_string(g.i(11)));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"0 outer 1 Jobs 0 10 crimson 1 0",
                                            "5 outer 1 Jobs 0 20 blue 1 6",
                                            "0 inner 1 Jobs 0 30 green 1 0"}));
}

// (short, long) descriptions of every machine of a kind, by id.
std::vector<std::tuple<int32_t, std::string, std::string>> machines(const Obj& main, DISPID id) {
  std::vector<std::tuple<int32_t, std::string, std::string>> out;
  // The reader is given outputs only and no key, so the place in the list is kept on the control's
  // side between calls; reading on to the end leaves no half-read list.
  for (int32_t s = row_status::kMore; s == row_status::kMore;) {
    const Got g = call(main, id, {out_i4(), out_text(), out_text()});
    s = g.status;
    // An empty list and a failed call both end here and give an empty result; the caller cannot
    // tell them apart.
    if (s != row_status::kMore && s != row_status::kLast) break;
    out.emplace_back(g.i(0), g.texts[1], g.texts[2]);
  }
  return out;
}

int32_t add_machine(const Obj& main, DISPID id, const std::string& short_desc,
                    const std::string& long_desc, int32_t want = 0) {
  // The id is an output at position 0, ahead of the descriptions. When `want` is a failure the
  // returned id means nothing and callers drop it.
  const Got g = call(main, id, {out_i4(), txt(short_desc), txt(long_desc)});
  EXPECT_EQ(g.status, want) << short_desc << " / " << long_desc;
  return g.i(0);
}

TEST_P(DocumentListsTest, MachinesEqualButForCaseAndBlanksAreOneMachine) {
  // The blanks around the short description are dropped on storing: the list below expects
  // "Heidelberg".
  const int32_t press = add_machine(main_, mc::AddMachine2.id, " Heidelberg ", "Speedmaster 74");
  EXPECT_GT(press, 0);
  EXPECT_EQ(add_machine(main_, mc::AddMachine2.id, "HEIDELBERG", "  speedmaster 74"), press);
  const int32_t cutter = add_machine(main_, mc::AddMachine1.id, "Heidelberg", "Speedmaster 74");
  EXPECT_NE(cutter, press) << "a machine of another kind is another machine";
  // An empty long description is a value of its own: it does not match the machine that has
  // "Speedmaster 74".
  const int32_t other = add_machine(main_, mc::AddMachine2.id, "Heidelberg", "");
  EXPECT_NE(other, press);
  EXPECT_EQ(machines(main_, mc::GetMachine2.id),
            (std::vector<std::tuple<int32_t, std::string, std::string>>{
                {press, "Heidelberg", "Speedmaster 74"}, {other, "Heidelberg", ""}}));
  EXPECT_EQ(machines(main_, mc::GetMachine1.id).size(), 1u);
  EXPECT_TRUE(machines(main_, mc::GetMachine3.id).empty());
  // A single blank counts as empty once trimmed, so both descriptions are missing and the machine
  // is refused.
  add_machine(main_, mc::AddMachine3.id, " ", "", status::kFailure);
  EXPECT_NE(last_error_text(main_).find("needs a short or a long description"), std::string::npos);
}

TEST_P(DocumentListsTest, AMachineWithDescriptionsTooLongIsStoredCut) {
  std::string long_desc;
  // 85 characters are 170 bytes. The cut is by characters, so 80 of them, 160 bytes, remain; a cut
  // at 80 bytes would keep only 40.
  for (int k = 0; k < 85; ++k) long_desc += "\xC3\xA4";  // ä, two bytes each
  const std::string short_desc = "Die cutter with a long name ";
  const int32_t id = add_machine(main_, mc::AddMachine1.id, short_desc, long_desc);
  const auto stored = machines(main_, mc::GetMachine1.id);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(std::get<1>(stored[0]), "Die cutter with a lo");
  EXPECT_EQ(std::get<2>(stored[0]), long_desc.substr(0, 160)) << "80 characters, none split";
  // What differs only past the capacities is the same machine.
  EXPECT_EQ(add_machine(main_, mc::AddMachine1.id, "die cutter with a lo", long_desc + "x"), id);
}

class DeleteDesignStoresTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the rows
    // would be added to a store that was not set up.
    if (IsSkipped()) return;
    // Three revisions with one row in each attached table, plus a design of the same name on
    // resource 2 with a user field only: 4 designs, 4 user fields and 3 each of styles, print
    // items and thumbnails, the numbers every count below starts from.
    for (int32_t revision : {0, 1, 2}) {
      DesignRow d{"carton"};
      d.revision = revision;
      const int64_t id = add_design(d);
      add_design_user_field(id, 1, "v");
      add_design_style(id, 0, "RSC", "slotted");
      add_design_print_item(id, 0, 4, "red");
      add_design_thumbnail(id, 0, 1, {1, 2, 3});
    }
    DesignRow elsewhere{"carton"};
    elsewhere.resource = 2;
    add_design_user_field(add_design(elsewhere), 1, "v");
  }
  int32_t remove(int32_t revision) {
    // The design is stored as "carton", so each delete also relies on the name being matched
    // without regard to case.
    return call(main_, mc::DeleteDesign.id, {txt("CARTON"), i4(1), i4(revision)}).status;
  }
  std::vector<int64_t> counts() {
    return {count("zv_design"), count("zv_design_user_field"), count("zv_design_style"),
            count("zv_design_print_item"), count("zv_design_thumbnail")};
  }
};

TEST_P(DeleteDesignStoresTest, OneRevisionGoesWithItsAttachedRows) {
  EXPECT_EQ(remove(1), 0) << last_error_text(main_);
  // One row less in each table: 4, 4, 3, 3, 3 becomes 3, 3, 2, 2, 2.
  EXPECT_EQ(counts(), (std::vector<int64_t>{3, 3, 2, 2, 2}));
  // Revision -1 asks the reader for every revision, and it writes each row's own revision back
  // into that argument, position 2, which is what is compared below.
  std::vector<Got> left =
      read_all(mc::GetDesignRevision.id, "carton", {ref_i4(1), ref_i4(-1)},
               outs(7, out_r8) + std::vector<Arg>{out_i2(), out_r8()} + outs(2, out_text));
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].i(2), 0);
  EXPECT_EQ(left[1].i(2), 2);
}

TEST_P(DeleteDesignStoresTest, RevisionMinusOneDeletesEveryRevisionOfTheResource) {
  EXPECT_EQ(remove(-1), 0) << last_error_text(main_);
  EXPECT_EQ(counts(), (std::vector<int64_t>{1, 1, 0, 0, 0})) << "resource 2 keeps its design";
  // The design on resource 2 still exists, yet the call answers kNoRow: the resource is part of
  // what is looked up.
  EXPECT_EQ(remove(-1), status::kNoRow);
}

TEST_P(DeleteDesignStoresTest, WithFeatureFiveOffNothingChanges) {
  set_feature(5, false);
  EXPECT_EQ(remove(-1), status::kFailure);
  EXPECT_NE(last_error_text(main_).find("software feature 5 is off"), std::string::npos);
  EXPECT_EQ(counts(), (std::vector<int64_t>{4, 4, 3, 3, 3}));
}

TEST_P(DeleteDesignStoresTest, AStoreFailureMidwayLeavesEveryRow) {
  // The first design's row fails once deleted: that delete and the deletes
  // of its attached rows before it are rolled back.
  testing::fail_statement("zv_design", "the disk failed", true, 1);
  EXPECT_EQ(remove(-1), status::kStoreFailure);
  // The injected failure is lifted before the counts, which read zv_design themselves.
  testing::clear();
  EXPECT_NE(last_error_text(main_).find("the disk failed"), std::string::npos)
      << last_error_text(main_);
  EXPECT_EQ(counts(), (std::vector<int64_t>{4, 4, 3, 3, 3}));
}

ZURAV_INSTANTIATE_STORES(DeleteDesignStoresTest);

class AutoNumFileTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    resource_ = add_resource(add_server("files", "/srv"), "Jobs", "jobs");
    // The counter holds the last number drawn, so the next name uses 42, padded to the rule's five
    // digits: "JOB-00042.dsn".
    counter_ = add_counter("jobs", 41);
    add_rule(resource_, 1, counter_, "JOB-", 5, ".dsn");
  }
  // The name argument goes in holding "untouched", so a call that writes it, even with an empty
  // text, is noticed. It is argument 3, after resource, type and mode.
  Got file(int32_t resource, int16_t type, int16_t mode, const std::string& before = "untouched") {
    return call(main_, mc::GetAutoNumFile.id, {i4(resource), i2(type), i2(mode), ref_text(before)});
  }
  int32_t resource_ = 0, counter_ = 0;
};

TEST_P(AutoNumFileTest, FeatureNineOffAnswersFourAndLeavesTheName) {
  // Nothing switches feature 9 on here; the test relies on it being off after SetUp, and the other
  // two tests set it themselves.
  const Got g = file(resource_, 1, 0);
  EXPECT_EQ(g.status, status::kFailure);
  EXPECT_EQ(g.texts[3], "untouched");
  EXPECT_NE(last_error_text(main_).find("software feature 9 is off"), std::string::npos);
  EXPECT_EQ(counter_value(counter_), 41);
}

TEST_P(AutoNumFileTest, ModeOneShowsTheNextNameAndModeZeroDrawsIt) {
  set_feature(9, true);
  Got g = file(resource_, 1, 1);
  EXPECT_EQ(g.status, 0) << last_error_text(main_);
  EXPECT_EQ(g.texts[3], "JOB-00042.dsn");
  EXPECT_EQ(counter_value(counter_), 41) << "mode 1 draws nothing";
  // Drawing gives the name that was shown, 42, and moves the counter; the next draw gives 43,
  // where the counter ends.
  g = file(resource_, 1, 0);
  EXPECT_EQ(g.texts[3], "JOB-00042.dsn");
  EXPECT_EQ(file(resource_, 1, 0).texts[3], "JOB-00043.dsn");
  EXPECT_EQ(counter_value(counter_), 43);
}

TEST_P(AutoNumFileTest, NoRuleOrAnUnknownModeIsRefused) {
  // Needed for the cases to mean anything: with the feature off, a call is answered kFailure, the
  // same status the unknown mode expects.
  set_feature(9, true);
  struct Case {
    int32_t resource;
    int16_t type, mode;
    int32_t status;
  };
  // The rule covers type 1 on resource_ only, so type 2 and the next resource id find none, in
  // either mode. Mode 2 is tried where a rule exists, so only the mode can be the reason.
  for (const Case& c :
       {Case{resource_, 2, 0, status::kNoRow}, Case{resource_, 2, 1, status::kNoRow},
        Case{resource_ + 1, 1, 1, status::kNoRow}, Case{resource_, 1, 2, status::kFailure}}) {
    const Got g = file(c.resource, c.type, c.mode);
    EXPECT_EQ(g.status, c.status) << c.resource << "/" << c.type << " mode " << c.mode;
    EXPECT_EQ(g.texts[3], "untouched");
  }
  EXPECT_EQ(counter_value(counter_), 41);
}

// Each TEST_P fixture needs its own line here, derived ones too, or its tests are not run against
// the stores.
ZURAV_INSTANTIATE_STORES(DocumentListsTest);
ZURAV_INSTANTIATE_STORES(AutoNumFileTest);

}  // namespace
}  // namespace zurav::control::test
