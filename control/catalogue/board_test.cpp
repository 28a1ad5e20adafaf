// Boards: every property stored and read back exactly, the dependency
// codes, Replace (with the merge of mediums and its rollback), and the
// board's node going with the board.
#include <cmath>
#include <cstring>

#include "catalogue/catalogue_test_support.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

using BoardTest = CatalogueTest;

// A value for each stored property of the board's description, distinct per
// property and per round (doubles that a float widens to, and some that no
// float holds).
VARIANT value_for(const contract::MemberDesc& m, int index, int round) {
  switch (m.type) {
    case contract::Type::I4:
      // An I4 at index 0 is -3 in round 0 and 997 in round 1, so negative numbers are covered as
      // well; neighbours differ by 7, which makes two swapped columns show.
      return I4(round * 1000 + index * 7 - 3);
    case contract::Type::R8:
      // The second round's step of 1e-9 is far below the spacing of floats near 1/3 (about 3e-8),
      // so a store that narrowed to float would change the values and give neighbours the same
      // one.
      return R8(round == 0 ? static_cast<double>(0.16f * static_cast<float>(index + 1))
                           : 1.0 / 3.0 + index * 1e-9);
    case contract::Type::Text: {
      // Round 0 has markup characters, both quotes and a space; round 1 has a tab and a letter
      // that takes two bytes in UTF-8. The cut to capacity - 1 counts bytes, not characters.
      std::string text = std::string(round == 0 ? "<&\"' " : "\xC3\xA9\t") + std::to_string(index);
      return Text(text.substr(0, static_cast<std::size_t>(m.capacity) - 1));
    }
    default:
      return I4(0);
  }
}

// The stored properties: every property of the description but the key
// (assigned) and ReadMode (kept by the object only).
std::vector<const contract::MemberDesc*> stored_properties() {
  // The order is that of kMembers. Writers and expect_values both count their index over this
  // list, so a property gets the same expected value on either side.
  std::vector<const contract::MemberDesc*> list;
  for (const contract::MemberDesc* m : bd::kMembers) {
    if (m->kind != contract::Kind::Property || m->id == bd::Id.id || m->id == bd::ReadMode.id)
      continue;
    list.push_back(m);
  }
  return list;
}

// Rebuilds the values of the round instead of being handed them, so the index must advance once
// per property, as it did when they were put.
void expect_values(const Obj& b, int round) {
  int index = 0;
  for (const contract::MemberDesc* m : stored_properties()) {
    SCOPED_TRACE(m->name);
    VARIANT want = value_for(*m, index++, round);
    Answer got = b.get(m->id);
    ASSERT_EQ(got.hr, S_OK);
    switch (m->type) {
      case contract::Type::I4:
        EXPECT_EQ(got.number(), want.lVal);
        break;
      case contract::Type::R8:
        // The type is checked first because dblVal means something only in a VARIANT of type
        // VT_R8.
        ASSERT_EQ(got.value.vt, VT_R8);
        // Comparing the bytes admits no tolerance, and unlike == it also tells -0.0 from 0.0.
        EXPECT_EQ(std::memcmp(&got.value.dblVal, &want.dblVal, sizeof(double)), 0)
            << got.value.dblVal << " != " << want.dblVal;
        break;
      default:
        EXPECT_EQ(got.text(), utf8_from_bstr(want.bstrVal));
        break;
    }
    // Frees the string of a text value; for a number it just resets the type.
    VariantClear(&want);
  }
}

TEST_P(BoardTest, EveryPropertyIsStoredAndReadBackExactly) {
  Obj b = board();
  // Id 0 asks the insert (Execute 1) to assign a key, which is read back from the same object
  // below.
  b.set(bd::Id.id, I4(0));
  int index = 0;
  for (const contract::MemberDesc* m : stored_properties()) b.set(m->id, value_for(*m, index++, 0));
  run(b, kBoardIds, 1);
  const int32_t id = b.get_i4(bd::Id.id);
  EXPECT_GT(id, 0);

  // A new object is used for the select (Execute 4), so the values checked come from the store and
  // not from what b still holds.
  Obj read = board();
  read.set(bd::Id.id, I4(id));
  run(read, kBoardIds, 4);
  expect_values(read, 0);

  // Counting restarts so that round 1 pairs with the same properties; the update (Execute 2) then
  // has to write new values over those of round 0.
  index = 0;
  for (const contract::MemberDesc* m : stored_properties())
    read.set(m->id, value_for(*m, index++, 1));
  run(read, kBoardIds, 2);
  Obj again = board();
  again.set(bd::Id.id, I4(id));
  run(again, kBoardIds, 4);
  expect_values(again, 1);
  // A select by key finds a single row, so there is nothing to move on to.
  EXPECT_EQ(again.number(kBoardIds.next), status::kEndOfList);
}

TEST_P(BoardTest, TextsBeyondTheirCapacityAreRefused) {
  Obj b = board();
  b.set(bd::TestCode.id, Text("1234567"));
  run(b, kBoardIds, 1, status::kFailure);
  EXPECT_EQ(b.call_text(kBoardIds.error_text), "TestCode is longer than 6 characters (7)");
  // The refused insert leaves the object usable: with six characters the same object goes in.
  b.set(bd::TestCode.id, Text("123456"));
  run(b, kBoardIds, 1);
}

// The dependency codes over one small catalogue.
TEST_P(BoardTest, HasDependentsTellsPaperUseFromOtherReferences) {
  const int32_t flute_id = add_flute("B");
  const int32_t liner_paper = add_board("KRAFT");
  const int32_t medium_paper = add_board("FLUTING");
  const int32_t lone_medium_paper = add_board("SPARE");
  const int32_t unused = add_board("UNUSED");
  const int32_t used_medium = add_medium(medium_paper, flute_id);
  // No board has this medium in a slot, so its row counts as other data and its paper gets code 1.
  add_medium(lone_medium_paper, flute_id);
  const int32_t single_wall =
      add_board("SW", {0, 0, 0, liner_paper}, {0, used_medium});  // liner 3B, medium 2

  // The paper of the used medium has both kinds of reference, the medium's row and a board using
  // it. Paper use is asked first, so the answer is 2 and not 1.
  const struct {
    const char* what;
    int32_t id;
    int32_t code;
  } cases[] = {
      {"a liner of another board", liner_paper, 2},
      {"the paper of a medium another board uses", medium_paper, 2},
      {"the paper of a medium no board uses", lone_medium_paper, 1},
      {"a board nothing refers to", unused, 0},
      {"a board that only uses others", single_wall, 0},
      {"the null key", 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(board_dependents(c.id), c.code) << c.what;

  // A board that uses itself is not a paper of another board.
  Obj self_use = board();
  // The select comes before the update so that the row keeps its other values and only Liner1
  // changes. The paper query leaves out the board's own row, and the registry probe skips
  // references from zv_board, so the code stays 0.
  self_use.set(bd::Id.id, I4(unused));
  run(self_use, kBoardIds, 4);
  self_use.set(bd::Liner1.id, I4(unused));
  run(self_use, kBoardIds, 2);
  EXPECT_EQ(board_dependents(unused), 0);

  // This board would answer 2 as a liner; a failed read must give -1, which is none of the
  // dependency codes, and keep the store's message.
  testing::fail_statement("zv_board", "planned read failure");
  Obj failing = board();
  failing.set(bd::Id.id, I4(liner_paper));
  EXPECT_EQ(failing.number(kBoardIds.has_dependents), -1);
  EXPECT_NE(failing.call_text(kBoardIds.error_text).find("planned read failure"),
            std::string::npos);
}

// A catalogue where paper OLD is a liner, and the paper of two mediums, one
// of them on a flute that paper NEW has a medium on already.
struct ReplaceCase {
  int32_t old_paper, new_paper, flute_shared, flute_own;
  int32_t old_shared_medium, old_own_medium, new_medium;
  // The three boards that use OLD: directly as a liner, through the medium that will be merged,
  // and through the medium that only changes its paper.
  int32_t by_liner, by_shared, by_own;
};

class BoardReplaceTest : public CatalogueTest {
 protected:
  ReplaceCase make() {
    ReplaceCase c{};
    c.old_paper = add_board("OLD");
    c.new_paper = add_board("NEW");
    c.flute_shared = add_flute("C");
    c.flute_own = add_flute("E");
    c.old_shared_medium = add_medium(c.old_paper, c.flute_shared);
    c.old_own_medium = add_medium(c.old_paper, c.flute_own);
    c.new_medium = add_medium(c.new_paper, c.flute_shared);
    // OLD goes into Liner1 and Liner3A, which slots_of answers at 0 and 2, so a rewrite that
    // stopped at one column would show.
    c.by_liner = add_board("L", {c.old_paper, 0, c.old_paper});
    c.by_shared = add_board("S", {c.new_paper}, {c.old_shared_medium});
    c.by_own = add_board("O", {c.new_paper}, {c.old_own_medium});
    return c;
  }
  int16_t replace(int32_t id, int32_t with) {
    Obj b = board();
    b.set(bd::Id.id, I4(id));
    const int32_t s = b.number(kBoardIds.replace, {I4(with)});
    // The object ends with this call, so its error text is kept for the test; each call overwrites
    // the last one.
    error_ = b.call_text(kBoardIds.error_text);
    return static_cast<int16_t>(s);
  }
  // Every medium as (id, paper, flute).
  std::vector<std::array<int32_t, 3>> mediums() {
    Obj m = medium();
    std::vector<std::array<int32_t, 3>> list;
    if (m.number(kMediumIds.execute, {I2(4)}) != 0) return list;
    // Execute already stands on the first row, so it is read before the first move to the next.
    do list.push_back({m.get_i4(md::Id.id), m.get_i4(md::PaperId.id), m.get_i4(md::FluteId.id)});
    while (m.number(kMediumIds.next) == 0);
    return list;
  }
  std::string error_;
};

TEST_P(BoardReplaceTest, EveryReferenceTakesTheNewBoardAndMediumsStayOnePerPair) {
  const ReplaceCase c = make();
  ASSERT_EQ(replace(c.old_paper, c.new_paper), 0) << error_;

  EXPECT_EQ(slots_of(c.by_liner)[0], c.new_paper);
  EXPECT_EQ(slots_of(c.by_liner)[2], c.new_paper);
  // Index 6 is Medium1, the first slot after the six liners.
  EXPECT_EQ(slots_of(c.by_shared)[6], c.new_medium) << "merged into NEW's medium on that flute";
  EXPECT_EQ(slots_of(c.by_own)[6], c.old_own_medium) << "the medium itself now has paper NEW";
  // Three mediums become two: OLD's on the shared flute is deleted after its board has moved to
  // NEW's, while the other keeps its Id and gets NEW as its paper.
  const std::vector<std::array<int32_t, 3>> want = {{c.old_own_medium, c.new_paper, c.flute_own},
                                                    {c.new_medium, c.new_paper, c.flute_shared}};
  EXPECT_EQ(mediums(), want);
  EXPECT_EQ(board_dependents(c.old_paper), 0);
  EXPECT_EQ(board_dependents(c.new_paper), 2);
  // The old board itself is untouched.
  Obj old_board = board();
  old_board.set(bd::Id.id, I4(c.old_paper));
  run(old_board, kBoardIds, 4);
  EXPECT_EQ(old_board.get_text(bd::Code.id), "OLD");
}

TEST_P(BoardReplaceTest, RefusalsRewriteNothing) {
  const ReplaceCase c = make();
  const auto before = mediums();
  const struct {
    const char* what;
    int32_t id, with;
    const char* text;
  } cases[] = {
      {"the null key", 0, c.new_paper, "the null key of a board cannot be replaced"},
      {"by the null key", c.old_paper, 0, "cannot be replaced by the null key"},
      {"by a board that is not stored", c.old_paper, c.by_own + 100, "no board with Id"},
  };
  // Only a part of each message is looked for, since some end in ids that vary.
  for (const auto& r : cases) {
    EXPECT_EQ(replace(r.id, r.with), status::kFailure) << r.what;
    EXPECT_NE(error_.find(r.text), std::string::npos) << r.what << ": " << error_;
  }
  // Made without the fixture's board(), so it has no Login, and Replace refuses before it looks at
  // either id.
  Obj stranger(kBoard);
  stranger.set(bd::Id.id, I4(c.old_paper));
  EXPECT_EQ(stranger.number(kBoardIds.replace, {I4(c.new_paper)}), status::kFailure);
  EXPECT_EQ(stranger.call_text(kBoardIds.error_text), "not logged in");

  EXPECT_EQ(mediums(), before);
  EXPECT_EQ(slots_of(c.by_liner)[0], c.old_paper);
  // Replace returns before the merge when both ids are equal. Merging a paper into itself would
  // match every medium with its own flute and delete them all.
  EXPECT_EQ(replace(c.old_paper, c.old_paper), 0) << "onto itself: nothing to do";
  EXPECT_EQ(mediums(), before);
}

TEST_P(BoardReplaceTest, AFailureAfterPartOfTheRewriteRollsEverythingBack) {
  const ReplaceCase c = make();
  const auto before = mediums();
  const auto liner_slots = slots_of(c.by_liner);
  const auto shared_slots = slots_of(c.by_shared);
  // The first statement on each table fails once it has run.
  for (const char* table : {"zv_board", "zv_medium"}) {
    SCOPED_TRACE(table);
    // In the merge, the delete stepped under zv_medium follows the four slot updates on zv_board,
    // so a failure there must also undo work on the other table.
    testing::fail_statement(table, "planned failure after the rewrite", true);
    EXPECT_EQ(replace(c.old_paper, c.new_paper), status::kStoreFailure);
    EXPECT_NE(error_.find("planned failure after the rewrite"), std::string::npos) << error_;
    // The planned failure is lifted before the checks, which read the same tables.
    testing::clear();
    EXPECT_EQ(mediums(), before);
    EXPECT_EQ(slots_of(c.by_liner), liner_slots);
    EXPECT_EQ(slots_of(c.by_shared), shared_slots);
    EXPECT_EQ(board_dependents(c.old_paper), 2);
  }
}

TEST_P(BoardReplaceTest, InsideATransactionAFailureGoesBackToWhereTheCallBegan) {
  const ReplaceCase c = make();
  Obj connection(kConnection);
  ASSERT_EQ(
      connection.number(contract::connection::OpenConnection.id, {Absent(), Absent(), Absent()}), 0)
      << connection.call_text(contract::connection::ErrorText.id);
  ASSERT_EQ(connection.number(contract::connection::BeginTransaction.id), 0);
  Obj b = board();
  // With this connection put, the board's calls run inside the transaction begun above.
  b.set(bd::Connection.id, Disp(connection.get()));
  b.set(bd::Id.id, I4(c.old_paper));
  testing::fail_statement("zv_medium", "planned failure after the rewrite", true);
  EXPECT_EQ(b.number(kBoardIds.replace, {I4(c.new_paper)}), status::kStoreFailure);
  testing::clear();
  // Asked through the same object, hence inside the still open transaction: only the failed call
  // was undone.
  EXPECT_EQ(b.number(kBoardIds.has_dependents), 2) << "the call's rewrite was undone";
  // The transaction goes on: a replace inside it holds until it ends.
  EXPECT_EQ(b.number(kBoardIds.replace, {I4(c.new_paper)}), 0) << b.call_text(kBoardIds.error_text);
  EXPECT_EQ(b.number(kBoardIds.has_dependents), 0);
  EXPECT_EQ(connection.number(contract::connection::RollbackTransaction.id), 0);
  // Ending the transaction takes back the successful replace too; this is read through new objects
  // that do not have the connection put.
  EXPECT_EQ(board_dependents(c.old_paper), 2);
  EXPECT_EQ(slots_of(c.by_shared)[6], c.old_shared_medium);
  connection.call(contract::connection::CloseConnection.id);
}

TEST_P(BoardTest, DeletingABoardRemovesItsNode) {
  const int32_t kept = add_board("KEPT");
  const int32_t gone = add_board("GONE");
  add_node(kept, 0, "");
  add_node(gone, 0, "");
  Obj b = board();
  b.set(bd::Id.id, I4(gone));
  run(b, kBoardIds, 3);
  const std::vector<NodeRow> nodes = tree();
  // The size is asserted because the next line reads the first element.
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].board, kept);
  // The row is gone, so a second delete of the same Id answers kNoRow.
  run(b, kBoardIds, 3, status::kNoRow);
}

// Parameterised tests run only once their suite is instantiated, so each fixture needs a line of
// its own.
ZURAV_INSTANTIATE_STORES(BoardTest);
ZURAV_INSTANTIATE_STORES(BoardReplaceTest);

}  // namespace
}  // namespace zurav::control::test
