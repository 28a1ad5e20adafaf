// The board, flute, medium, hierarchy and folder classes as the operations
// drive them.
#include "catalogue/fields.h"

#include <cstddef>

#include "contract/classes/board.h"
#include "contract/classes/board_folder.h"
#include "contract/classes/board_hierarchy.h"
#include "contract/classes/flute.h"
#include "contract/classes/medium.h"

namespace zurav::catalogue {
namespace {

namespace bo = contract::board;
namespace fl = contract::flute;
namespace me = contract::medium;
namespace bh = contract::board_hierarchy;
namespace bf = contract::board_folder;
using frame::FieldKind;
using frame::Unit;

// Neither wrapper checks the order of the tables: a step is carried out where it stands, so moving
// a line moves the put or read. This wrapper names no unit and serves the values that are the same
// in both unit systems, such as ids, colours and texts.
#define BOARD(field, member, kind) ZURAV_FIELD(BoardDBEnt, field, member, kind)
// The kind is fixed to Float, so a double field must not use this wrapper. That is why
// weightPerArea and costPerArea are spelled out in the table below with FieldKind::Double.
#define BOARD_UNIT(field, member, unit) \
  ZURAV_FIELD_UNIT(BoardDBEnt, field, member, FieldKind::Float, unit)

constexpr frame::FieldMap kBoardKeySteps[] = {
    BOARD(id, bo::Id, FieldKind::Int32),
};

// The constant takes no value from the record, so an id left over in a record that is added again
// does not reach the control.
constexpr frame::FieldMap kBoardNewKeySteps[] = {
    ZURAV_CONSTANT(bo::Id, 0),
};

// The slot indexes do not follow the member numbers all the way: Liner3A and Liner3B take
// liners[2] and liners[3], so Liner4 is liners[4] and Liner5 is liners[5], while Medium3 is still
// mediums[2]. A slip here swaps papers without any compile error, as all ten are Int32. Only the
// ids of the slots move: the paperId and fluteId of a medium slot are not in this table, nor are
// the node's keys. Texture heights are lengths and convert, texture widths are plain integers and
// do not.
constexpr frame::FieldMap kBoardFullSteps[] = {
    BOARD(id, bo::Id, FieldKind::Int32),
    BOARD_UNIT(cal, bo::Cal, Unit::LengthSingle),
    BOARD(testVal, bo::TestVal, FieldKind::Float),
    BOARD_UNIT(il, bo::IL, Unit::LengthSingle),
    BOARD_UNIT(og, bo::OG, Unit::LengthSingle),
    BOARD_UNIT(crrv, bo::CRRV, Unit::LengthSingle),
    BOARD_UNIT(basisWeight, bo::BasisWeight, Unit::WeightPerAreaSingle),
    BOARD_UNIT(basisCost, bo::BasisCost, Unit::CostPerAreaSingle),
    BOARD(code, bo::Code, FieldKind::Text),
    BOARD(description, bo::Description, FieldKind::Text),
    BOARD(flute, bo::Flute, FieldKind::Text),
    BOARD(testCode, bo::TestCode, FieldKind::Text),
    BOARD(liners[0].paperId, bo::Liner1, FieldKind::Int32),
    BOARD(mediums[0].mediumId, bo::Medium1, FieldKind::Int32),
    BOARD(liners[1].paperId, bo::Liner2, FieldKind::Int32),
    BOARD(mediums[1].mediumId, bo::Medium2, FieldKind::Int32),
    BOARD(liners[2].paperId, bo::Liner3A, FieldKind::Int32),
    BOARD(liners[3].paperId, bo::Liner3B, FieldKind::Int32),
    BOARD(mediums[2].mediumId, bo::Medium3, FieldKind::Int32),
    BOARD(liners[4].paperId, bo::Liner4, FieldKind::Int32),
    BOARD(mediums[3].mediumId, bo::Medium4, FieldKind::Int32),
    BOARD(liners[5].paperId, bo::Liner5, FieldKind::Int32),
    ZURAV_FIELD_UNIT(BoardDBEnt, weightPerArea, bo::WeightPerArea, FieldKind::Double,
                     Unit::WeightPerAreaSingle),
    ZURAV_FIELD_UNIT(BoardDBEnt, costPerArea, bo::CostPerArea, FieldKind::Double,
                     Unit::CostPerAreaSingle),
    BOARD(transparency, bo::Transparency, FieldKind::Float),
    BOARD(outClrDiffuse, bo::OutClrDiffuse, FieldKind::Int32),
    BOARD(outClrSpecular, bo::OutClrSpecular, FieldKind::Int32),
    BOARD(outClrAmbient, bo::OutClrAmbient, FieldKind::Int32),
    BOARD(inClrDiffuse, bo::InClrDiffuse, FieldKind::Int32),
    BOARD(inClrSpecular, bo::InClrSpecular, FieldKind::Int32),
    BOARD(inClrAmbient, bo::InClrAmbient, FieldKind::Int32),
    BOARD(outTexImage, bo::OutTexImage, FieldKind::Text),
    BOARD_UNIT(outTexHeight, bo::OutTexHeight, Unit::LengthSingle),
    BOARD(outTexWidth, bo::OutTexWidth, FieldKind::Int32),
    BOARD(inTexImage, bo::InTexImage, FieldKind::Text),
    BOARD_UNIT(inTexHeight, bo::InTexHeight, Unit::LengthSingle),
    BOARD(inTexWidth, bo::InTexWidth, FieldKind::Int32),
    BOARD(fluteTexImage, bo::FluteTexImage, FieldKind::Text),
    BOARD(fluteTexWidth, bo::FluteTexWidth, FieldKind::Int32),
    BOARD(fluteTexOpt, bo::FluteTexOpt, FieldKind::Int32),
};

#undef BOARD
#undef BOARD_UNIT

// Every board object starts with its read mode 0.
void prepare_board(automation::Driver& object) { object.put_i2(bo::ReadMode.id, 0); }

// Enough for a read by key. The delete and the dependents check of a flute write kFluteFullSteps
// instead.
constexpr frame::FieldMap kFluteKeySteps[] = {
    ZURAV_FIELD(BoardFluteDBEnt, id, fl::Id, FieldKind::Int32),
};

constexpr frame::FieldMap kFluteNewKeySteps[] = {
    ZURAV_CONSTANT(fl::Id, 0),
};

// The code field holds 8 bytes, of which the control keeps 4 characters:
// the step takes the member's capacity, so a longer code is refused before
// anything is written and a read keeps at most 4 characters.
constexpr frame::FieldMap flute_code() {
  // The step below covers as many bytes from the field's offset as the member's capacity. If the
  // field were shorter than that, a read could run into the member that follows it in the record.
  static_assert(sizeof(BoardFluteDBEnt::code) >= static_cast<std::size_t>(fl::Code.capacity),
                "the flute code field holds the member's capacity");
  // The step is built by hand with FieldKind::Text, so nothing else here ties that kind to the
  // member. If the member changes its type, the build stops at this line.
  static_assert(fl::Code.type == contract::Type::Text, "the flute code is a text");
  return frame::FieldMap{fl::Code.id,  FieldKind::Text, offsetof(BoardFluteDBEnt, code),
                         static_cast<std::size_t>(fl::Code.capacity), Unit::None, 0,
                         fl::Code.name};
}

// One table serves both directions and more than one operation: DB_DeleteBoardFlute and
// DB_BoardFluteHasDependents also write the whole record with it, so a flute whose code is too
// long fails there as well. The take-up factor has no unit and reads the same in both systems,
// while a height of 4 mm reads as 4 / 25.4 = 0.15748 on an imperial read.
constexpr frame::FieldMap kFluteFullSteps[] = {
    ZURAV_FIELD(BoardFluteDBEnt, id, fl::Id, FieldKind::Int32),
    ZURAV_FIELD_UNIT(BoardFluteDBEnt, height, fl::Height, FieldKind::Float, Unit::Length),
    ZURAV_FIELD_UNIT(BoardFluteDBEnt, pitch, fl::Pitch, FieldKind::Float, Unit::Length),
    ZURAV_FIELD(BoardFluteDBEnt, takeUpFactor, fl::TakeUpFactor, FieldKind::Float),
    flute_code(),
};

constexpr frame::FieldMap kMediumKeySteps[] = {
    ZURAV_FIELD(BoardMediumDBEnt, id, me::Id, FieldKind::Int32),
};

constexpr frame::FieldMap kMediumNewKeySteps[] = {
    ZURAV_CONSTANT(me::Id, 0),
};

// Selects a medium whose id is not known yet. The id is left out on purpose, as the pair alone is
// the key here.
constexpr frame::FieldMap kMediumPairSteps[] = {
    ZURAV_FIELD(BoardMediumDBEnt, paperId, me::PaperId, FieldKind::Int32),
    ZURAV_FIELD(BoardMediumDBEnt, fluteId, me::FluteId, FieldKind::Int32),
};

// The same three members as the read below, but with PaperId before FluteId. The two orders
// differ, so the tables cannot be merged without changing one of the sequences.
constexpr frame::FieldMap kMediumWriteSteps[] = {
    ZURAV_FIELD(BoardMediumDBEnt, id, me::Id, FieldKind::Int32),
    ZURAV_FIELD(BoardMediumDBEnt, paperId, me::PaperId, FieldKind::Int32),
    ZURAV_FIELD(BoardMediumDBEnt, fluteId, me::FluteId, FieldKind::Int32),
};

constexpr frame::FieldMap kMediumReadSteps[] = {
    ZURAV_FIELD(BoardMediumDBEnt, id, me::Id, FieldKind::Int32),
    ZURAV_FIELD(BoardMediumDBEnt, fluteId, me::FluteId, FieldKind::Int32),
    ZURAV_FIELD(BoardMediumDBEnt, paperId, me::PaperId, FieldKind::Int32),
};

// Id, code and description come from the board itself and the two keys from its embedded node
// header. Level is not written by this table or by the folder one: it only comes back, through the
// move and the node read.
constexpr frame::FieldMap kBoardNodeWriteSteps[] = {
    ZURAV_FIELD(BoardDBEnt, id, bh::BoardId, FieldKind::Int32),
    ZURAV_FIELD(BoardDBEnt, code, bh::BoardCode, FieldKind::Text),
    ZURAV_FIELD(BoardDBEnt, description, bh::BoardDescription, FieldKind::Text),
    ZURAV_FIELD(BoardDBEnt, node.parentKey, bh::ParentKey, FieldKind::Text),
    ZURAV_FIELD(BoardDBEnt, node.key, bh::Key, FieldKind::Text),
};

// Puts FolderId and FolderName where the board table puts the three board members, so a node write
// names one kind of node and leaves the other kind's members alone.
constexpr frame::FieldMap kFolderNodeWriteSteps[] = {
    ZURAV_FIELD(BoardFolderDBEnt, id, bh::FolderId, FieldKind::Int32),
    ZURAV_FIELD(BoardFolderDBEnt, folderName, bh::FolderName, FieldKind::Text),
    ZURAV_FIELD(BoardFolderDBEnt, node.parentKey, bh::ParentKey, FieldKind::Text),
    ZURAV_FIELD(BoardFolderDBEnt, node.key, bh::Key, FieldKind::Text),
};

// The crossing of names is intended: the record is the target folder, and its own key becomes the
// ParentKey of the node that moves. A target with key K therefore puts ParentKey = K.
constexpr frame::FieldMap kMoveTargetSteps[] = {
    ZURAV_FIELD(HierarchicalDBEnt, key, bh::ParentKey, FieldKind::Text),
};

// The offsets are those of the common header, not of a board or folder record, so the same steps
// serve a moved node of either kind.
constexpr frame::FieldMap kMovedNodeSteps[] = {
    ZURAV_FIELD(HierarchicalDBEnt, parentKey, bh::ParentKey, FieldKind::TextUntrimmed),
    ZURAV_FIELD(HierarchicalDBEnt, key, bh::Key, FieldKind::TextUntrimmed),
    ZURAV_FIELD(HierarchicalDBEnt, level, bh::Level, FieldKind::Int32),
};

// Board and folder members are both read for each row, since one layout has to hold either kind of
// node. No step has a unit, so a row is the same for metric and imperial callers.
constexpr frame::FieldMap kNodeReadSteps[] = {
    ZURAV_FIELD(NodeRow, boardId, bh::BoardId, FieldKind::Int32),
    ZURAV_FIELD(NodeRow, folderId, bh::FolderId, FieldKind::Int32),
    ZURAV_FIELD(NodeRow, boardCode, bh::BoardCode, FieldKind::Text),
    ZURAV_FIELD(NodeRow, boardDescription, bh::BoardDescription, FieldKind::Text),
    ZURAV_FIELD(NodeRow, folderName, bh::FolderName, FieldKind::Text),
    ZURAV_FIELD(NodeRow, key, bh::Key, FieldKind::Text),
    ZURAV_FIELD(NodeRow, parentKey, bh::ParentKey, FieldKind::Text),
    ZURAV_FIELD(NodeRow, level, bh::Level, FieldKind::Int32),
};

constexpr frame::FieldMap kFolderKeySteps[] = {
    ZURAV_FIELD(BoardFolderDBEnt, id, bf::Id, FieldKind::Int32),
};

constexpr frame::FieldMap kFolderNewKeySteps[] = {
    ZURAV_CONSTANT(bf::Id, 0),
};

// The folder's own class calls the name bf::Name, while the tree has it as bh::FolderName. These
// steps touch the first only; the node tables above handle the second.
constexpr frame::FieldMap kFolderFullSteps[] = {
    ZURAV_FIELD(BoardFolderDBEnt, id, bf::Id, FieldKind::Int32),
    ZURAV_FIELD(BoardFolderDBEnt, folderName, bf::Name, FieldKind::Text),
};

}  // namespace

// The only description here with a prepare hook and a Replace member; the Replace context has to
// be given along with that member. The context texts are what a failure reports, so changing one
// changes the errors that callers and tests see.
const frame::EntityDesc kBoard{
    {bo::kClass, "dbBoard->CreateDispatch", nullptr, &prepare_board},
    ZURAV_ENTITY_CONTEXTS("boardObject", "boardObject", nullptr,
                          "boardObject->Replace(newBoardID)"),
    frame::sequence(kBoardKeySteps),
    frame::sequence(kBoardFullSteps),
    frame::sequence(kBoardNewKeySteps),
    frame::sequence(kBoardFullSteps),
    &bo::HasDependents,
    &bo::Replace,
    /*no_row_fails*/ true,
    /*list_login_first*/ false};

// The no-row flag makes an update of a missing flute fail, but the delete does not follow it:
// DB_DeleteBoardFlute passes its own false to execute_checked. A new operation has to choose
// between the two.
const frame::EntityDesc kFlute{
    {fl::kClass, "dbFlute->CreateDispatch"},
    ZURAV_ENTITY_CONTEXTS("fluteObject", "fluteObject", nullptr, nullptr),
    frame::sequence(kFluteKeySteps),
    frame::sequence(kFluteFullSteps),
    frame::sequence(kFluteNewKeySteps),
    frame::sequence(kFluteFullSteps),
    &fl::HasDependents,
    nullptr,
    /*no_row_fails*/ true,
    /*list_login_first*/ false};

// The read steps stand in both full places, so a write that took its steps from this description
// would put FluteId before PaperId; writes use kMediumWrite. This is also the one class here whose
// no-row flag is false.
const frame::EntityDesc kMedium{
    {me::kClass, "dbMedium->CreateDispatch"},
    ZURAV_ENTITY_CONTEXTS("mediumObject", "mediumObject", nullptr, nullptr),
    frame::sequence(kMediumKeySteps),
    frame::sequence(kMediumReadSteps),
    frame::sequence(kMediumNewKeySteps),
    frame::sequence(kMediumReadSteps),
    &me::HasDependents,
    nullptr,
    /*no_row_fails*/ false,
    /*list_login_first*/ false};
// Kept beside the description, which has no place for a write order that differs from the read.
const frame::Sequence kMediumWrite = frame::sequence(kMediumWriteSteps);
const frame::Sequence kMediumPair = frame::sequence(kMediumPairSteps);

// The tree has no update: its change of a node is the move, whose context
// stands in the update's place.
const frame::EntityDesc kHierarchy{
    {bh::kClass, "dbHierBoard->CreateDispatch"},
    {"hierBoardObject->Execute(ACTION_SELECT)", "hierBoardObject->Execute(ACTION_INSERT)",
     "hierBoardObject->Execute(ACTION_MOVE)", "hierBoardObject->Execute(ACTION_DELETE)",
     "hierBoardObject->Execute(ACTION_SELECT)", "hierBoardObject->Next()", nullptr, nullptr},
    frame::kNoSteps,
    frame::sequence(kNodeReadSteps),
    frame::kNoSteps,
    frame::kNoSteps,
    nullptr,
    nullptr,
    /*no_row_fails*/ true,
    /*list_login_first*/ false};
// The description above has empty key and new-key steps, so what an insert or a move puts has to
// be chosen from these sequences, by the kind of node and the action.
const frame::Sequence kBoardNodeWrite = frame::sequence(kBoardNodeWriteSteps);
const frame::Sequence kFolderNodeWrite = frame::sequence(kFolderNodeWriteSteps);
const frame::Sequence kMoveTarget = frame::sequence(kMoveTargetSteps);
const frame::Sequence kMovedNode = frame::sequence(kMovedNodeSteps);
// Wraps the same table as the full place of kHierarchy, so a change to kNodeReadSteps reaches
// both.
const frame::Sequence kNodeRead = frame::sequence(kNodeReadSteps);

// A folder has neither a dependents check nor a Replace, hence the two nulls. Its place in the
// tree is not part of this class either: parent and key are written through kFolderNodeWrite.
const frame::EntityDesc kFolder{
    {bf::kClass, "dbFolder->CreateDispatch"},
    ZURAV_ENTITY_CONTEXTS("folderObject", "folderObject", nullptr, nullptr),
    frame::sequence(kFolderKeySteps),
    frame::sequence(kFolderFullSteps),
    frame::sequence(kFolderNewKeySteps),
    frame::sequence(kFolderFullSteps),
    nullptr,
    nullptr,
    /*no_row_fails*/ true,
    /*list_login_first*/ false};

}  // namespace zurav::catalogue
