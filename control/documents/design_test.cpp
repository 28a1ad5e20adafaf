// IDesign: keys, the select forms, the attached lists written with the
// header in one transaction, thumbnails, copy and move.
#include "contract/classes/search_condition.h"
#include "documents/design_test_support.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

namespace sc = contract::search_condition;

// Drives design objects through Execute, where action 1 inserts, 2 updates, 3 deletes and 4
// selects, and through CopyMoveDesingProject for copies and moves. A test first stores designs
// with add or add_with_lists, then acts through a fresh object that carries just a key. Results
// are checked twice over: through the object's own answers, and through SQL on the db_ connection
// of the base class, which shows what was really stored. The helpers report a failed setup with
// EXPECT, so the test goes on and later checks may fail as a consequence.
class DesignTest : public DesignStoreTest {
 protected:
  // A design with a few header values, inserted; answers its object.
  void add(const std::string& name, int32_t resource, int16_t revision,
           const std::string& description = "d") {
    Obj d = design();
    key(d, name, resource, revision);
    d.set(dz::Description.id, Text(description));
    d.set(dz::Length.id, R8(254.5));
    d.set(dz::CustomerId.id, I4(7));
    d.set(dz::CustomerPubId.id, I4(3));
    EXPECT_EQ(execute(d, 1), 0) << d.call_text(dz::ErrorText.id);
  }
  // A design with every list, inserted.
  void add_with_lists(const std::string& name, int32_t resource, int16_t revision) {
    Obj d = design();
    key(d, name, resource, revision);
    d.set(dz::Author.id, Text("Ana"));
    // The fields are given as 3 then 1, so their order here differs from the order of their ids.
    // The copy test relies on the list sizes set here: 2 user fields, 2 styles, 2 print items and
    // 1 thumbnail.
    d.set(dz::UserFields.id, user_fields({{3, "blue"}, {1, "12.5"}}));
    d.set(dz::Styles.id, styles({{"FEFCO-0201", "slotted"}, {"RSC", "regular"}}));
    d.set(dz::PrintItems.id, print_items({{4, "Front"}, {9, "Back"}}));
    d.set(dz::Thumbnails.id, thumbnails({{1, {1, 2, 3}}}));
    EXPECT_EQ(execute(d, 1), 0) << d.call_text(dz::ErrorText.id);
  }
  // (Name, Revision) of every row a select answers, walking with Next.
  static std::vector<std::pair<std::string, int32_t>> walk(const Obj& d) {
    std::vector<std::pair<std::string, int32_t>> seen;
    // A select leaves the object on its first row, so the row is read before Next is called. Call
    // this only after a select that found something: with no row the loop would still record one
    // entry. Walking moves the object's position, so a second walk would not start at the first
    // row again.
    do {
      seen.emplace_back(d.get_text(dz::Name.id), d.get_i4(dz::Revision.id));
    } while (d.number(dz::Next.id) == 0);
    return seen;
  }
  // The thumbnails Thumbnails answers, as (type, bytes); vt of the answer in `vt`.
  static std::vector<std::pair<int32_t, std::vector<uint8_t>>> thumbs_of(const Obj& d,
                                                                         VARTYPE* vt = nullptr) {
    Answer got = d.get(dz::Thumbnails.id);
    EXPECT_EQ(got.hr, S_OK);
    if (vt != nullptr) *vt = got.value.vt;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> list;
    // Any other type gives an empty list, the same as an array without elements. A caller that
    // must tell the two apart looks at `vt`.
    if (got.value.vt != (VT_ARRAY | VT_DISPATCH)) return list;
    SAFEARRAY* array = got.value.parray;
    for (int32_t i = 0; i < static_cast<int32_t>(array->rgsabound[0].cElements); ++i) {
      IDispatch* element = nullptr;
      EXPECT_EQ(SafeArrayGetElement(array, &i, &element), S_OK);
      // SafeArrayGetElement hands out a reference of its own for an IDispatch element, so the
      // wrapper adopts it instead of adding another.
      Obj t = Obj::adopt(element);
      Answer data = t.get(dth::Data.id);
      list.emplace_back(t.get_i4(dth::Type_.id), bytes_of(data.value));
    }
    return list;
  }
  // Puts the three key values and executes nothing, so an update through this object carries no
  // header value or list until the test puts one.
  Obj keyed(const std::string& name, int32_t resource, int16_t revision) {
    Obj d = design();
    key(d, name, resource, revision);
    return d;
  }
};

TEST_P(DesignTest, ARowIsStoredReadUpdatedAndDeletedByItsKey) {
  const int32_t server = add_server("files", "/srv");
  const int32_t resource = add_resource(server, "Boxes", "boxes");
  add("Tray 12", resource, 1, "a tray");

  Obj d = keyed("Tray 12", resource, 1);
  // A fresh object is used for the read, so the values below can only come from the store, not
  // from what the insert was given.
  ASSERT_EQ(execute(d, 4), 0) << d.call_text(dz::ErrorText.id);
  EXPECT_EQ(d.get_text(dz::Description.id), "a tray");
  EXPECT_EQ(d.get_text(dz::ResourceName.id), "Boxes");
  EXPECT_DOUBLE_EQ(d.get(dz::Length.id).value.dblVal, 254.5);
  EXPECT_EQ(d.get_i4(dz::CustomerId.id), 7);
  EXPECT_EQ(d.get_i4(dz::Count.id), 1);

  // An update writes what was put and leaves the rest.
  Obj u = keyed("Tray 12", resource, 1);
  // Description is the one value put besides the key. CustomerId must therefore still read 7
  // afterwards, though this object never held it.
  u.set(dz::Description.id, Text("a deeper tray"));
  ASSERT_EQ(execute(u, 2), 0) << u.call_text(dz::ErrorText.id);
  Obj again = keyed("Tray 12", resource, 1);
  ASSERT_EQ(execute(again, 4), 0);
  EXPECT_EQ(again.get_text(dz::Description.id), "a deeper tray");
  EXPECT_EQ(again.get_i4(dz::CustomerId.id), 7);

  ASSERT_EQ(execute(keyed("Tray 12", resource, 1), 3), 0);
  Obj gone = keyed("Tray 12", resource, 1);
  // Selecting the deleted key must answer kNoRow and a Count of 0, which shows that the delete
  // took effect.
  EXPECT_EQ(execute(gone, 4), status::kNoRow);
  EXPECT_EQ(gone.get_i4(dz::Count.id), 0);
}

TEST_P(DesignTest, TheKeyIsCaseInsensitiveAndAStoredKeyIsNotInsertedTwice) {
  add("Müller Box", 1, 1);
  // The ü matters: a fold that handled ASCII letters alone would not match Ü with ü, and the
  // select would find nothing.
  Obj d = keyed("MÜLLER BOX", 1, 1);
  ASSERT_EQ(execute(d, 4), 0);
  // The answer is the spelling that was stored, replacing the capitals the key was asked with.
  EXPECT_EQ(d.get_text(dz::Name.id), "Müller Box");

  Obj twice = keyed("müller box", 1, 1);
  // A taken key is reported as kStoreFailure, unlike a malformed key, which the next test expects
  // as kFailure.
  EXPECT_EQ(execute(twice, 1), status::kStoreFailure);
  EXPECT_NE(twice.call_text(dz::ErrorText.id).find("already exists"), std::string::npos);
  EXPECT_EQ(rows_of("zv_design").size(), 1u);
  // Another revision or resource is another design.
  add("Müller Box", 1, 2);
  add("Müller Box", 2, 1);
}

TEST_P(DesignTest, BadKeysAreRefusedAndMissingKeysAreNoRow) {
  add("Lid", 1, 1);
  struct Case {
    const char* name;
    int16_t action;
    int32_t status;
  };
  // "Lid" is stored, so a padded name such as "Lid " would find it if blanks were trimmed.
  // kFailure shows that it is refused instead, and each of the four actions meets at least one
  // malformed name. "Base" is well formed but not stored, hence kNoRow.
  const Case cases[] = {
      {" Lid", 1, status::kFailure}, {"Lid ", 4, status::kFailure}, {"\tLid", 2, status::kFailure},
      {"Lid\n", 3, status::kFailure}, {"", 1, status::kFailure},   {"Base", 2, status::kNoRow},
      {"Base", 3, status::kNoRow},     {"Base", 4, status::kNoRow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.name + "\", Execute(" + std::to_string(c.action) + ")");
    Obj d = keyed(c.name, 1, 1);
    EXPECT_EQ(execute(d, c.action), c.status);
    EXPECT_FALSE(d.call_text(dz::ErrorText.id).empty());
  }
  // The single row left proves two things: deleting "Lid\n" did not remove "Lid", and the refused
  // inserts stored nothing.
  EXPECT_EQ(rows_of("zv_design").size(), 1u);
}

TEST_P(DesignTest, ASelectAnswersOneRevisionAllRevisionsOrEveryDesign) {
  add("Crate", 1, 1);
  // Revision 3 goes in before 2, so the ascending order expected below cannot be mere insertion
  // order.
  add("Crate", 1, 3);
  add("Crate", 1, 2);
  add("Crate", 2, 1);
  add("Box", 1, 1);

  Obj one = keyed("crate", 1, 3);
  ASSERT_EQ(execute(one, 4), 0);
  EXPECT_EQ(walk(one), (std::vector<std::pair<std::string, int32_t>>{{"Crate", 3}}));

  // With Revision not put, the select answers every revision of the name within that resource. The
  // Crate of resource 2 stays out, so Count is 3 and not 4.
  Obj revisions = design();
  revisions.set(dz::Name.id, Text("Crate"));
  revisions.set(dz::ResourceId.id, I4(1));
  ASSERT_EQ(execute(revisions, 4), 0);
  EXPECT_EQ(revisions.get_i4(dz::Count.id), 3);
  EXPECT_EQ(walk(revisions),
            (std::vector<std::pair<std::string, int32_t>>{{"Crate", 1}, {"Crate", 2}, {"Crate", 3}}));

  Obj all = design();
  ASSERT_EQ(execute(all, 4), 0);
  EXPECT_EQ(all.get_i4(dz::Count.id), 5);
  // The rows come by name, then resource, then revision. The last {"Crate", 1} is the design of
  // resource 2, which follows the three revisions of resource 1.
  EXPECT_EQ(walk(all), (std::vector<std::pair<std::string, int32_t>>{
                           {"Box", 1}, {"Crate", 1}, {"Crate", 2}, {"Crate", 3}, {"Crate", 1}}));
  // walk has already run into the end, and a further Next must keep answering kEndOfList.
  EXPECT_EQ(all.number(dz::Next.id), status::kEndOfList);
}

TEST_P(DesignTest, AFilterSelectsTheDesignsThatMeetItAndAnUnknownConditionIsNamed) {
  add("Tray A", 1, 1, "blue tray");
  add("Tray B", 1, 1, "red tray");
  add("Box C", 1, 1, "blue box");
  const auto filter = [](int32_t category, int32_t property, int32_t op, const char* value) {
    Obj c(sc::kClass.clsid);
    c.set(sc::Category.id, I4(category));
    c.set(sc::Property.id, I4(property));
    c.set(sc::Operator.id, I4(op));
    c.set(sc::Value.id, Text(value));
    std::vector<Obj> list;
    list.push_back(std::move(c));
    return object_list(list);
  };
  Obj trays = design();
  // The filter text is lower case while the stored names begin with "Tray", so the match has to
  // ignore case.
  trays.set(dz::Filter.id, filter(3, 1, 5, "tray"));  // name begins with
  ASSERT_EQ(execute(trays, 4), 0) << trays.call_text(dz::ErrorText.id);
  EXPECT_EQ(walk(trays), (std::vector<std::pair<std::string, int32_t>>{{"Tray A", 1}, {"Tray B", 1}}));
  EXPECT_EQ(trays.get_i4(dz::Count.id), 2);

  Obj unknown = design();
  // Category 77 is the unknown part here, and the error text must contain that number so that a
  // caller can find the condition at fault.
  unknown.set(dz::Filter.id, filter(77, 1, 1, "x"));
  EXPECT_EQ(execute(unknown, 4), status::kFailure);
  EXPECT_NE(unknown.call_text(dz::ErrorText.id).find("77"), std::string::npos)
      << unknown.call_text(dz::ErrorText.id);
}

TEST_P(DesignTest, ListsPutAreWrittenWithTheHeaderAndReplaceTheStoredOnes) {
  add_with_lists("Sleeve", 1, 1);
  // Just one design is stored at this point, so the query needs no WHERE to find its id.
  const int64_t id = scalar("SELECT id FROM zv_design");
  const std::string p = std::to_string(id) + "|";
  // Each row starts with the design's id, so with id 1 the first would read "1|1|12.5". User
  // fields are identified by field id, while styles and print items also carry a position counted
  // from 1 in the order they were put.
  EXPECT_EQ(rows_of("zv_design_user_field"),
            (std::vector<std::string>{p + "1|12.5", p + "3|blue"}));
  EXPECT_EQ(rows_of("zv_design_style", "design_id, position, code, description"),
            (std::vector<std::string>{p + "1|FEFCO-0201|slotted", p + "2|RSC|regular"}));
  EXPECT_EQ(rows_of("zv_design_print_item"), (std::vector<std::string>{p + "1|4|Front", p + "2|9|Back"}));

  // Only user fields and print items put: they are replaced (print items by
  // none), styles and thumbnails stay, and so does the header.
  Obj u = keyed("SLEEVE", 1, 1);
  u.set(dz::UserFields.id, user_fields({{5, "new"}}));
  // Putting an empty list is not the same as putting none: the empty one deletes the stored print
  // items, whereas the styles, never put on this object, are kept.
  u.set(dz::PrintItems.id, print_items({}));
  ASSERT_EQ(execute(u, 2), 0) << u.call_text(dz::ErrorText.id);
  EXPECT_EQ(rows_of("zv_design_user_field"), (std::vector<std::string>{p + "5|new"}));
  EXPECT_TRUE(rows_of("zv_design_print_item").empty());
  EXPECT_EQ(rows_of("zv_design_style").size(), 2u);
  EXPECT_EQ(rows_of("zv_design_thumbnail", "position").size(), 1u);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM zv_design WHERE author = 'Ana'"), 1);

  // Deleting the design takes every attached row along.
  ASSERT_EQ(execute(keyed("Sleeve", 1, 1), 3), 0);
  // The header rows are among these sets, so the loop also checks that the design itself is gone.
  for (const auto& rows : all_design_rows()) EXPECT_TRUE(rows.empty());
}

TEST_P(DesignTest, AFailureAtAnyChildTableLeavesTheStoredDesignAsItWas) {
  add_with_lists("Wrap", 1, 1);
  const auto before = all_design_rows();
  const char* tables[] = {"zv_design_user_field", "zv_design_style", "zv_design_print_item",
                          "zv_design_thumbnail"};
  for (const char* table : tables) {
    // Both moments matter. Failing before the statement shows that earlier writes are undone, and
    // failing after it shows that the rows this statement wrote are undone too.
    for (const bool after_run : {false, true}) {
      SCOPED_TRACE(std::string(table) + (after_run ? ", after the statement ran" : ", before it ran"));
      testing::fail_statement(table, "planned write failure", after_run);
      Obj u = keyed("Wrap", 1, 1);
      // The header and the four lists are all changed, so a partial write at whichever table fails
      // would show up in the comparison with `before`.
      u.set(dz::Author.id, Text("changed"));
      u.set(dz::UserFields.id, user_fields({{8, "x"}}));
      u.set(dz::Styles.id, styles({{"S", "s"}}));
      u.set(dz::PrintItems.id, print_items({{1, "p"}}));
      u.set(dz::Thumbnails.id, thumbnails({{2, {9}}}));
      EXPECT_EQ(execute(u, 2), status::kStoreFailure);
      EXPECT_NE(u.call_text(dz::ErrorText.id).find("planned write failure"), std::string::npos);
      EXPECT_EQ(all_design_rows(), before);
      testing::clear();

      // An insert that fails at the table leaves no design behind.
      testing::fail_statement(table, "planned write failure", after_run);
      // Revision 2 is not stored, so the insert cannot be turned down for a taken key and gets as
      // far as the failing table.
      Obj n = keyed("Wrap", 1, 2);
      n.set(dz::UserFields.id, user_fields({{8, "x"}}));
      n.set(dz::Styles.id, styles({{"S", "s"}}));
      n.set(dz::PrintItems.id, print_items({{1, "p"}}));
      n.set(dz::Thumbnails.id, thumbnails({{2, {9}}}));
      EXPECT_EQ(execute(n, 1), status::kStoreFailure);
      EXPECT_EQ(all_design_rows(), before);
      testing::clear();
    }
  }
}

TEST_P(DesignTest, ElementsThatCannotBeStoredAreRefusedBeforeAnythingIsWritten) {
  add_with_lists("Box", 1, 1);
  const auto before = all_design_rows();
  struct Case {
    const char* what;
    DISPID member;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    // The variant is built only when its case runs.
    VARIANT (*list)();
    const char* named;
  };
  // The lengths sit one past the limit: 21 characters against 20, and 41 against 40. Elements are
  // counted from 1 in the messages, so the second print item is "element 2".
  const Case cases[] = {
      {"a style code longer than 20", dz::Styles.id,
       [] { return styles({{std::string(21, 'c'), ""}}); }, "Code of element 1 of Styles"},
      {"a user field given twice", dz::UserFields.id,
       [] { return user_fields({{2, "a"}, {2, "b"}}); }, "user field 2 twice"},
      {"a print item name longer than 40", dz::PrintItems.id,
       [] { return print_items({{1, "ok"}, {2, std::string(41, 'n')}}); },
       "PrintItemName of element 2 of PrintItems"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Obj u = keyed("Box", 1, 1);
    // A valid header change goes along with the bad list. If the header were written before the
    // lists were checked, the comparison with `before` would catch it.
    u.set(dz::Author.id, Text("changed"));
    u.set(c.member, c.list());
    EXPECT_EQ(execute(u, 2), status::kFailure);
    EXPECT_NE(u.call_text(dz::ErrorText.id).find(c.named), std::string::npos)
        << u.call_text(dz::ErrorText.id);
    EXPECT_EQ(all_design_rows(), before);
  }
}

TEST_P(DesignTest, ThumbnailsOfNoBytesAndOfThirtyMegabytesAreReadWithoutExecute) {
  std::vector<uint8_t> large(30u * 1024u * 1024u);
  // Neighbouring bytes differ, which makes zeroed or lost stretches visible: the values start 0,
  // 16, 32, 49, since 3 * 131 is 393 and 393 >> 3 is 49.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 131u >> 3);
  add("Poster", 1, 1);
  Obj w = keyed("Poster", 1, 1);
  w.set(dz::Thumbnails.id, thumbnails({{5, {}}, {7, large}}));
  ASSERT_EQ(execute(w, 2), 0) << w.call_text(dz::ErrorText.id);

  Obj r = keyed("poster", 1, 1);
  // No Execute has run on `r`: reading Thumbnails fetches them by the key that was put, here in
  // another letter case.
  const auto got = thumbs_of(r);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, 5);
  EXPECT_TRUE(got[0].second.empty());
  EXPECT_EQ(got[1].first, 7);
  EXPECT_TRUE(got[1].second == large) << "the 30 MB thumbnail did not come back byte for byte";

  // A design without thumbnails (or not stored) answers an empty array.
  add("Plain", 1, 1);
  for (const char* name : {"Plain", "Nowhere"}) {
    SCOPED_TRACE(name);
    // Starts as the opposite of the expected value, so the check passes only if the answer really
    // set it. The case without a login below does the same the other way round.
    VARTYPE vt = VT_EMPTY;
    EXPECT_TRUE(thumbs_of(keyed(name, 1, 1), &vt).empty());
    EXPECT_EQ(vt, VT_ARRAY | VT_DISPATCH);
  }
  // Without a login nothing is read: VT_EMPTY, and ErrorText says why.
  Obj anonymous(dz::kClass.clsid);
  // The key names a design that has thumbnails, so the empty answer can only be due to the missing
  // login.
  key(anonymous, "Poster", 1, 1);
  VARTYPE vt = VT_ARRAY;
  EXPECT_TRUE(thumbs_of(anonymous, &vt).empty());
  EXPECT_EQ(vt, VT_EMPTY);
  EXPECT_EQ(anonymous.call_text(dz::ErrorText.id), "not logged in");
}

TEST_P(DesignTest, ACopyIsANewRevisionWithItsListsAndAMoveChangesTheKey) {
  add_with_lists("Carton", 1, 1);
  // Sums up a design as its row count in each attached table followed by its author, which lets a
  // copy be compared with its source. The select also checks that the design can be found by its
  // key.
  const auto lists_of = [&](const std::string& name, int16_t revision) {
    Obj d = keyed(name, 1, revision);
    EXPECT_EQ(execute(d, 4), 0);
    const std::string id = std::to_string(
        scalar("SELECT id FROM zv_design WHERE name = '" + name + "' AND revision = " +
               std::to_string(revision)));
    std::vector<std::string> rows;
    for (const char* t : {"zv_design_user_field", "zv_design_style", "zv_design_print_item",
                          "zv_design_thumbnail"}) {
      rows.push_back(std::to_string(
          scalar(std::string("SELECT COUNT(*) FROM ") + t + " WHERE design_id = " + id)));
    }
    rows.push_back(d.get_text(dz::Author.id));
    return rows;
  };
  const std::vector<std::string> original = lists_of("Carton", 1);
  EXPECT_EQ(original, (std::vector<std::string>{"2", "2", "2", "1", "Ana"}));

  Obj src = keyed("Carton", 1, 1);
  // The arguments are the mode (1 copies, 2 moves) and then the target's name, resource and
  // revision. The source is the key put on the object.
  ASSERT_EQ(src.number(dz::CopyMoveDesingProject.id, {I4(1), Text("Carton"), I4(1), I2(2)}), 0)
      << src.call_text(dz::ErrorText.id);
  EXPECT_EQ(lists_of("Carton", 2), original);
  EXPECT_EQ(lists_of("Carton", 1), original);
  // lists_of compares only how many rows there are, so the types and bytes of the thumbnails are
  // compared here.
  EXPECT_EQ(thumbs_of(keyed("Carton", 1, 2)), thumbs_of(keyed("Carton", 1, 1)));

  const int64_t moved_id = scalar("SELECT id FROM zv_design WHERE revision = 2");
  Obj mv = keyed("Carton", 1, 2);
  ASSERT_EQ(mv.number(dz::CopyMoveDesingProject.id, {I4(2), Text("Case"), I4(1), I2(5)}), 0)
      << mv.call_text(dz::ErrorText.id);
  EXPECT_EQ(execute(keyed("Carton", 1, 2), 4), status::kNoRow);
  EXPECT_EQ(lists_of("Case", 5), original);
  // A move keeps the row's id. The attached rows refer to the design by that id, so they stay with
  // it under the new key.
  EXPECT_EQ(scalar("SELECT id FROM zv_design WHERE name = 'Case'"), moved_id);
  // A move to another letter case of its own key renames it.
  ASSERT_EQ(keyed("Case", 1, 5).number(dz::CopyMoveDesingProject.id,
                                       {I4(2), Text("CASE"), I4(1), I2(5)}),
            0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM zv_design WHERE name = 'CASE'"), 1);
}

TEST_P(DesignTest, CopyMoveRefusesATakenKeyAnUnknownModeAndAMissingDesign) {
  add_with_lists("Carton", 1, 1);
  // Occupies the key that the first two cases aim at, in another letter case.
  add("Carton", 1, 2);
  const auto before = all_design_rows();
  struct Case {
    const char* what;
    const char* source;
    int32_t mode;
    const char* target;
    int32_t status;
    const char* named;
  };
  const Case cases[] = {
      {"a copy onto a stored key", "Carton", 1, "CARTON", status::kStoreFailure, "already exists"},
      {"a move onto a stored key", "Carton", 2, "carton", status::kStoreFailure, "already exists"},
      {"mode 3", "Carton", 3, "Other", status::kFailure, "mode 3"},
      {"an empty target name", "Carton", 1, "", status::kFailure, "must not be empty"},
      {"a blank-padded target name", "Carton", 2, "Other ", status::kFailure, "blank"},
      {"a design that is not stored", "Nothing", 1, "Other", status::kNoRow, "no design"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Obj d = keyed(c.source, 1, 1);
    // The target is always resource 1, revision 2, which only "Carton" holds. "Other" is therefore
    // free, and those cases must fail for the reason they name.
    EXPECT_EQ(d.number(dz::CopyMoveDesingProject.id, {I4(c.mode), Text(c.target), I4(1), I2(2)}),
              c.status);
    EXPECT_NE(d.call_text(dz::ErrorText.id).find(c.named), std::string::npos)
        << d.call_text(dz::ErrorText.id);
    EXPECT_EQ(all_design_rows(), before);
  }
  // A copy that fails while its lists are copied leaves no new design.
  testing::fail_statement("zv_design_thumbnail", "planned copy failure", true);
  // The target key is free and the planned failure comes after the thumbnail statement has run, so
  // the new header and the lists copied so far must be rolled back.
  EXPECT_EQ(keyed("Carton", 1, 1).number(dz::CopyMoveDesingProject.id,
                                         {I4(1), Text("Copy"), I4(1), I2(1)}),
            status::kStoreFailure);
  EXPECT_EQ(all_design_rows(), before);
}

// Tests written with TEST_P run only once they are instantiated, so without this line none of the
// tests above would run.
ZURAV_INSTANTIATE_STORES(DesignTest);

}  // namespace
}  // namespace zurav::control::test
