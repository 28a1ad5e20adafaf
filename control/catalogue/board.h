// The board's own members (board_references.cpp).
#pragma once

#include "objects/object.h"

namespace zurav::control {

// HasDependents (int16): 2 when another board uses the board as a paper (in
// a liner slot, or through a medium of a medium slot whose paper it is);
// 1 when other data refers to it (a medium whose paper it is that no other
// board uses, or a reference of the registry); 0 when nothing does or the
// key is the null key; -1 when it could not be checked (ErrorText).
HRESULT board_has_dependents(Object& self, Call& call);

// Replace(newBoardId) (int16 status): every reference to the board (liner
// slots, the papers of mediums) becomes newBoardId, in one store
// transaction. A medium of the board on a flute that newBoardId already has
// a medium on is merged into that one. 4 for the null key, for newBoardId 0
// or not stored; nothing is rewritten on any failure.
HRESULT board_replace(Object& self, Call& call);

}  // namespace zurav::control
