// Flutes and mediums: the flute code's bound, the medium's select by Id or
// by its pair, one medium per pair, and what each counts as a dependent.
#include "catalogue/catalogue_test_support.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

using FluteMediumTest = CatalogueTest;

// The bound counts characters, not bytes: the umlaut code takes eight bytes and is kept, while "BC
// X" has five characters, its two inner blanks included, and is refused.
TEST_P(FluteMediumTest, AFluteCodeOfMoreThanFourCharactersIsRefused) {
  const struct {
    const char* code;
    bool kept;
  } cases[] = {
      {"ABCD", true},
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F", true},  // ÄÖÜß: four characters, eight bytes
      {"ABCDE", false},
      {"BC  X", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Obj f = flute();
    f.set(fl::Code.id, Text(c.code));
    f.set(fl::Height.id, R8(3.6));
    const int32_t s = f.number(kFluteIds.execute, {I2(1)});
    if (c.kept) {
      EXPECT_EQ(s, 0) << f.call_text(kFluteIds.error_text);
      // An update to a longer code is refused too, and changes nothing.
      f.set(fl::Code.id, Text("LONGER"));
      EXPECT_EQ(f.number(kFluteIds.execute, {I2(2)}), status::kFailure);
      EXPECT_EQ(f.call_text(kFluteIds.error_text), "Code is longer than 4 characters (6)");
      // A fresh object reads the row back, because `f` still has "LONGER" put in its Code and
      // could not show what the store holds.
      Obj read = flute();
      read.set(fl::Id.id, I4(f.get_i4(fl::Id.id)));
      run(read, kFluteIds, 4);
      EXPECT_EQ(read.get_text(fl::Code.id), c.code);
    } else {
      EXPECT_EQ(s, status::kFailure);
      // Both refused codes are five characters long, so one text with (5) fits either case.
      EXPECT_EQ(f.call_text(kFluteIds.error_text), "Code is longer than 4 characters (5)");
    }
  }
  Obj all = flute();
  run(all, kFluteIds, 4);
  // The select already stands on its first row, so the count starts at 1. Two of the four cases
  // are kept, and Next succeeds once more: 1 + 1 = 2.
  int rows = 1;
  while (all.number(kFluteIds.next) == 0) ++rows;
  EXPECT_EQ(rows, 2) << "nothing refused was stored";
}

TEST_P(FluteMediumTest, AFluteKeepsItsValuesExactly) {
  const int32_t id = add_flute("BC", 6.1, 1.0 / 7.0);
  Obj f = flute();
  f.set(fl::Id.id, I4(id));
  f.set(fl::TakeUpFactor.id, R8(1.45));
  f.set(fl::Code.id, Text("BC"));
  f.set(fl::Height.id, R8(6.1));
  f.set(fl::Pitch.id, R8(1.0 / 7.0));
  run(f, kFluteIds, 2);
  Obj read = flute();
  read.set(fl::Id.id, I4(id));
  run(read, kFluteIds, 4);
  // The doubles are compared without a tolerance. A store that rounded 1.0 / 7.0 to a few decimals
  // would fail here.
  EXPECT_EQ(read.get(fl::Height.id).value.dblVal, 6.1);
  EXPECT_EQ(read.get(fl::Pitch.id).value.dblVal, 1.0 / 7.0);
  EXPECT_EQ(read.get(fl::TakeUpFactor.id).value.dblVal, 1.45);
}

TEST_P(FluteMediumTest, AMediumIsSelectedByIdWhenNonzeroElseByItsPair) {
  const int32_t paper = add_board("P");
  const int32_t other_paper = add_board("Q");
  const int32_t flute_id = add_flute("B");
  // The two mediums share their flute and differ in paper only, so a select that looked at FluteId
  // alone would find both.
  const int32_t first = add_medium(paper, flute_id);
  const int32_t second = add_medium(other_paper, flute_id);
  ASSERT_NE(first, second);

  Obj m = medium();
  m.set(md::Id.id, I4(0));
  m.set(md::PaperId.id, I4(other_paper));
  m.set(md::FluteId.id, I4(flute_id));
  run(m, kMediumIds, 4);
  EXPECT_EQ(m.get_i4(md::Id.id), second);
  EXPECT_EQ(m.number(kMediumIds.next), status::kEndOfList);

  // A nonzero Id wins over the pair put with it.
  m.number(kMediumIds.reset);
  m.set(md::Id.id, I4(first));
  m.set(md::PaperId.id, I4(other_paper));
  m.set(md::FluteId.id, I4(flute_id));
  run(m, kMediumIds, 4);
  // The row of `first` has `paper`, not the `other_paper` that was put, so this value tells which
  // key the select went by.
  EXPECT_EQ(m.get_i4(md::PaperId.id), paper);

  // No Id is put after this reset. medium_actions turns to the pair only while the Id cell is 0,
  // so this case needs the reset to clear the Id read before.
  m.number(kMediumIds.reset);
  m.set(md::PaperId.id, I4(paper));
  // Only one flute was added, so the next Id belongs to no medium.
  m.set(md::FluteId.id, I4(flute_id + 1));
  run(m, kMediumIds, 4, status::kNoRow);
  EXPECT_NE(m.call_text(kMediumIds.error_text).find("no medium with PaperId"), std::string::npos);

  // Nothing put: every medium.
  m.number(kMediumIds.reset);
  run(m, kMediumIds, 4);
  EXPECT_EQ(m.get_i4(md::Id.id), first);
  EXPECT_EQ(m.number(kMediumIds.next), 0);
  EXPECT_EQ(m.get_i4(md::Id.id), second);
}

TEST_P(FluteMediumTest, APairHasOneMediumOnly) {
  const int32_t paper = add_board("P");
  const int32_t flute_id = add_flute("B");
  const int32_t first = add_medium(paper, flute_id);
  Obj m = medium();
  m.set(md::Id.id, I4(0));
  m.set(md::PaperId.id, I4(paper));
  m.set(md::FluteId.id, I4(flute_id));
  // insert_medium looks the pair up before it inserts, which is how the refusal can name the Id of
  // the medium already there.
  run(m, kMediumIds, 1, status::kStoreFailure);
  EXPECT_EQ(m.call_text(kMediumIds.error_text),
            "a medium with PaperId " + std::to_string(paper) + ", FluteId " +
                std::to_string(flute_id) + " already exists (Id " + std::to_string(first) + ")");
}

TEST_P(FluteMediumTest, AFluteIsUsedByAMediumAndAMediumByABoard) {
  const int32_t paper = add_board("P");
  const int32_t used_flute = add_flute("B");
  const int32_t idle_flute = add_flute("E");
  const int32_t used_medium = add_medium(paper, used_flute);
  // A second medium on the same flute needs another paper, or its pair would be refused as a
  // duplicate. No board is added here under paper + 1000, and the medium is accepted all the same.
  const int32_t idle_medium = add_medium(paper + 1000, used_flute);
  add_board("SW", {paper}, {used_medium});

  auto flute_dependents = [&](int32_t id) {
    Obj f = flute();
    f.set(fl::Id.id, I4(id));
    // Putting the Id is enough: no select is run before HasDependents is asked.
    Answer a = f.call(kFluteIds.has_dependents);
    EXPECT_EQ(a.value.vt, VT_I2);
    return a.number();
  };
  auto medium_dependents = [&](int32_t id) {
    Obj m = medium();
    m.set(md::Id.id, I4(id));
    Answer a = m.call(kMediumIds.has_dependents);
    EXPECT_EQ(a.value.vt, VT_I2);
    return a.number();
  };
  EXPECT_NE(flute_dependents(used_flute), 0);
  EXPECT_EQ(flute_dependents(idle_flute), 0);
  // Id 0 stands for no row and answers 0 like an unused flute, not an error.
  EXPECT_EQ(flute_dependents(0), 0);
  EXPECT_NE(medium_dependents(used_medium), 0);
  EXPECT_EQ(medium_dependents(idle_medium), 0);
  EXPECT_EQ(medium_dependents(0), 0);
}

ZURAV_INSTANTIATE_STORES(FluteMediumTest);

}  // namespace
}  // namespace zurav::control::test
