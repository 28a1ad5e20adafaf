// The embedded-design operations: one placement by its four layout values,
// and every placement.
#include <vector>

#include "contract/classes/layout_design.h"
#include "documents/fields.h"
#include "frame/list_guard.h"
#include "frame/arguments.h"
#include "zurav/layouts.h"

namespace {

namespace frame = zurav::frame;
namespace documents = zurav::documents;
using documents::kLayoutDesign;
using documents::kLayoutDesignExecute;

const char* const kEntity = "LayoutDesign";

}  // namespace

void DB_GetEmbDesignEnt(unsigned char metric, EmbDesignDBEnt* embedded, unsigned char* found) {
  frame::require(found, kEntity, "DB_GetEmbDesignEnt", "the found flag");
  *found = 0;
  frame::require(embedded, kEntity, "DB_GetEmbDesignEnt",
                                 "the embedded-design record");
  frame::check_record_texts(kEntity, embedded, documents::kPlacementKey);
  frame::Operation op(kLayoutDesign);
  frame::begin(op);
  frame::write_record(op, embedded, documents::kPlacementKey);
  if (op.execute_checked(frame::ACTION_SELECT, kLayoutDesignExecute) == frame::STATUS_NO_ROW) {
    return;
  }
  // Filled in a copy: a read that fails half-way leaves the caller's record as it was.
  EmbDesignDBEnt read = *embedded;
  documents::fill_embedded_design(op.object(), op.login(), &read, metric != 0);
  op.reset();
  *embedded = read;
  *found = 1;
}

void DB_GetAllEmbDesigns(unsigned char metric, std::vector<EmbDesignDBEnt*>& list) {
  // Until commit the new rows are provisional: a throw takes them back and leaves the entries the
  // caller already had.
  frame::ListGuard<EmbDesignDBEnt> guard(list, &DB_FreeEmbDesignEnt);
  frame::Operation op(kLayoutDesign);
  frame::begin(op);
  if (op.execute_checked(frame::ACTION_SELECT, kLayoutDesignExecute) == frame::STATUS_NO_ROW) {
    // An empty result is a success, not an error, so the guard is committed here too.
    guard.commit();
    return;
  }
  // The select already stands on its first row, so each row is filled before the next is asked
  // for.
  do {
    // The slot is a reference into the vector, so a record belongs to the guarded list before
    // filling it can throw.
    EmbDesignDBEnt*& slot = guard.add_slot();
    DB_NewEmbDesignEnt(slot);
    documents::fill_embedded_design(op.object(), op.login(), slot, metric != 0);
  } while (op.next_checked(kLayoutDesignExecute));
  op.release();
  guard.commit();
}
