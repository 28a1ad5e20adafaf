// Record functions of the board catalogue: initialise, allocate, copy,
// release, compare and convert units of boards, flutes, mediums and folders.
//
// Every record of the family comes from malloc and goes back with free, so a
// hierarchy node is released whole whichever record it was made as. The board
// copy and compare walk field tables: each entry names a field, the group or
// compare bit it belongs to, and its kind, deduced from the record's own type
// so that a table cannot disagree with the record.
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "frame/field_copy.h"
#include "frame/operation.h"
#include "frame/record_alloc.h"
#include "frame/record_fields.h"
#include "text/text.h"
#include "zurav/catalogue.h"

namespace {

using zurav::frame::allocate_raw;
using zurav::frame::free_raw_all;

using Kind = zurav::frame::CopyKind;
using Field = zurav::frame::RecordField;
using zurav::frame::copy_fields;
using zurav::frame::field_text;

#define CATALOGUE_FIELD(Rec, bits, member) ZURAV_RECORD_FIELD(Rec, bits, member)

// BOARD takes its bits with each entry, because the board's fields fall into several copy groups
// and compare bits. LINER and MEDIUM fix theirs to BOARD_COPY_SLOTS, as a slot is copied with all
// its listed fields or not at all.
#define BOARD(bits, member) CATALOGUE_FIELD(BoardDBEnt, bits, member)
#define LINER(member) CATALOGUE_FIELD(BoardLinerSlot, BOARD_COPY_SLOTS, member)
#define MEDIUM(member) CATALOGUE_FIELD(BoardMediumSlot, BOARD_COPY_SLOTS, member)

// The board's own fields by copy group. The slots are copied by their tables.
constexpr Field kBoardFields[] = {
    BOARD(BOARD_COPY_HEADER, node.key),
    BOARD(BOARD_COPY_HEADER, node.parentKey),
    BOARD(BOARD_COPY_HEADER, node.level),
    BOARD(BOARD_COPY_HEADER, node.nodeKind),
    BOARD(BOARD_COPY_KIND, entityKind),
    BOARD(BOARD_COPY_BASIC, id),
    BOARD(BOARD_COPY_BASIC, workspace),
    BOARD(BOARD_COPY_BASIC, code),
    BOARD(BOARD_COPY_BASIC, description),
    BOARD(BOARD_COPY_BASIC, flute),
    BOARD(BOARD_COPY_BASIC, testCode),
    BOARD(BOARD_COPY_BASIC, cal),
    BOARD(BOARD_COPY_BASIC, testVal),
    BOARD(BOARD_COPY_BASIC, il),
    BOARD(BOARD_COPY_BASIC, og),
    BOARD(BOARD_COPY_BASIC, crrv),
    BOARD(BOARD_COPY_BASIC, basisWeight),
    BOARD(BOARD_COPY_BASIC, basisCost),
    BOARD(BOARD_COPY_APPEARANCE, transparency),
    BOARD(BOARD_COPY_APPEARANCE, outClrDiffuse),
    BOARD(BOARD_COPY_APPEARANCE, outClrSpecular),
    BOARD(BOARD_COPY_APPEARANCE, outClrAmbient),
    BOARD(BOARD_COPY_APPEARANCE, inClrDiffuse),
    BOARD(BOARD_COPY_APPEARANCE, inClrSpecular),
    BOARD(BOARD_COPY_APPEARANCE, inClrAmbient),
    BOARD(BOARD_COPY_APPEARANCE, outTexImage),
    BOARD(BOARD_COPY_APPEARANCE, outTexHeight),
    BOARD(BOARD_COPY_APPEARANCE, outTexWidth),
    BOARD(BOARD_COPY_APPEARANCE, inTexImage),
    BOARD(BOARD_COPY_APPEARANCE, inTexHeight),
    BOARD(BOARD_COPY_APPEARANCE, inTexWidth),
    BOARD(BOARD_COPY_APPEARANCE, fluteTexImage),
    BOARD(BOARD_COPY_APPEARANCE, fluteTexWidth),
    BOARD(BOARD_COPY_APPEARANCE, fluteTexOpt),
    BOARD(BOARD_COPY_SLOTS, weightPerArea),
    BOARD(BOARD_COPY_SLOTS, costPerArea),
};

// Offsets count from the start of one slot, not of the board, so this one table serves every liner
// slot.
constexpr Field kLinerFields[] = {
    LINER(paperId), LINER(code), LINER(description), LINER(cal), LINER(colour),
};

constexpr Field kMediumFields[] = {
    MEDIUM(mediumId), MEDIUM(paperId), MEDIUM(fluteId),     MEDIUM(code),
    MEDIUM(description), MEDIUM(cal), MEDIUM(colour),      MEDIUM(fluteCode),
    MEDIUM(fluteHeight), MEDIUM(flutePitch),
};

// The fields DB_CompareBoardEnt knows, by their bit.
constexpr Field kCompareFields[] = {
    BOARD(BOARD_CMP_ID, id),
    BOARD(BOARD_CMP_CODE, code),
    BOARD(BOARD_CMP_DESCRIPTION, description),
    BOARD(BOARD_CMP_FLUTE, flute),
    BOARD(BOARD_CMP_TEST_CODE, testCode),
    BOARD(BOARD_CMP_CAL, cal),
    BOARD(BOARD_CMP_TEST_VAL, testVal),
    BOARD(BOARD_CMP_IL, il),
    BOARD(BOARD_CMP_OG, og),
    BOARD(BOARD_CMP_CRRV, crrv),
    BOARD(BOARD_CMP_BASIS_WEIGHT, basisWeight),
    BOARD(BOARD_CMP_BASIS_COST, basisCost),
};

#undef BOARD
#undef LINER
#undef MEDIUM

// Two measured values are equal when they differ by less than this, in the
// records' own units.
constexpr double kFloatTolerance = 0.006;

// Tells whether one field listed in kCompareFields agrees in both boards. The entry must describe
// a BoardDBEnt, since its offset is applied to both records unchecked.
bool equal_field(const Field& f, const BoardDBEnt* a, const BoardDBEnt* b) {
  const void* pa = reinterpret_cast<const unsigned char*>(a) + f.offset;
  const void* pb = reinterpret_cast<const unsigned char*>(b) + f.offset;
  switch (f.kind) {
    case Kind::Int:
      return zurav::frame::load<int32_t>(a, f.offset) == zurav::frame::load<int32_t>(b, f.offset);
    case Kind::Float: {
      // The difference and its absolute value in single precision; a NaN
      // fails the comparison and so is never equal.
      const float difference =
          zurav::frame::load<float>(a, f.offset) - zurav::frame::load<float>(b, f.offset);
      // Cals of 3.000 and 3.005 are equal here, 3.00 and 3.01 are not. The relation does not
      // chain: 3.000 equals 3.005 and 3.005 equals 3.010, yet 3.000 and 3.010 differ.
      return std::fabs(difference) < kFloatTolerance;
    }
    case Kind::Text:
      return zurav::text::equal_trimmed_ci(field_text(static_cast<const char*>(pa), f.size),
                                           field_text(static_cast<const char*>(pb), f.size));
    // An entry of either kind added to kCompareFields would always count as different, because
    // control falls through to the final return.
    case Kind::Int16:
    case Kind::Double:
      break;  // no compared field is an int16 or a double
  }
  return false;
}

using zurav::frame::Unit;
using zurav::frame::unit_factor_single;

// The single-precision factor from the record's system to the one asked for.
float board_factor(Unit unit, unsigned char metric) {
  // The table holds one direction only; the way back is its reciprocal, taken in single precision
  // too. A factor of 2 gives 2 for a nonzero `metric` and 0.5 for zero.
  const float to_metric = unit_factor_single(unit);
  return metric != 0 ? to_metric : 1.0f / to_metric;
}

// The flute factors are the double-precision values.
double flute_factor(unsigned char metric) {
  return metric != 0 ? zurav::frame::kInchToMm : 1.0 / zurav::frame::kInchToMm;
}

// The kind set here is what DB_FreeBoardHierarchy later chooses by. A header left at zero would
// have kind 0, which that function reports as unknown.
void init_header(HierarchicalDBEnt* node, int32_t kind) {
  std::memset(node, 0, sizeof *node);
  node->nodeKind = kind;
}

void init_liner(BoardLinerSlot* slot) {
  std::memset(slot, 0, sizeof *slot);
  slot->colour = -1;
}

void init_medium(BoardMediumSlot* slot) {
  std::memset(slot, 0, sizeof *slot);
  slot->colour = -1;
}

// Brings a board of any content, even raw memory, to its starting state. The memset has to come
// first, since it would wipe the kinds and the -1 marks set after it.
void init_board(BoardDBEnt* board) {
  std::memset(board, 0, sizeof *board);
  init_header(&board->node, BOARD_NODE_BOARD);
  board->entityKind = BOARD_ENTITY_BOARD;
  for (BoardLinerSlot& slot : board->liners) init_liner(&slot);
  for (BoardMediumSlot& slot : board->mediums) init_medium(&slot);
  board->transparency = -1.0f;
  board->outClrDiffuse = -1;
  board->outClrSpecular = -1;
  board->outClrAmbient = -1;
  board->inClrDiffuse = -1;
  board->inClrSpecular = -1;
  board->inClrAmbient = -1;
  board->outTexWidth = -1;
  board->inTexWidth = -1;
  board->fluteTexWidth = -1;
  board->fluteTexOpt = -1;
}

// A flute gets an entity kind but no hierarchy header, unlike a board or a folder.
void init_flute(BoardFluteDBEnt* flute) {
  std::memset(flute, 0, sizeof *flute);
  flute->entityKind = BOARD_ENTITY_FLUTE;
}

void init_medium_record(BoardMediumDBEnt* medium) {
  std::memset(medium, 0, sizeof *medium);
  medium->entityKind = BOARD_ENTITY_MEDIUM;
}

void init_folder(BoardFolderDBEnt* folder) {
  std::memset(folder, 0, sizeof *folder);
  init_header(&folder->node, BOARD_NODE_FOLDER);
  folder->entityKind = BOARD_ENTITY_FOLDER;
}

}  // namespace

// ---------------------------------------------------------------------------
// Boards.

void DB_InitBoardEnt(BoardDBEnt* board) {
  if (board != nullptr) init_board(board);
}

// The caller's pointer is assigned last, so it keeps its old value if the allocation throws. A
// record it already pointed to is not released. The new record belongs to the caller and goes back
// through DB_FreeBoardEnt.
void DB_NewBoardEnt(BoardDBEnt*& board) {
  BoardDBEnt* made = allocate_raw<BoardDBEnt>();
  init_board(made);
  // Differs on purpose of use from DB_InitBoardEnt, which leaves -1 here: a board made on the heap
  // starts with 1. The line must follow init_board, which would overwrite it.
  made->fluteTexOpt = 1;
  board = made;
}

// Copies just the groups named in `parts`; everything else in `dest` keeps its value, so `dest`
// must be initialised beforehand unless all its fields are covered. With BOARD_COPY_BASIC alone,
// for example, the node header, entity kind, appearance and slots stay as they were.
void DB_CopyBoardEnt(BoardDBEnt* src, BoardDBEnt* dest, int parts) {
  if (src == nullptr || dest == nullptr || src == dest) return;
  // This also copies weightPerArea and costPerArea when BOARD_COPY_SLOTS is asked for, so the
  // totals travel with the slots they belong to.
  copy_fields(kBoardFields, src, dest, parts);
  if ((parts & BOARD_COPY_SLOTS) == 0) return;
  // Slots are copied by position, empty ones included, so a slot cleared in `src` is cleared in
  // `dest` as well. The counts 6 and 4 must stay within the record's liner and medium arrays.
  for (std::size_t i = 0; i < 6; ++i) {
    copy_fields(kLinerFields, &src->liners[i], &dest->liners[i], BOARD_COPY_SLOTS);
  }
  for (std::size_t i = 0; i < 4; ++i) {
    copy_fields(kMediumFields, &src->mediums[i], &dest->mediums[i], BOARD_COPY_SLOTS);
  }
}

// A null board is accepted, as free ignores null.
void DB_FreeBoardEnt(BoardDBEnt* board) { std::free(board); }

void DB_FreeBoardEntList(std::vector<BoardDBEnt*>& list) { free_raw_all(list); }

// `fields` works both ways: it brings in the bits to compare and takes back those that differ. The
// result is 1 when none is left. With a null argument the result is 0 and `fields` is not written.
int DB_CompareBoardEnt(BoardDBEnt* a, BoardDBEnt* b, long* fields) {
  if (a == nullptr || b == nullptr || fields == nullptr) return 0;
  // Bit 31 is dropped first, so it neither selects a field nor counts as a difference. Any other
  // bit without an entry in kCompareFields is never cleared and makes the result 0.
  long differ = *fields & ~(1L << 31);
  for (const Field& f : kCompareFields) {
    // Bits start as "differs" and are cleared on equality. Asking for code and cal on boards with
    // the same code but cals of 3.0 and 3.5 clears the code bit, leaves the cal bit and returns 0.
    if ((differ & f.bits) != 0 && equal_field(f, a, b)) differ &= ~f.bits;
  }
  *fields = differ;
  return differ == 0 ? 1 : 0;
}

// Scales the board in place. Nothing in the record notes which units it is in, so the caller must
// keep track: a second call with the same `metric` scales the values again.
void DB_ConvBoardEntUnits(BoardDBEnt* board, unsigned char metric) {
  if (board == nullptr) return;
  const float length = board_factor(Unit::LengthSingle, metric);
  const float weight = board_factor(Unit::WeightPerAreaSingle, metric);
  const float cost = board_factor(Unit::CostPerAreaSingle, metric);
  // These are the board's lengths. A texture height still at the 0 from init_board stays 0 under
  // any factor.
  for (float* value : {&board->cal, &board->il, &board->og, &board->crrv, &board->outTexHeight,
                       &board->inTexHeight}) {
    *value *= length;
  }
  board->basisWeight *= weight;
  board->basisCost *= cost;
  // The single-precision factor is widened, not recomputed in double, so the totals are scaled by
  // exactly the factor used for basisWeight and basisCost.
  board->weightPerArea *= static_cast<double>(weight);
  board->costPerArea *= static_cast<double>(cost);
}

// ---------------------------------------------------------------------------
// Flutes.

void DB_InitBoardFluteEnt(BoardFluteDBEnt* flute) {
  if (flute != nullptr) init_flute(flute);
}

void DB_NewBoardFluteEnt(BoardFluteDBEnt*& flute) {
  BoardFluteDBEnt* made = allocate_raw<BoardFluteDBEnt>();
  init_flute(made);
  flute = made;
}

// Copies field by field, with the code bounded by the size of the destination array. Null
// arguments and a copy onto itself do nothing.
void DB_CopyBoardFluteEnt(BoardFluteDBEnt* src, BoardFluteDBEnt* dest) {
  if (src == nullptr || dest == nullptr || src == dest) return;
  dest->entityKind = src->entityKind;
  dest->id = src->id;
  zurav::text::bounded_copy(dest->code, sizeof dest->code, field_text(src->code, sizeof src->code));
  dest->height = src->height;
  dest->pitch = src->pitch;
  dest->takeUpFactor = src->takeUpFactor;
}

void DB_FreeBoardFluteEnt(BoardFluteDBEnt* flute) { std::free(flute); }

void DB_FreeBoardFluteEntList(std::vector<BoardFluteDBEnt*>& list) { free_raw_all(list); }

void DB_ConvBoardFluteEntUnits(BoardFluteDBEnt* flute, unsigned char metric) {
  if (flute == nullptr) return;
  const double factor = flute_factor(metric);
  // The product is formed in double and rounded once, when stored as a float. With 25.4 mm to the
  // inch, a height of 3 mm becomes about 0.118. takeUpFactor is left alone.
  flute->height = static_cast<float>(flute->height * factor);
  flute->pitch = static_cast<float>(flute->pitch * factor);
}

// ---------------------------------------------------------------------------
// Mediums.

void DB_InitBoardMediumEnt(BoardMediumDBEnt* const medium) {
  if (medium != nullptr) init_medium_record(medium);
}

void DB_NewBoardMediumEnt(BoardMediumDBEnt*& medium) {
  BoardMediumDBEnt* made = allocate_raw<BoardMediumDBEnt>();
  init_medium_record(made);
  medium = made;
}

// Plain assignment takes the whole record, entity kind included, so a member added to
// BoardMediumDBEnt is copied without a change here.
void DB_CopyBoardMediumEnt(BoardMediumDBEnt* src, BoardMediumDBEnt* dest) {
  if (src == nullptr || dest == nullptr || src == dest) return;
  *dest = *src;
}

void DB_FreeBoardMediumEnt(BoardMediumDBEnt* medium) { std::free(medium); }

void DB_FreeBoardMediumEntList(std::vector<BoardMediumDBEnt*>& list) { free_raw_all(list); }

// ---------------------------------------------------------------------------
// Folders and the hierarchy.

void DB_InitBoardFolderEnt(BoardFolderDBEnt* const folder) {
  if (folder != nullptr) init_folder(folder);
}

void DB_NewBoardFolderEnt(BoardFolderDBEnt*& folder) {
  BoardFolderDBEnt* made = allocate_raw<BoardFolderDBEnt>();
  init_folder(made);
  folder = made;
}

// Unlike the board copy, this resets `dest` first, so `dest` may be uninitialised and keeps
// nothing of its old content. The test for src == dest is essential: without it init_folder would
// wipe the source before it is read.
void DB_CopyBoardFolderEnt(BoardFolderDBEnt* src, BoardFolderDBEnt* dest) {
  if (src == nullptr || dest == nullptr || src == dest) return;
  init_folder(dest);
  dest->id = src->id;
  zurav::text::bounded_copy(dest->folderName, sizeof dest->folderName,
                            field_text(src->folderName, sizeof src->folderName));
  zurav::text::bounded_copy(dest->node.key, sizeof dest->node.key,
                            field_text(src->node.key, sizeof src->node.key));
  zurav::text::bounded_copy(dest->node.parentKey, sizeof dest->node.parentKey,
                            field_text(src->node.parentKey, sizeof src->node.parentKey));
  dest->node.level = src->node.level;
  // Both kinds are taken from the source and replace the defaults init_folder has just set.
  dest->node.nodeKind = src->node.nodeKind;
  dest->entityKind = src->entityKind;
}

void DB_FreeBoardFolderEnt(BoardFolderDBEnt* folder) { std::free(folder); }

// Releases every node, empties the vector and only then throws if a kind was unknown. Callers that
// must not throw, such as the LoadedList destructor, have to catch.
void DB_FreeBoardHierarchy(std::vector<HierarchicalDBEnt*>& list) {
  // Boards and folders come from the same heap, so every node is released
  // whole; a node of an unknown kind is released as well (the caller cannot
  // release it once the vector is empty) and reported after the others.
  int32_t unknown_kind = 0;
  // A flag of its own is needed because 0 is itself an unknown kind, so unknown_kind alone could
  // not tell "none seen" from "kind 0 seen".
  bool unknown = false;
  for (HierarchicalDBEnt* node : list) {
    if (node == nullptr) continue;
    if (node->nodeKind == BOARD_NODE_BOARD) {
      // The casts here and below rely on the header being at the very start of both record types,
      // so that the node's address is the one malloc returned.
      DB_FreeBoardEnt(reinterpret_cast<BoardDBEnt*>(node));
    } else if (node->nodeKind == BOARD_NODE_FOLDER) {
      DB_FreeBoardFolderEnt(reinterpret_cast<BoardFolderDBEnt*>(node));
    } else {
      // Only the first unknown kind is kept for the message: nodes of kinds 7 and 9, in that
      // order, are both released and 7 is reported.
      if (!unknown) unknown_kind = node->nodeKind;
      unknown = true;
      std::free(node);
    }
  }
  // Must come before the throw, or the caller would be left holding pointers to released nodes.
  list.clear();
  if (unknown) {
    const std::string message = "a node of unknown kind " + std::to_string(unknown_kind) +
                                " (expected 1 for a board or 2 for a folder)";
    zurav::frame::throw_error("Board Hierarchy", zurav::frame::CODE_BAD_ARGUMENT,
                              "DB_FreeBoardHierarchy", message.c_str());
  }
}
