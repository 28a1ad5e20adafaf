// The main control's document exports before a control is loaded and with
// pointers they cannot write through: a status, never a throw or a crash.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/frame_test_util.h"

namespace zurav::frame::test {
namespace {

// One row of a table-driven test. `run` is a std::function so that captureless lambdas, lambdas
// holding references and one with its own mutable copy can sit in the same table; it can still be
// invoked through a const Call&.
struct Call {
  const char* name;
  std::function<int()> run;
  int expected;
};

// Answers the record by value so that a static can be initialised with it in one expression, which
// runs the init function just once.
DesignDBEnt design_record() {
  DesignDBEnt d;
  DB_InitDesignEnt(&d);
  return d;
}

// The lambdas run after this function has returned, so whatever they write to must outlive it.
// That is why the outputs are statics, which a lambda uses without capturing; a plain local
// captured by reference would dangle.
std::vector<Call> calls_without_control() {
  static int32_t revision = 0;
  static unsigned char found = 0;
  static DesignDBEnt design = design_record();
  static LayoutDBEnt layout;
  DB_InitLayoutEnt(&layout);
  static IPicture* picture = nullptr;
  // Shared by the three user-field readers. For these, list_export sets the list to null, then
  // with_control finds no control and answers 9 before the reader body runs, so no definitions are
  // read and no list is left to free.
  static UserFieldDataDBEnt* values = nullptr;
  static DesignStyleDBEnt* styles = nullptr;
  static PrintItemDBEnt* items = nullptr;
  static DesignKeyPrintItemDBEnt* layout_items = nullptr;
  static MachineDBEnt* machines = nullptr;
  static char text[DB_AUTONUM_FILE_CAPACITY];
  static PrintItemDBEnt item;
  DB_InitPrintItemEnt(&item);
  // Not static, so its lambda takes a copy of the four bytes; `mutable` lets that copy be passed
  // as a non-const pointer.
  unsigned char bytes[4] = {1, 2, 3, 4};
  return {
      {"highest design revision", [] { return DB_GetHighestDesignRev("box", 1, &revision); }, 9},
      {"highest layout revision", [] { return DB_GetHighestLayoutRev("sheet", 1, &revision); }, 9},
      {"set layout", [] { return DB_SetLayoutEntity(1, 1, &layout); }, 9},
      {"delete layout", [] { return DB_DeleteLayout("sheet", 1, 1, 0); }, 9},
      {"delete design", [] { return DB_DeleteDesign("box", 1, 0, 2); }, 9},
      {"delete placed designs", [] { return DB_DeleteAllDBLayoutDesigns("sheet", 1, 0); }, 9},
      {"get placed design", [] { return DB_GetEmbDesignEntity("sheet", 1, 0, 1, 1, &design, &found); }, 9},
      {"set placed design", [] { return DB_SetEmbDesignEntity("sheet", 1, 0, 1, 1, &design); }, 9},
      {"thumbnail", [] { return DB_GetDesignThumbnailDBX("box", 1, 0, &picture); }, 9},
      {"save thumbnail", [bytes]() mutable { return DB_SaveEmbDesignThumbnail("sheet", 1, 0, 1, 0, 4, bytes); }, 9},
      {"autonumber file", [] { return DB_GetDBAutoNumFile(1, 2, text); }, 9},
      {"autonumber exists", [] { return DB_CheckAutoNumExistence(1, 2); }, 0},
      {"design user fields", [] { return DB_GetDesignUserFields("box", 1, 0, 1, nullptr, &values); }, 9},
      {"layout user fields", [] { return DB_GetLayoutUserFields("sheet", 1, 0, 1, nullptr, &values); }, 9},
      {"placed user fields", [] { return DB_GetEmbDesignUserFields("sheet", 1, 0, 1, 1, nullptr, &values); }, 9},
      {"set layout user fields", [] { return DB_SetLayoutUserFields("sheet", 1, 0, 1, 1, nullptr); }, 9},
      {"set placed user fields", [] { return DB_SetEmbDesignUserFields("sheet", 1, 0, 1, 1, nullptr); }, 9},
      {"all styles", [] { return DB_GetAllDesignStyles(&styles); }, 9},
      {"design styles", [] { return DB_GetDesignStyles("box", 1, 0, &styles); }, 9},
      {"style name", [] { return DB_GetDesignStyleName("A1", text, &found); }, 9},
      {"add styles", [] { return DB_AddDesignStyles(nullptr, 1); }, 9},
      {"remove styles", [] { return DB_RemoveNonexistantStyles(&styles); }, 9},
      {"set placed styles", [] { return DB_SetEmbDesignStyles("sheet", 1, 0, 1, nullptr); }, 9},
      {"design print items", [] { return DB_GetDesignPrintItems("box", 1, 0, &items); }, 9},
      {"layout print items", [] { return DB_GetLayoutPrintItems("sheet", 1, 0, &layout_items); }, 9},
      {"set placed print items", [] { return DB_SetEmbDesignPrintItems("sheet", 1, 0, 1, nullptr); }, 9},
      {"update print item", [] { return DB_UpdateLayoutPrintItems("sheet", 1, 0, 1, &item, 1, 2); }, 9},
      {"machines", [] { return GetDBAllLayMachines(1, &machines); }, 9},
      {"synch machines", [] { return DB_SynchLayoutMachines(nullptr, nullptr, nullptr); }, 9},
  };
}

// Adds nothing to the base fixture and loads no control, unlike DocumentTest; a test here that
// needs one calls DB_LoadDataBaseDll itself.
class DocumentExports : public FrameTest {};

// The autonumber existence check is the exception in the table: it expects 0, so the expected
// status is kept per entry.
TEST_F(DocumentExports, WithoutAControlEveryExportAnswersNine) {
  for (const Call& c : calls_without_control()) {
    // All entries fail on the same EXPECT line, so the trace is what tells which export answered
    // wrongly.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(), c.expected);
  }
}

// Each output starts with a value that differs from its reset state, so an export that returned 9
// without touching it would be caught.
TEST_F(DocumentExports, OutputsAreResetBeforeTheControlIsAsked) {
  int32_t revision = 5;
  EXPECT_EQ(DB_GetHighestDesignRev("box", 1, &revision), 9);
  EXPECT_EQ(revision, 0);
  // A non-null marker, not a real picture: the export has to overwrite it, since releasing it
  // would call through the memory of an int.
  IPicture* picture = reinterpret_cast<IPicture*>(&revision);
  EXPECT_EQ(DB_GetDesignThumbnailDBX("box", 1, 0, &picture), 9);
  EXPECT_EQ(picture, nullptr);
  // The same marker for a list head; freeing the old list instead of dropping it would act on a
  // stack address.
  DesignStyleDBEnt* styles = reinterpret_cast<DesignStyleDBEnt*>(&revision);
  EXPECT_EQ(DB_GetAllDesignStyles(&styles), 9);
  EXPECT_EQ(styles, nullptr);
  unsigned char found = 1;
  char description[DB_STYLE_DESCRIPTION_CAPACITY] = "old";
  EXPECT_EQ(DB_GetDesignStyleName("A1", description, &found), 9);
  EXPECT_EQ(found, 0);
  EXPECT_STREQ(description, "");
}

TEST_F(DocumentExports, PointersThatCannotBeWrittenThroughAre204) {
  // With a control loaded, 9 is no longer the expected answer, whichever an export tests first,
  // its arguments or the control. list_export, for one, refuses a null list before it looks for a
  // control.
  DB_LoadDataBaseDll(true);
  unsigned char found = 0;
  char text[DB_AUTONUM_FILE_CAPACITY];
  // These lambdas may capture locals by reference, because the table is run before the function
  // returns.
  const Call calls[] = {
      {"highest revision", [] { return DB_GetHighestDesignRev("box", 1, nullptr); }, 204},
      {"layout record", [] { return DB_SetLayoutEntity(1, 1, nullptr); }, 204},
      {"placed design record", [&] { return DB_GetEmbDesignEntity("s", 1, 0, 1, 1, nullptr, &found); }, 204},
      {"found flag", [] {
         // The record is a valid, initialised one, which leaves the null flag as the only reason
         // for the 204.
         DesignDBEnt d;
         DB_InitDesignEnt(&d);
         return DB_GetEmbDesignEntity("s", 1, 0, 1, 1, &d, nullptr);
       }, 204},
      {"set placed design", [] { return DB_SetEmbDesignEntity("s", 1, 0, 1, 1, nullptr); }, 204},
      {"picture", [] { return DB_GetDesignThumbnailDBX("box", 1, 0, nullptr); }, 204},
      {"thumbnail bytes", [] { return DB_SaveEmbDesignThumbnail("s", 1, 0, 1, 0, 10, nullptr); }, 204},
      {"thumbnail count", [] {
         // The pointer is good here and the count of -1 is at fault, the reverse of the entry
         // before it, where a count of 10 comes with null.
         unsigned char b = 0;
         return DB_SaveEmbDesignThumbnail("s", 1, 0, 1, 0, -1, &b);
       }, 204},
      {"autonumber file name", [] { return DB_GetDBAutoNumFile(1, 2, nullptr); }, 204},
      {"autonumber value out of range", [&] { return DB_GetDBAutoNumFile(1, 70000, text); }, 204},
      {"user-field list", [] { return DB_GetLayoutUserFields("s", 1, 0, 1, nullptr, nullptr); }, 204},
      {"style list", [] { return DB_GetAllDesignStyles(nullptr); }, 204},
      {"style description", [&] { return DB_GetDesignStyleName("A1", nullptr, &found); }, 204},
      {"style list to filter", [] { return DB_RemoveNonexistantStyles(nullptr); }, 204},
      {"print items", [] { return DB_GetDesignPrintItems("b", 1, 0, nullptr); }, 204},
      {"print item to update", [] { return DB_UpdateLayoutPrintItems("s", 1, 0, 1, nullptr, 1, 2); }, 204},
      {"machines", [] { return GetDBAllLayMachines(1, nullptr); }, 204},
      {"owner found flag", [] {
         // Only the flag is null here; the next entry swaps the two, so each pointer is tested
         // alone.
         OwnerDBEnt o;
         return DB_GetOwnerEntity(0, 1, 1, &o, nullptr);
       }, 204},
      {"owner record", [&] { return DB_GetOwnerEntity(0, 1, 1, nullptr, &found); }, 204},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(), c.expected);
  }
}

// The failed conversion surfaces as an exception that status_of_current_exception turns into 204
// when its code is E_INVALIDARG; other failures become 4.
TEST_F(DocumentExports, ATextThatDoesNotDecodeIsRefusedBeforeTheControlIsAsked) {
  DB_LoadDataBaseDll(true);
  // Starts at 3 so that the 0 expected below proves the output is reset even when the name is
  // refused. In the literal, the escape ends after \x80 because `n` is not a hex digit.
  int32_t revision = 3;
  // A lone continuation byte is not UTF-8, the default code page.
  EXPECT_EQ(DB_GetHighestDesignRev("bad\x80name", 1, &revision), 204);
  EXPECT_EQ(revision, 0);
  EXPECT_EQ(DB_DeleteLayout("bad\x80name", 1, 1, 0), 204);
}

}  // namespace
}  // namespace zurav::frame::test
