// The board catalogue as the frame's operations see it: one description per
// class (class, contexts, key, full and new-key sequences) and the sequences
// of the catalogue's own operations. Each table is written once, in
// fields.cpp, naming members from the class descriptions.
#pragma once

#include <cstdint>

#include "frame/entity.h"
#include "zurav/catalogue.h"

namespace zurav::catalogue {

// BoardDBEnt <-> IBoard. The board write and the board read move the same
// members in the same order: Id, Cal, TestVal, IL, OG, CRRV, BasisWeight,
// BasisCost, Code, Description, Flute, TestCode, the ten slot ids (Liner1,
// Medium1, Liner2, Medium2, Liner3A, Liner3B, Medium3, Liner4, Medium4,
// Liner5), WeightPerArea, CostPerArea, Transparency, the six colours, the
// outside, inside and flute textures, FluteTexOpt. Lengths, weights and costs
// convert with the single-precision factors. The key: Id; an insert puts
// Id = 0. Every board object has ReadMode put to 0 when it is created.
extern const frame::EntityDesc kBoard;

// BoardFluteDBEnt <-> IFlute: Id, Height, Pitch, TakeUpFactor, Code, written
// and read in this order. Height and pitch are lengths (divided by 25.4 in
// single precision on an imperial read); the code is kept to 4 characters.
extern const frame::EntityDesc kFlute;

// BoardMediumDBEnt <-> IMedium. The full sequence is the medium read (Id,
// FluteId, PaperId); the medium write is kMediumWrite.
extern const frame::EntityDesc kMedium;
// The medium write: Id, PaperId, FluteId.
extern const frame::Sequence kMediumWrite;
// The key of a medium select by its pair: PaperId, FluteId.
extern const frame::Sequence kMediumPair;

// IHierarchicalBoard, the nodes of the board hierarchy.
extern const frame::EntityDesc kHierarchy;
// The node write of a board node (a BoardDBEnt): BoardId, BoardCode,
// BoardDescription, ParentKey, Key.
extern const frame::Sequence kBoardNodeWrite;
// The node write of a folder node (a BoardFolderDBEnt): FolderId,
// FolderName, ParentKey, Key.
extern const frame::Sequence kFolderNodeWrite;
// ParentKey alone, put again with the target folder's key by a move (the
// field is the key of a HierarchicalDBEnt).
extern const frame::Sequence kMoveTarget;
// What a move reads back into the node's header: ParentKey and Key (each its
// first 255 bytes, untrimmed), Level.
extern const frame::Sequence kMovedNode;

// One row of the hierarchy as the control answers it, before it becomes a
// board or a folder record (node read).
struct NodeRow {
  int32_t boardId;
  int32_t folderId;
  char boardCode[26];
  char boardDescription[161];
  char folderName[256];
  char key[256];
  char parentKey[256];
  int32_t level;
};
// The node read: BoardId, FolderId, BoardCode, BoardDescription, FolderName,
// Key, ParentKey, Level.
extern const frame::Sequence kNodeRead;

// BoardFolderDBEnt <-> IBoardFolder: Id, Name, written and read in this order.
extern const frame::EntityDesc kFolder;

}  // namespace zurav::catalogue
