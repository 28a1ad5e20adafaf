// The lists attached to a design, through their exports: user-field values
// with the unit rule, styles, print items and the thumbnail; what the store
// holds afterwards, and the failures of the element arrays and the update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/classes/design.h"
#include "contract/classes/design_elements.h"
#include "contract/classes/user_fields.h"
#include "documents/documents_test_util.h"

namespace zurav::documents::test {
namespace {

namespace ds = contract::design;
using Rows = std::vector<std::vector<std::string>>;

// Each test starts with one design, "Carton" revision 1, already stored. The row helpers read the
// tables by SQL, so a test checks what was stored and not what a read export makes of it.
class DesignListOps : public DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    // A skip in the base SetUp only ends that function, so this one has to stop by itself before
    // it touches the store.
    if (IsSkipped()) return;
    res_ = resource();
    DesignDBEnt d = make_design(kName, res_, 1);
    DB_SetDesignEntity(nullptr, 1, 0, &d);
  }
  // Rows come in field id order, whatever the order of the list that was given. The design is
  // matched by name alone.
  Rows user_fields() {
    return rows(
        "SELECT f.field_id, f.value FROM zv_design_user_field f JOIN zv_design d ON d.id = "
        "f.design_id WHERE d.name = ? ORDER BY f.field_id",
        {kName});
  }
  // Ordered by position, so the expected rows also check that the order of the caller's list is
  // kept.
  Rows styles() {
    return rows(
        "SELECT s.code, s.description FROM zv_design_style s JOIN zv_design d ON d.id = "
        "s.design_id WHERE d.name = ? ORDER BY s.position",
        {kName});
  }
  Rows print_items() {
    return rows(
        "SELECT p.print_item_id, p.name FROM zv_design_print_item p JOIN zv_design d ON d.id = "
        "p.design_id WHERE d.name = ? ORDER BY p.position",
        {kName});
  }
  static constexpr const char* kName = "Carton";
  int32_t res_ = 0;
};

// A user-field definition of the design type, stored.
UserFieldDBEnt add_field(int32_t id, int32_t unit_type) {
  UserFieldDBEnt f;
  DB_InitUserFieldEnt(&f);
  f.id = id;
  f.type = USER_FIELD_DESIGN;
  f.unitTypeId = unit_type;
  DT_SET(f.description, "Field " + std::to_string(id));
  DB_AddNewUserfield(&f);
  return f;
}

// A value list owned by the test.
struct Values {
  UserFieldDataDBEnt* head = nullptr;
  UserFieldDataDBEnt* tail = nullptr;
  ~Values() { DB_FreeUserFieldDataEntList(head); }
  // Appends: the first record becomes the head, each later one the next of the current tail. Text
  // and number are given separately because the unit rule tests the text for emptiness but
  // calculates with the number.
  void add(int32_t id, const std::string& text, float number) {
    UserFieldDataDBEnt* v = nullptr;
    DB_NewUserFieldDataEnt(&v);
    v->userFieldId = id;
    DT_SET(v->value, text);
    v->numericValue = number;
    (tail == nullptr ? head : tail->next) = v;
    tail = v;
  }
};

TEST_P(DesignListOps, UserFieldValuesInAUnitAreStoredMetric) {
  add_field(1, 0);  // a plain text field
  add_field(2, 1);  // a length: 25.4 mm per inch
  add_field(3, 1);
  Values values;
  values.add(1, "blue", 0.0f);
  values.add(2, "2", 2.0f);
  // The empty text is tested before the number is used, so the 5 does not turn into 127.000000.
  values.add(3, "", 5.0f);  // an empty value stays empty
  values.add(9, "77", 77.0f);  // no definition: stored as given
  // Not metric and without definitions, so they are read from the store. Field 2 becomes 2 * 25.4
  // = 50.800000; field 1 has no unit and field 9 is found neither in the list nor by itself, so
  // both keep their text.
  DB_SetDesignUserFields(nullptr, kName, res_, 1, 0, values.head, nullptr);
  EXPECT_EQ(user_fields(), (Rows{{"1", "blue"}, {"2", "50.800000"}, {"3", ""}, {"9", "77"}}));
  EXPECT_STREQ(values.head->next->value, "2");  // the caller's list is not changed

  // Metric: the number itself, printed the same way; the given definitions
  // are used, and a value not among them is looked up by itself.
  UserFieldDBEnt only;
  // A list of one record on the test's stack. The export frees only definitions it has read
  // itself, so passing this address is allowed.
  DB_InitUserFieldEnt(&only);
  only.id = 2;
  only.unitTypeId = 1;
  only.factor = 25.4f;
  Values metric;
  metric.add(2, "50.8", 50.8f);
  metric.add(3, "1", 1.0f);
  // With metric set the factor is 1.0, but the text is still rewritten from the number: "1"
  // becomes "1.000000". The float 50.8f goes through its shortest decimal and so does not end as
  // 50.799999.
  DB_SetDesignUserFields(nullptr, kName, res_, 1, 1, metric.head, &only);
  EXPECT_EQ(user_fields(), (Rows{{"2", "50.800000"}, {"3", "1.000000"}}));

  // Imperial with the given definition: its factor is what counts.
  only.factor = 10.0f;
  Values imperial;
  imperial.add(2, "3", 3.0f);
  DB_SetDesignUserFields(nullptr, kName, res_, 1, 0, imperial.head, &only);
  EXPECT_EQ(user_fields(), (Rows{{"2", "30.000000"}}));

  // An empty list clears them.
  DB_SetDesignUserFields(nullptr, kName, res_, 1, 0, nullptr, nullptr);
  // A null list does not skip the update: it runs with an array of no elements, which removes the
  // rows of the call before.
  EXPECT_TRUE(user_fields().empty());
}

TEST_P(DesignListOps, AFailingDefinitionReadLeavesTheValueUnconverted) {
  add_field(2, 1);
  // The value stays "2" only if both reads fail: the one of all definitions, and then the one of
  // field 2 by itself. Either of them succeeding would give 50.800000. Both exceptions are caught
  // inside the export, so the write still goes through.
  control_testing::fail_execute(contract::user_fields::kClass.clsid, 4, 5, "down", -1);
  Values values;
  values.add(2, "2", 2.0f);
  DB_SetDesignUserFields(nullptr, kName, res_, 1, 0, values.head, nullptr);
  control_testing::clear();
  EXPECT_EQ(user_fields(), (Rows{{"2", "2"}}));
}

TEST_P(DesignListOps, StylesAndPrintItemsReplaceTheStoredLists) {
  DesignStyleDBEnt second{};
  DT_SET(second.code, "FEFCO 0201");
  DT_SET(second.description, "Slotted");
  DesignStyleDBEnt first{};
  DT_SET(first.code, "TRAY");
  DT_SET(first.description, "Tray");
  // The list runs TRAY, then FEFCO 0201. The records live on the stack and are only read by the
  // export; the zeroed next of the second ends the list.
  first.next = &second;
  DB_SetDesignStyles(nullptr, kName, res_, 1, &first);
  EXPECT_EQ(styles(), (Rows{{"TRAY", "Tray"}, {"FEFCO 0201", "Slotted"}}));
  // The former tail passed as a list of its own: TRAY must disappear, which shows that the list is
  // replaced and not merged.
  DB_SetDesignStyles(nullptr, kName, res_, 1, &second);
  EXPECT_EQ(styles(), (Rows{{"FEFCO 0201", "Slotted"}}));
  DB_SetDesignStyles(nullptr, kName, res_, 1, nullptr);
  EXPECT_TRUE(styles().empty());

  PrintItemDBEnt blue{};
  blue.printItemId = 2;
  DT_SET(blue.name, "Blue");
  PrintItemDBEnt red{};
  red.printItemId = 1;
  DT_SET(red.name, "Red");
  red.next = &blue;
  DB_SetDesignPrintItems(nullptr, kName, res_, 1, &red);
  EXPECT_EQ(print_items(), (Rows{{"1", "Red"}, {"2", "Blue"}}));
  DB_SetDesignPrintItems(nullptr, kName, res_, 1, nullptr);
  EXPECT_TRUE(print_items().empty());
}

TEST_P(DesignListOps, AWriteInATransactionIsUndoneByItsRollback) {
  DesignStyleDBEnt style{};
  DT_SET(style.code, "KEPT");
  DB_SetDesignStyles(nullptr, kName, res_, 1, &style);
  IDispatch* transaction = DBC_StartTransaction();
  DesignStyleDBEnt other{};
  DT_SET(other.code, "UNDONE");
  // The transaction handle is put into the design object's Connection, which ties this update to
  // it. The call above passed null, so its row does not depend on the rollback.
  DB_SetDesignStyles(transaction, kName, res_, 1, &other);
  DBC_RollbackTransaction(transaction);
  EXPECT_EQ(styles(), (Rows{{"KEPT", ""}}));
}

TEST_P(DesignListOps, ArraysAndUpdatesFailCleanly) {
  add_field(1, 0);
  Values values;
  values.add(1, "x", 0.0f);
  DesignStyleDBEnt style{};
  DT_SET(style.code, "TRAY");
  PrintItemDBEnt item{};
  DT_SET(item.name, "Red");
  // The lambdas hold references to the records above, so those must outlive this vector. Its order
  // is also that of the two arrays below, which are read by the same index.
  const std::vector<NamedOp> ops = {
      {"user fields",
       [&] { DB_SetDesignUserFields(nullptr, kName, res_, 1, 1, values.head, nullptr); }},
      {"styles", [&] { DB_SetDesignStyles(nullptr, kName, res_, 1, &style); }},
      {"print items", [&] { DB_SetDesignPrintItems(nullptr, kName, res_, 1, &item); }},
  };
  config::test::expect_frame_faults(ops, ds::kClass.clsid, "Design", "dbDesign->CreateDispatch");

  // An element that cannot be made cannot be stored in the array.
  const char* elements[] = {contract::design_user_field::kClass.clsid,
                            contract::design_style::kClass.clsid,
                            contract::design_print_item::kClass.clsid};
  // Only the building of the print-item array is labelled "Projects"; a failing update of the same
  // export is still reported as "Design".
  const char* labels[] = {"Design", "Design", "Projects"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(ops[i].name);
    // The elements are made before the design object is begun, so this failure comes out before
    // any update is tried.
    control_testing::fail_creation(elements[i]);
    expect_throws(ops[i].run, {labels[i], 203, "SafeArrayPutElement", ""});
    control_testing::clear();
    // Every nonzero status of the update must throw, with the status and the planned error text
    // passed on unchanged.
    for (int16_t status : {4, 5, 11}) {
      control_testing::fail_execute(ds::kClass.clsid, 2, status, "planned");
      expect_throws(ops[i].run, {"Design", status, "designDB->Execute(ACTION_UPDATE)", "planned"});
      control_testing::clear();
    }
  }
  // A design that is not stored has no lists to replace.
  expect_throws([&] { DB_SetDesignStyles(nullptr, "Missing", res_, 1, &style); },
                {"Design", 11, "designDB->Execute(ACTION_UPDATE)", kAnyMessage});
  // A null name is refused before the operation is made, so the function's own name is the context
  // and not an Execute.
  expect_throws([&] { DB_SetDesignStyles(nullptr, nullptr, res_, 1, &style); },
                {"Design", 204, "DB_SetDesignStyles", "the design name is null"});
  EXPECT_EQ(styles(), Rows{});
}

TEST_P(DesignListOps, ThumbnailsOfEverySizeComeBackWhole) {
  struct Case {
    const char* name;
    std::size_t size;
  };
  for (const Case& c : std::vector<Case>{{"empty", 0}, {"small", 3}, {"24 MB", 24u << 20}}) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes(c.size);
    // The multiplier is odd, so 256 neighbouring bytes are all different (0, 131, 6, ...), and a
    // shifted or cut copy would show.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 131u);
    // For the empty case the data pointer may be null; that is accepted because the pointer is
    // checked only when the count is above zero.
    DB_SaveDesignThumbnail(nullptr, kName, res_, 1, 7, static_cast<int32_t>(bytes.size()),
                           bytes.data());
    int32_t count = -1;
    // Neither this pointer nor the count of -1 is a possible result, so the checks below prove
    // that the export has set both, even with nothing to return.
    unsigned char* got = reinterpret_cast<unsigned char*>(0x1);
    int16_t type = 0;
    DB_GetDesignThumbnail(nullptr, kName, res_, 1, &count, &got, &type);
    if (c.size == 0) {
      EXPECT_EQ(count, 0);
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_EQ(count, static_cast<int32_t>(c.size));
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(std::memcmp(got, bytes.data(), c.size), 0);
      EXPECT_EQ(type, 7);
    }
    // The buffer comes from new[] and belongs to the caller; for the empty case it is null, which
    // delete[] accepts.
    delete[] got;
  }
}

TEST_P(DesignListOps, ADesignWithoutThumbnailGivesNothing) {
  int32_t count = -1;
  unsigned char* got = reinterpret_cast<unsigned char*>(0x1);
  int16_t type = 3;
  DB_GetDesignThumbnail(nullptr, kName, res_, 1, &count, &got, &type);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(got, nullptr);
  // A missing design is no error here, unlike in the updates: no action runs, and the thumbnail is
  // read straight from the property. The type is not checked, as it is written only when an
  // element is found.
  DB_GetDesignThumbnail(nullptr, "Missing", res_, 1, &count, &got, &type);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(got, nullptr);
}

TEST_P(DesignListOps, ThumbnailFailures) {
  const unsigned char bytes[] = {1, 2, 3};
  // No element object: nothing stored, nothing thrown.
  control_testing::fail_creation(contract::thumbnail::kClass.clsid);
  // Counted before the call, so that the early return is shown to release the design object too.
  const long live = control_testing::live_objects();
  DB_SaveDesignThumbnail(nullptr, kName, res_, 1, 1, 3, bytes);
  EXPECT_EQ(control_testing::live_objects(), live);
  control_testing::clear();
  int32_t count = 0;
  unsigned char* got = nullptr;
  int16_t type = 0;
  DB_GetDesignThumbnail(nullptr, kName, res_, 1, &count, &got, &type);
  EXPECT_EQ(count, 0);

  // A negative count passes the check of the pointer, which needs a count above zero, and then
  // fails under the label of the array creation.
  expect_throws([&] { DB_SaveDesignThumbnail(nullptr, kName, res_, 1, 1, -1, bytes); },
                {"Design", 203, "SafeArrayCreate", ""});
  expect_throws([&] { DB_SaveDesignThumbnail(nullptr, kName, res_, 1, 1, 3, nullptr); },
                {"Design", 204, "DB_SaveDesignThumbnail", "the byte pointer is null"});
  for (int16_t status : {4, 5}) {
    control_testing::fail_execute(ds::kClass.clsid, 2, status, "planned");
    expect_throws([&] { DB_SaveDesignThumbnail(nullptr, kName, res_, 1, 1, 3, bytes); },
                  {"Design", status, "designDB->Execute(ACTION_UPDATE)", "planned"});
    control_testing::clear();
  }
  config::test::expect_frame_faults(
      {{"save", [&] { DB_SaveDesignThumbnail(nullptr, kName, res_, 1, 1, 3, bytes); }},
       {"read", [&] { DB_GetDesignThumbnail(nullptr, kName, res_, 1, &count, &got, &type); }}},
      ds::kClass.clsid, "Design", "dbDesign->CreateDispatch");
}

ZURAV_INSTANTIATE_STORES(DesignListOps);

}  // namespace
}  // namespace zurav::documents::test
