// Table files: every class's table written by Execute(12) and read back by
// Execute(13) value for value; malformed files refused whole with the file
// and the problem named; files that cannot be read or written.
#include "catalogue/table_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "catalogue/catalogue_test_support.h"
#include "objects/class_def.h"
#include "objects/classes.h"
#include "contract/row_buffer.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

namespace rows = contract::rows;

// Looks the member up by name, so that one helper serves all five classes. The 0 is answered only
// after the test has been marked as failed.
DISPID path_member(const ClassDef& def) {
  for (const Member& m : def.members()) {
    if (std::strcmp(m.name, "XmlFilePath") == 0) return m.id;
  }
  ADD_FAILURE() << def.name() << " has no XmlFilePath";
  return 0;
}

// Every row of the open result, every stored column, as ReadRows writes
// them: equal bytes are equal values, doubles bit for bit.
std::vector<uint8_t> read_all(const Obj& o, const ClassDef& def) {
  // The ids follow the column order of the class, so two lists of the same class give bytes that
  // can be compared directly.
  std::vector<DISPID> ids;
  for (int cell : def.column_cells())
    ids.push_back(def.cell_member(static_cast<std::size_t>(cell)).id);
  std::vector<uint8_t> out;
  std::vector<uint8_t> buffer(4096);
  while (true) {
    // The request is built anew on each pass, because a resize below may have moved the buffer and
    // changed its capacity.
    rows::ReadRowsRequest r{};
    r.ids = ids.data();
    r.id_count = static_cast<uint32_t>(ids.size());
    r.max_rows = 1000;
    r.advance = 1;
    r.buffer = buffer.data();
    r.capacity = static_cast<uint32_t>(buffer.size());
    VARIANT arg;
    VariantInit(&arg);
    // The request travels as a pointer to bytes inside a VARIANT, so ReadRows fills in its result
    // fields in place.
    arg.vt = VT_BYREF | VT_UI1;
    arg.pbVal = reinterpret_cast<uint8_t*>(&r);
    Answer a = o.call(contract::kReadRowsId, {arg});
    EXPECT_EQ(a.hr, S_OK);
    const int32_t s = a.number();
    // Taken before the status is looked at, since the call that answers kEndOfList can still have
    // written the last rows.
    out.insert(out.end(), buffer.begin(), buffer.begin() + r.bytes_used);
    if (s == status::kEndOfList) return out;
    if (s != 0) {
      ADD_FAILURE() << "ReadRows answered " << s;
      return out;
    }
    // Nothing written before the end of the list means that the next row does not fit. The buffer
    // grows to twice the need, 10000 bytes for a row of 5000, and the loop asks again.
    if (r.rows_written == 0) buffer.resize(r.bytes_needed * 2);
  }
}

std::string file_text(const std::string& path) {
  // Binary mode keeps line ends as they are. A file that cannot be opened gives the empty text.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& bytes) {
  // Truncating matters where one path is written again and again: a shorter case must not keep the
  // tail of a longer one. The stream closes on return, so the bytes are in the file before an
  // Execute(13) opens it.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      // Only the two standard entries are skipped. Other names with a leading dot stay in the
      // list, so a temporary file left over from write_whole would show up.
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.push_back(e->d_name);
    }
    closedir(dir);
  }
  // readdir promises no order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

class TableFileTest : public CatalogueTest {
 protected:
  // A catalogue whose values test the format: texts with markup, blanks,
  // line ends and characters beyond ASCII; doubles no short decimal holds;
  // a null integer.
  void make_catalogue() {
    const int32_t paper = add_board("KRAFT");
    // 0.16f widened to a double is not the double 0.16 and needs many more digits to be written
    // exactly.
    const int32_t flute_id = add_flute("B", 1.0 / 3.0, static_cast<double>(0.16f));
    // 5e-324 is the smallest positive double and 1e300 lies near the upper end, so both extremes
    // of the exponent go through the file.
    add_flute("E", 5e-324, 1e300);
    const int32_t medium_id = add_medium(paper, flute_id);
    Obj b = board();
    b.set(bd::Code.id, Text("<a href=\"x\">&amp;</a>"));
    b.set(bd::Description.id,
          Text("  two\tlines\r\n\x01\x1fM\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x93\xA6 "));
    b.set(bd::Cal.id, R8(4.064));
    b.set(bd::IL.id, R8(0.1));
    b.set(bd::OG.id, R8(-2.5e-7));
    b.set(bd::BasisWeight.id, R8(static_cast<double>(125.3f)));
    b.set(bd::WeightPerArea.id, R8(1.0 / 7.0));
    // The board names the paper and the medium stored above, so these have to be added first.
    b.set(bd::Liner1.id, I4(paper));
    b.set(bd::Medium1.id, I4(medium_id));
    b.set(bd::Liner2.id, I4(kNullValue));
    // A negative integer, to go with the null one.
    b.set(bd::OutClrDiffuse.id, I4(-1));
    b.set(bd::OutTexImage.id, Text("C:\\textures\\kraft 'brown'.png"));
    run(b, kBoardIds, 1);
    // Folders and nodes are added so that the tables of these two classes have rows as well: the
    // round trip expects no class to be empty.
    const int32_t top = add_folder("Top & \"quoted\"");
    const NodeRow top_node = add_node(0, top, "");
    add_node(b.get_i4(bd::Id.id), 0, top_node.key);
    add_node(paper, 0, "");
    add_folder("empty");
  }
  std::string path(const std::string& name) { return site().folder() + "/" + name; }

  // Execute(12) (save) or Execute(13) (open) of the class with this file; the status.
  int32_t file_action(const ClassDef& def, int16_t action, const std::string& file,
                      Obj* keep = nullptr) {
    // The ids come from the class's own description, so any class with a table file can be driven
    // through the same steps.
    const Ids ids = ids_of(*def.outline().desc);
    Obj o = entity(def.clsid(), ids, login_.get());
    o.set(path_member(def), Text(file));
    const int32_t s = o.number(ids.execute, {I2(action)});
    // The text is read before `o` may be moved into `keep`, after which `o` must not be used.
    error_ = o.call_text(ids.error_text);
    if (keep != nullptr) *keep = std::move(o);
    return s;
  }
  std::string error_;
};

TEST_P(TableFileTest, EveryClassRoundTripsThroughItsFile) {
  make_catalogue();
  for (const ClassDef* def : {&board_class(), &flute_class(), &medium_class(),
                              &board_folder_class(), &board_hierarchy_class()}) {
    SCOPED_TRACE(def->name());
    const std::string file = path(std::string(def->name()) + ".xml");
    // The test stops here on a failure, since the steps after it have no file to read.
    ASSERT_EQ(file_action(*def, 12, file), 0) << error_;

    const Ids ids = ids_of(*def->outline().desc);
    Obj stored = entity(def->clsid(), ids, login_.get());
    run(stored, ids, 4);
    Obj from_file;
    ASSERT_EQ(file_action(*def, 13, file, &from_file), 0) << error_;
    // Both lists must come in the same order for their bytes to match. That holds because
    // Execute(12) writes the rows in the order in which Execute(4) lists them.
    const std::vector<uint8_t> want = read_all(stored, *def);
    // Two empty lists would be equal too and prove nothing.
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(read_all(from_file, *def), want);
  }
}

TEST_P(TableFileTest, TheRowsOfAFileAreReadLikeAList) {
  add_flute("B", 3.6, 6.5);
  add_flute("C", 4.0, 8.0);
  const std::string file = path("flutes.xml");
  ASSERT_EQ(file_action(flute_class(), 12, file), 0) << error_;
  // The file holds what it read, and the store may change after it.
  Obj f = flute();
  // Removes the first flute, "B", after the save and before the file is opened.
  f.set(fl::Id.id, I4(1));
  run(f, kFluteIds, 3);
  Obj rows;
  ASSERT_EQ(file_action(flute_class(), 13, file, &rows), 0) << error_;
  // "B" is no longer in the store, so this row can only have come from the file.
  EXPECT_EQ(rows.get_text(fl::Code.id), "B");
  EXPECT_EQ(rows.get(fl::Height.id).value.dblVal, 3.6);
  EXPECT_EQ(rows.number(kFluteIds.next), 0);
  EXPECT_EQ(rows.get_text(fl::Code.id), "C");
  EXPECT_EQ(rows.get(fl::Pitch.id).value.dblVal, 8.0);
  EXPECT_EQ(rows.number(kFluteIds.next), status::kEndOfList);
  // The path is put, never read back.
  EXPECT_EQ(rows.get(fl::XmlFilePath.id).hr, DISP_E_MEMBERNOTFOUND);
}

// A valid flute table, and the ways a file can be wrong.
const std::string kFlutes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<zurav-table class=\"IFlute\" version=\"1\">\n"
    "  <row Id=\"1\" Code=\"B\" Height=\"3.6\" Pitch=\"6.5\" TakeUpFactor=\"1.45\"/>\n"
    "  <row Id=\"2\" Code=\"C\" Height=\"4\" Pitch=\"8\" TakeUpFactor=\"1.5\"/>\n"
    "</zurav-table>\n";

// Replaces the last occurrence. In `kFlutes` a text found in both rows is therefore changed in row
// 2, which the expected messages count on. A text that is not there fails the test, or the case
// would go on with a valid table.
std::string with(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.rfind(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << from << " is not in the table";
    return text;
  }
  return text.replace(at, from.size(), to);
}

TEST_P(TableFileTest, AMalformedFileIsRefusedWholeNamingTheFileAndTheProblem) {
  const std::string file = path("flutes.xml");
  write_file(file, kFlutes);
  Obj valid;
  // The unchanged table has to be accepted first, so that each refusal below comes from the one
  // change made to it.
  ASSERT_EQ(file_action(flute_class(), 13, file, &valid), 0) << error_;
  EXPECT_EQ(valid.number(kFluteIds.next), 0);
  EXPECT_EQ(valid.get(fl::TakeUpFactor.id).value.dblVal, 1.5);

  // Each case breaks one rule of the reader. Renaming the root takes two replacements, as changing
  // one tag alone would give ill-formed XML and never reach the check of the name. 4294967296 is 2
  // to the power of 32: it parses as 64 bits and then fails the range of an I4. "CCCCC" is one
  // character over the bound of four.
  const struct {
    const char* what;
    std::string bytes;
    // A part of the expected text. It is looked for inside the whole message, which begins with
    // the file.
    const char* problem;
  } cases[] = {
      {"empty", "", "the file is empty"},
      {"not XML", "Id;Code\n1;B\n", "not well-formed XML"},
      {"truncated", kFlutes.substr(0, kFlutes.size() / 2 + 10), "not well-formed XML"},
      {"wrong root", with(with(kFlutes, "</zurav-table>", "</table>"), "<zurav-table", "<table"),
       "the document element is <table>"},
      {"another class's table", with(kFlutes, "IFlute", "IBoard"), "holds a table of \"IBoard\""},
      {"another version", with(kFlutes, "version=\"1\">", "version=\"2\">"), "format version"},
      {"missing attribute", with(kFlutes, " Pitch=\"8\"", ""), "row 2 has no attribute Pitch"},
      {"not a number", with(kFlutes, "Height=\"4\"", "Height=\"4mm\""),
       "row 2: Height is not a number: \"4mm\""},
      {"not a whole number", with(kFlutes, "Id=\"2\"", "Id=\"2.5\""), "Id is not a whole number"},
      {"out of range", with(kFlutes, "Id=\"2\"", "Id=\"4294967296\""), "Id is out of range"},
      {"an unknown attribute", with(kFlutes, "Code=\"C\"", "Code=\"C\" Colour=\"red\""),
       "has no property \"Colour\""},
      {"a text beyond its capacity", with(kFlutes, "Code=\"C\"", "Code=\"CCCCC\""),
       "Code is longer than 4 characters"},
      {"not UTF-8", with(kFlutes, "Code=\"C\"", "Code=\"\xFF\""), "Code is not valid UTF-8"},
      {"an element that is not a row", with(kFlutes, "<row Id=\"2\"", "<line Id=\"2\""),
       "row 2 is an element <line>"},
      {"text between rows", with(kFlutes, "</zurav-table>", "stray</zurav-table>"),
       "text outside its rows"},
      {"two document elements", kFlutes + "<zurav-table class=\"IFlute\" version=\"1\"/>",
       "more than one document element"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(file, c.bytes);
    Obj o;
    EXPECT_EQ(file_action(flute_class(), 13, file, &o), status::kFailure);
    EXPECT_NE(error_.find("the table file \"" + file + "\" cannot be read"), std::string::npos)
        << error_;
    EXPECT_NE(error_.find(c.problem), std::string::npos) << error_;
    // No partial table: no list is open.
    EXPECT_EQ(o.number(kFluteIds.next), status::kFailure);
  }
}

TEST_P(TableFileTest, FilesThatCannotBeReadOrWrittenAreNamed) {
  add_flute("B");
  // Nothing to open, or not a file.
  EXPECT_EQ(file_action(flute_class(), 13, path("missing.xml")), status::kFailure);
  EXPECT_NE(error_.find("missing.xml\" cannot be read: No such file"), std::string::npos) << error_;
  // A folder can be opened for reading, so it is the fstat check in read_whole that refuses it.
  EXPECT_EQ(file_action(flute_class(), 13, site().folder()), status::kFailure);
  EXPECT_NE(error_.find("not a regular file"), std::string::npos) << error_;
  // The path is checked before the two actions part, so saving and opening give the same refusal.
  for (int16_t action : {12, 13}) {
    EXPECT_EQ(file_action(flute_class(), action, ""), status::kFailure);
    EXPECT_NE(error_.find("XmlFilePath is empty"), std::string::npos) << error_;
  }
  // A folder that does not exist: nothing is written anywhere.
  const std::string nowhere = path("no-such-folder/flutes.xml");
  // The temporary file is made in the target's own folder, so a missing folder fails at that first
  // step.
  EXPECT_EQ(file_action(flute_class(), 12, nowhere), status::kFailure);
  EXPECT_NE(error_.find("\"" + nowhere + "\" cannot be written: No such file"), std::string::npos)
      << error_;
  struct stat st;
  EXPECT_NE(stat(nowhere.c_str(), &st), 0);

  // A save replaces the file whole and leaves nothing else in its folder.
  const std::string folder = path("tables");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string file = folder + "/flutes.xml";
  // Far longer than the table to be saved: writing over it in place without cutting it would leave
  // a tail of x.
  write_file(file, std::string(100000, 'x'));
  ASSERT_EQ(file_action(flute_class(), 12, file), 0) << error_;
  // The file alone is listed: the temporary file has been renamed over it and has left no entry of
  // its own.
  EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"flutes.xml"});
  const std::string saved = file_text(file);
  EXPECT_EQ(saved.find("xxxx"), std::string::npos) << "nothing of the old file is left";
  EXPECT_NE(saved.find("<zurav-table class=\"IFlute\" version=\"1\">"), std::string::npos) << saved;

  // An empty table is a file without rows, which lists nothing.
  Obj f = flute();
  // Flute 1 is the only one in this test, so its removal leaves the table empty.
  f.set(fl::Id.id, I4(1));
  run(f, kFluteIds, 3);
  ASSERT_EQ(file_action(flute_class(), 12, file), 0) << error_;
  // A file without rows is well formed, so it answers kNoRow and not the kFailure of a malformed
  // one.
  EXPECT_EQ(file_action(flute_class(), 13, file), status::kNoRow);
}

ZURAV_INSTANTIATE_STORES(TableFileTest);

// Every truncation of a valid file is refused or read whole: never a part
// of the table.
TEST(TableFileReader, ACutFileIsNeverReadAsPartOfTheTable) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(kFlutes.data());
  // Size 0 is the empty file. A cut that loses only the final line end still closes the root
  // element and gives both rows, while a shorter one leaves the root open and is refused.
  for (std::size_t size = 0; size <= kFlutes.size(); ++size) {
    PackedRows rows;
    const std::string problem = read_table_file(flute_class(), bytes, size, &rows);
    if (problem.empty()) {
      EXPECT_EQ(rows.size(), 2u) << "cut at " << size;
    } else {
      // `rows` is new for each cut, so a row in it after a refusal could only come from a partial
      // read.
      EXPECT_TRUE(rows.empty()) << "cut at " << size;
    }
  }
  PackedRows rows;
  EXPECT_EQ(read_table_file(flute_class(), bytes, kFlutes.size(), &rows), "");
  // Runs on the rows filled by the call before, so that the next check can tell whether a refusal
  // touched them.
  EXPECT_EQ(read_table_file(flute_class(), nullptr, 0, &rows), "the file is empty");
  EXPECT_EQ(rows.size(), 2u) << "a refused read leaves the rows as they were";
}

}  // namespace
}  // namespace zurav::control::test
