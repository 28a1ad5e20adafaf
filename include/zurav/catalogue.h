// The board catalogue: boards with their liner papers and fluted mediums,
// flutes, mediums and board folders, the board hierarchy that arranges boards
// and folders in one tree, their record functions, and the operations that
// read and change them in the design database.
//
// Records hold text in the host's code page, NUL-terminated, in fixed-size
// fields whose capacity includes the terminator. Every record of this family
// is allocated and released on one heap by the New and Free functions below;
// a record made by New belongs to the caller until a Free function releases
// it. Boards, flutes and mediums travel in vectors of record pointers, the
// hierarchy in a vector of HierarchicalDBEnt pointers whose elements are
// board or folder records according to their `nodeKind`.
//
// Units: the database holds metric values (millimetre, gram per square
// metre, cost per square metre). Operations that take `unsigned char metric`
// hand out records in metric (nonzero) or imperial (zero: inch, pound per
// square foot, cost per square foot) units; operations that write take metric
// records.
//
// The record functions never throw, except DB_FreeBoardHierarchy for a node
// that is neither a board nor a folder (below); given a null record they do
// nothing (DB_CompareBoardEnt answers 0). The operations throw CDBCException:
// with the status of the database control, with 201 when an object of the
// control cannot be created, with 202 when the login is refused, with 203
// when a login or object an internal step needs is missing, and with 204 when
// an argument cannot be taken (a null record pointer). The int operations
// (DB_FindBoardEx, DB_FindBoardExByDesc, DB_AddNewBoardEx) never throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "zurav/api.h"
#include "zurav/error.h"

// Kinds of hierarchy node (HierarchicalDBEnt::nodeKind).
constexpr int32_t BOARD_NODE_BOARD = 1;
constexpr int32_t BOARD_NODE_FOLDER = 2;

// Entity kinds carried in `entityKind`; the same numbers name these entities
// in the cache switch (dbEntityCache).
constexpr int32_t BOARD_ENTITY_BOARD = 6;
constexpr int32_t BOARD_ENTITY_FOLDER = 7;
constexpr int32_t BOARD_ENTITY_FLUTE = 8;
constexpr int32_t BOARD_ENTITY_MEDIUM = 9;

// A node of the board hierarchy. It is the first member of BoardDBEnt and of
// BoardFolderDBEnt, so a pointer to either record is a valid node pointer;
// `nodeKind` tells which record the node is.
struct HierarchicalDBEnt {
  char key[256];        // the node's key, assigned by the database control
  char parentKey[256];  // the key of the parent folder
  int32_t level;        // as reported by the control; never written back
  int32_t nodeKind;     // BOARD_NODE_BOARD or BOARD_NODE_FOLDER
};

// One liner of a board. The liner paper is itself a board of the catalogue;
// only `paperId` is stored, the rest is filled by DB_GetBoardPapers.
struct BoardLinerSlot {
  int32_t paperId;       // board id of the paper; 0 for an empty slot
  char code[26];         // the paper's code
  char description[162]; // the paper's description
  float cal;             // the paper's caliper, length
  int32_t colour;        // the paper's outClrDiffuse; -1 when unset
};

// One fluted medium of a board. Only the three ids are stored; the rest is
// filled by DB_GetBoardPapers.
struct BoardMediumSlot {
  int32_t mediumId;      // medium id (a BoardMediumDBEnt); 0 for an empty slot
  int32_t paperId;       // board id of the medium's paper
  int32_t fluteId;       // flute id of the medium
  char code[26];         // the paper's code
  char description[162]; // the paper's description
  float cal;             // the paper's caliper, length
  int32_t colour;        // the paper's outClrDiffuse; -1 when unset
  char fluteCode[20];    // the flute's code
  float fluteHeight;     // the flute's height, length
  float flutePitch;      // the flute's pitch, length
};

// A board. Units are noted per field: "length", "weight" (per area) and
// "cost" (per area) follow the record's unit system; the rest never changes.
struct BoardDBEnt {
  HierarchicalDBEnt node;  // hierarchy header, nodeKind BOARD_NODE_BOARD
  int32_t entityKind;      // BOARD_ENTITY_BOARD
  int32_t id;              // database id
  int32_t workspace;       // 0 for boards read from the database
  char code[26];
  char description[161];
  char flute[17];          // flute designation
  char testCode[7];
  float cal;               // caliper, length
  float testVal;           // test value, never converted
  float il;                // inside loss, length
  float og;                // outside gain, length
  float crrv;              // length
  float basisWeight;       // weight
  float basisCost;         // cost
  BoardLinerSlot liners[6];   // LINER1, LINER2, LINER3A, LINER3B, LINER4, LINER5
  BoardMediumSlot mediums[4]; // MEDIUM1 .. MEDIUM4
  float transparency;      // -1 when unset
  int32_t outClrDiffuse;   // -1 when unset (all six colours)
  int32_t outClrSpecular;
  int32_t outClrAmbient;
  int32_t inClrDiffuse;
  int32_t inClrSpecular;
  int32_t inClrAmbient;
  char outTexImage[256];
  float outTexHeight;      // length
  int32_t outTexWidth;     // -1 when unset
  char inTexImage[256];
  float inTexHeight;       // length
  int32_t inTexWidth;      // -1 when unset
  char fluteTexImage[256];
  int32_t fluteTexWidth;   // -1 when unset
  int32_t fluteTexOpt;     // -1 when unset (1 after DB_NewBoardEnt)
  double weightPerArea;    // weight carried with the papers
  double costPerArea;      // cost carried with the papers
};

// A flute: the profile of a corrugation.
struct BoardFluteDBEnt {
  int32_t entityKind;  // BOARD_ENTITY_FLUTE
  int32_t id;
  char code[8];        // reads keep at most 4 characters
  float height;        // length
  float pitch;         // length
  float takeUpFactor;  // a ratio, never converted
};

// A medium: one paper on one flute.
struct BoardMediumDBEnt {
  int32_t entityKind;  // BOARD_ENTITY_MEDIUM
  int32_t id;
  int32_t paperId;     // board id of the paper
  int32_t fluteId;
};

// A folder of the board hierarchy.
struct BoardFolderDBEnt {
  HierarchicalDBEnt node;  // hierarchy header, nodeKind BOARD_NODE_FOLDER
  int32_t entityKind;      // BOARD_ENTITY_FOLDER
  int32_t id;
  char folderName[256];
};

static_assert(std::is_standard_layout<HierarchicalDBEnt>::value &&
                  std::is_standard_layout<BoardDBEnt>::value &&
                  std::is_standard_layout<BoardFolderDBEnt>::value,
              "catalogue records are plain records");
static_assert(sizeof(HierarchicalDBEnt) == 520, "HierarchicalDBEnt layout");
static_assert(offsetof(HierarchicalDBEnt, nodeKind) == 516, "HierarchicalDBEnt layout");
static_assert(sizeof(BoardLinerSlot) == 200, "BoardLinerSlot layout");
static_assert(offsetof(BoardLinerSlot, cal) == 192, "BoardLinerSlot layout");
static_assert(sizeof(BoardMediumSlot) == 236, "BoardMediumSlot layout");
static_assert(offsetof(BoardMediumSlot, fluteCode) == 208, "BoardMediumSlot layout");
static_assert(offsetof(BoardDBEnt, node) == 0, "the header starts the board record");
static_assert(offsetof(BoardDBEnt, entityKind) == 520, "BoardDBEnt layout");
static_assert(offsetof(BoardDBEnt, code) == 532, "BoardDBEnt layout");
static_assert(offsetof(BoardDBEnt, testCode) == 736, "BoardDBEnt layout");
static_assert(offsetof(BoardDBEnt, cal) == 744, "BoardDBEnt layout");
static_assert(offsetof(BoardDBEnt, liners) == 772, "BoardDBEnt layout");
static_assert(offsetof(BoardDBEnt, mediums) == 1972, "BoardDBEnt layout");
static_assert(offsetof(BoardDBEnt, transparency) == 2916, "BoardDBEnt layout");
static_assert(offsetof(BoardDBEnt, outTexImage) == 2944, "BoardDBEnt layout");
static_assert(offsetof(BoardDBEnt, fluteTexOpt) == 3732, "BoardDBEnt layout");
static_assert(offsetof(BoardDBEnt, weightPerArea) == 3736, "BoardDBEnt layout");
static_assert(sizeof(BoardDBEnt) == 3752, "BoardDBEnt layout");
static_assert(sizeof(BoardFluteDBEnt) == 28, "BoardFluteDBEnt layout");
static_assert(offsetof(BoardFluteDBEnt, height) == 16, "BoardFluteDBEnt layout");
static_assert(sizeof(BoardMediumDBEnt) == 16, "BoardMediumDBEnt layout");
static_assert(offsetof(BoardFolderDBEnt, node) == 0, "the header starts the folder record");
static_assert(offsetof(BoardFolderDBEnt, folderName) == 528, "BoardFolderDBEnt layout");
static_assert(sizeof(BoardFolderDBEnt) == 784, "BoardFolderDBEnt layout");

// Groups of DB_CopyBoardEnt (bits of `parts`; other bits are ignored).
constexpr int BOARD_COPY_BASIC = 0x01;       // id, workspace, code, description, flute,
                                             // testCode and the seven floats cal..basisCost
constexpr int BOARD_COPY_APPEARANCE = 0x02;  // transparency, colours, textures
constexpr int BOARD_COPY_SLOTS = 0x04;       // liner and medium slots, weightPerArea, costPerArea
constexpr int BOARD_COPY_HEADER = 0x08;      // key, parentKey, level, nodeKind
constexpr int BOARD_COPY_KIND = 0x10;        // entityKind
constexpr int BOARD_COPY_ALL = 0x1F;

// Fields of DB_CompareBoardEnt (bits of `*fields`).
constexpr long BOARD_CMP_ID = 0x001;
constexpr long BOARD_CMP_CODE = 0x002;
constexpr long BOARD_CMP_DESCRIPTION = 0x004;
constexpr long BOARD_CMP_CAL = 0x008;
constexpr long BOARD_CMP_FLUTE = 0x010;
constexpr long BOARD_CMP_IL = 0x020;
constexpr long BOARD_CMP_OG = 0x040;
constexpr long BOARD_CMP_CRRV = 0x080;
constexpr long BOARD_CMP_TEST_CODE = 0x100;
constexpr long BOARD_CMP_TEST_VAL = 0x200;
constexpr long BOARD_CMP_BASIS_WEIGHT = 0x400;
constexpr long BOARD_CMP_BASIS_COST = 0x800;

// ---------------------------------------------------------------------------
// Record functions. Copy functions take the source first.

// Boards. Init sets the defaults: empty header with nodeKind 1, entityKind 6,
// numbers 0, texts empty, slot colours -1, transparency -1, the six colours
// and the texture widths and option -1, doubles 0. New allocates and
// initialises, then sets fluteTexOpt to 1. Throws std::bad_alloc when memory
// runs out.
ZURAV_API void DB_InitBoardEnt(BoardDBEnt* board);
ZURAV_API void DB_NewBoardEnt(BoardDBEnt*& board);
// Copies the groups selected by `parts` (BOARD_COPY_...) from src to dest.
ZURAV_API void DB_CopyBoardEnt(BoardDBEnt* src, BoardDBEnt* dest, int parts);
ZURAV_API void DB_FreeBoardEnt(BoardDBEnt* board);
// Releases every element and leaves the vector empty.
ZURAV_API void DB_FreeBoardEntList(std::vector<BoardDBEnt*>& list);
// `*fields` is in and out: on entry the fields to compare (BOARD_CMP_...), on
// return those requested fields that differ. Bit 31 is cleared first; bits
// that name no field stay set. Result 1 when `*fields` is then 0, else 0.
// Texts compare trimmed and without regard to case; floats are equal when
// they differ by less than 0.006 (single precision; a NaN is never equal).
// A null argument answers 0 and leaves `*fields` as it was.
ZURAV_API int DB_CompareBoardEnt(BoardDBEnt* a, BoardDBEnt* b, long* fields);
// Converts to metric (metric nonzero) or to imperial (zero): cal, il, og,
// crrv, outTexHeight, inTexHeight, basisWeight, weightPerArea, basisCost and
// costPerArea. The record's current system is not known: converting twice
// converts twice.
ZURAV_API void DB_ConvBoardEntUnits(BoardDBEnt* board, unsigned char metric);

// Flutes.
ZURAV_API void DB_InitBoardFluteEnt(BoardFluteDBEnt* flute);
ZURAV_API void DB_NewBoardFluteEnt(BoardFluteDBEnt*& flute);
// Copies every field, entityKind included.
ZURAV_API void DB_CopyBoardFluteEnt(BoardFluteDBEnt* src, BoardFluteDBEnt* dest);
ZURAV_API void DB_FreeBoardFluteEnt(BoardFluteDBEnt* flute);
ZURAV_API void DB_FreeBoardFluteEntList(std::vector<BoardFluteDBEnt*>& list);
// Multiplies height and pitch by 25.4 (metric nonzero) or by
// 0.03937007874015748 (zero); takeUpFactor is unchanged.
ZURAV_API void DB_ConvBoardFluteEntUnits(BoardFluteDBEnt* flute, unsigned char metric);

// Mediums.
ZURAV_API void DB_InitBoardMediumEnt(BoardMediumDBEnt* const medium);
ZURAV_API void DB_NewBoardMediumEnt(BoardMediumDBEnt*& medium);
// Copies the three ids and entityKind.
ZURAV_API void DB_CopyBoardMediumEnt(BoardMediumDBEnt* src, BoardMediumDBEnt* dest);
ZURAV_API void DB_FreeBoardMediumEnt(BoardMediumDBEnt* medium);
ZURAV_API void DB_FreeBoardMediumEntList(std::vector<BoardMediumDBEnt*>& list);

// Folders. Init: header as for boards but nodeKind 2, entityKind 7, id 0,
// folderName empty.
ZURAV_API void DB_InitBoardFolderEnt(BoardFolderDBEnt* const folder);
ZURAV_API void DB_NewBoardFolderEnt(BoardFolderDBEnt*& folder);
// Initialises dest, then copies id, folderName, the header and entityKind.
ZURAV_API void DB_CopyBoardFolderEnt(BoardFolderDBEnt* src, BoardFolderDBEnt* dest);
ZURAV_API void DB_FreeBoardFolderEnt(BoardFolderDBEnt* folder);

// Releases every node as a board or a folder according to its nodeKind and
// leaves the vector empty; null elements are skipped. A node whose nodeKind
// is neither 1 nor 2 is a fault of the caller: it is released all the same
// (boards and folders come from one heap), every other node is released,
// the vector is emptied, then CDBCException (entity "Board Hierarchy",
// status 204, context "DB_FreeBoardHierarchy") is thrown.
ZURAV_API void DB_FreeBoardHierarchy(std::vector<HierarchicalDBEnt*>& list);

// ---------------------------------------------------------------------------
// Boards. A board is found by `id`.

// 1 and the record filled in `metric` when the board exists, 0 otherwise. The
// record's hierarchy header is not touched. With the board cache on, a cached
// board answers without asking the database.
ZURAV_API unsigned char DB_GetBoard(unsigned char metric, BoardDBEnt* board);
// Appends every board in `metric` (the list is not cleared first).
ZURAV_API void DB_GetAllBoards(unsigned char metric, std::vector<BoardDBEnt*>& list);
// Updates the board (metric) and its mediums in one transaction: creates the
// medium of each slot that names a paper and a flute but no medium, and
// deletes mediums the board no longer uses unless other boards use them.
ZURAV_API void DB_SetBoard(BoardDBEnt* board);
// Inserts the board (metric), its new mediums and its hierarchy node in one
// transaction; fills `id` and the header.
ZURAV_API void DB_AddNewBoard(BoardDBEnt* board);
// Deletes the board, its hierarchy node (a board with no node is deleted
// too) and those of its mediums that nothing else uses, in one transaction.
ZURAV_API void DB_DeleteBoard(BoardDBEnt* board);
// Makes the database refer to newBoardId wherever it referred to `board`.
ZURAV_API void DB_BoardReplaceBoard(BoardDBEnt* board, int newBoardId);
// The control's dependency code of the board. Code 2 (the board is used as a
// paper) also appends a full copy of every board that uses it to `users`,
// from the board and medium caches, which are filled first unless they hold
// the whole lists. Other codes are passed through and leave `users` alone.
ZURAV_API short DB_BoardHasDependents(BoardDBEnt* board, std::vector<BoardDBEnt*>& users);
// Fills the slot fields (codes, descriptions, calipers, colours, flute data)
// of `board` in `metric` from the papers and flutes its slot ids name. Writes
// nothing to the database; a null board does nothing.
ZURAV_API void DB_GetBoardPapers(unsigned char metric, BoardDBEnt* board);
// Looks for a board with the code and description (DB_FindBoardEx) or the
// description only (DB_FindBoardExByDesc) of `board`, compared trimmed and
// without regard to case; when found sets `*found` to 1 and copies its id
// into `board`. Returns 0, or 9 when no database control is loaded.
ZURAV_API int DB_FindBoardEx(unsigned char metric, BoardDBEnt* board, unsigned char* found);
ZURAV_API int DB_FindBoardExByDesc(unsigned char metric, BoardDBEnt* board, unsigned char* found);
// Adds `board` (in `metric`) unless a board with its code and description
// exists; either way `board` receives the id. Returns 0, 9 when no control is
// loaded, or the status of a failed insert.
ZURAV_API int DB_AddNewBoardEx(unsigned char metric, BoardDBEnt* board);

// Table files: write the board, hierarchy, medium, folder or flute table to
// the file `path` in the control's table-file format.
ZURAV_API void DB_SaveBoardXML(const char* path);
ZURAV_API void DB_SaveHierarchicalBoardXML(const char* path);
ZURAV_API void DB_SaveBoardMediumXML(const char* path);
ZURAV_API void DB_SaveBoardFolderXML(const char* path);
ZURAV_API void DB_SaveBoardFluteXML(const char* path);

// ---------------------------------------------------------------------------
// Flutes and mediums. Found by `id`.

// True and the record filled in `metric` when the flute exists.
ZURAV_API bool DB_GetBoardFlute(unsigned char metric, BoardFluteDBEnt* flute);
// Appends every flute in `metric`. Returns at once, without asking the
// database, when `list` is not empty after the cached flutes were appended:
// in particular a list that already holds records on entry gets nothing
// from the database, whatever the cache switch.
ZURAV_API void DB_GetAllBoardFlutes(unsigned char metric, std::vector<BoardFluteDBEnt*>& list);
// Inserts the flute (metric); fills `id`.
ZURAV_API void DB_AddNewBoardFlute(BoardFluteDBEnt* flute);
// Updates the flute (metric).
ZURAV_API void DB_SetBoardFlute(BoardFluteDBEnt* flute);
ZURAV_API void DB_DeleteBoardFlute(BoardFluteDBEnt* flute);
// True when boards use the flute; then `users` receives a full copy of each
// of them.
ZURAV_API bool DB_BoardFluteHasDependents(BoardFluteDBEnt* flute,
                                          std::vector<BoardDBEnt*>& users);
// True and the record filled when the medium exists: found by `id`, or by
// (paperId, fluteId) when `id` is 0.
ZURAV_API bool DB_GetBoardMedium(BoardMediumDBEnt* medium);

// ---------------------------------------------------------------------------
// Board folders and the board hierarchy.

// Fills `list` with every node of the tree in the database's order; board
// nodes carry the full board data in `metric`, folder nodes their id and
// name. `boardCount` receives the number of board nodes. Returns at once,
// without asking the database, when `list` is not empty after the cached
// tree was taken into it: in particular a list that already holds nodes on
// entry (and an empty tree cache) is left as it was, with `boardCount` 0.
// Release the nodes with DB_FreeBoardHierarchy. A failing read leaves `list`
// empty.
ZURAV_API void DB_GetBoardHierarchy(unsigned char metric, std::vector<HierarchicalDBEnt*>& list,
                                    long& boardCount);
// Inserts the folder and its node in one transaction; returns `folder`, now
// with `id` and header filled.
ZURAV_API BoardFolderDBEnt* DB_AddBoardFolderToHierarchy(BoardFolderDBEnt* folder);
// Renames the folder.
ZURAV_API void DB_SetBoardFolder(BoardFolderDBEnt* folder);
// Deletes the folder's node and the folder in one transaction.
ZURAV_API void DB_DeleteBoardFolder(BoardFolderDBEnt* folder);
// Makes `folder` the parent of `node` and refreshes the node's key, parent
// key and level from the control.
ZURAV_API void DB_MoveToBoardFolder(HierarchicalDBEnt* node, BoardFolderDBEnt* folder);
