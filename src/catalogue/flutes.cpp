// The flute operations: read one or all, add, update, delete and the boards
// that use a flute, with the flute cache kept in step with the database.
#include "catalogue/caches.h"
#include "catalogue/steps.h"
#include "contract/classes/flute.h"

namespace {

namespace frame = zurav::frame;
namespace catalogue = zurav::catalogue;
namespace fl = zurav::contract::flute;
using catalogue::kFlute;

const char* const kEntity = "Board Flute";
const frame::EntityExports kExports{kFlute, kEntity, "the flute record"};

// Keeps the flute cache in step after a change: with the flag on the change
// goes into the cache; with it off nothing consults the cache, which is
// emptied so that it never holds what the database no longer does.
template <class Change>
void after_change(Change&& change) {
  if (catalogue::board_cache_on()) {
    change();
  } else {
    catalogue::flute_cache::clear();
  }
}

}  // namespace

bool DB_GetBoardFlute(unsigned char metric, BoardFluteDBEnt* flute) {
  catalogue::require(flute, kEntity, "DB_GetBoardFlute", "the flute record");
  const bool cached = catalogue::board_cache_on();
  if (cached) {
    if (!catalogue::flute_cache::complete()) {
      std::vector<BoardFluteDBEnt*> temp;
      DB_GetAllBoardFlutes(metric, temp);
      DB_FreeBoardFluteEntList(temp);
    }
    if (catalogue::flute_cache::find(flute->id, metric, flute)) return true;
  }
  const bool found =
      frame::get_by_key(kFlute, flute, [metric](auto& object, BoardFluteDBEnt* into) {
        frame::read_record(object, into, kFlute.full, metric != 0);
      });
  if (found && cached) catalogue::flute_cache::add(*flute, metric);
  return found;
}

void DB_GetAllBoardFlutes(unsigned char metric, std::vector<BoardFluteDBEnt*>& list) {
  const bool cached = catalogue::board_cache_on();
  if (cached && catalogue::flute_cache::complete()) catalogue::flute_cache::take(list, metric);
  if (!list.empty()) return;
  catalogue::catalogue_list(
      kFlute, XMLDB_BOARD_FLUTES, fl::XmlFilePath, list, &DB_FreeBoardFluteEnt,
      [](BoardFluteDBEnt*& slot) { DB_NewBoardFluteEnt(slot); }, metric != 0);
  if (cached) catalogue::flute_cache::store(list, metric);
}

void DB_AddNewBoardFlute(BoardFluteDBEnt* flute) {
  kExports.add("DB_AddNewBoardFlute", flute);
  after_change([flute] { catalogue::flute_cache::add(*flute, 1); });
}

void DB_SetBoardFlute(BoardFluteDBEnt* flute) {
  kExports.set("DB_SetBoardFlute", flute);
  after_change([flute] { catalogue::flute_cache::update(*flute, 1); });
}

void DB_DeleteBoardFlute(BoardFluteDBEnt* flute) {
  catalogue::require(flute, kEntity, "DB_DeleteBoardFlute", "the flute record");
  {
    frame::Operation op(kFlute.cls);
    frame::begin(op);
    frame::write_record(op, flute, kFlute.full);
    // A flute that is already gone is not a failure of the delete.
    op.execute_checked(frame::ACTION_DELETE, kFlute.context.remove, /*no_row_fails*/ false);
  }
  catalogue::flute_cache::clear();
}

bool DB_BoardFluteHasDependents(BoardFluteDBEnt* flute, std::vector<BoardDBEnt*>& users) {
  catalogue::require(flute, kEntity, "DB_BoardFluteHasDependents", "the flute record");
  catalogue::board_cache_on();  // the caches' loaders are in place
  int16_t value = 0;
  {
    frame::Operation op(kFlute.cls);
    frame::begin(op);
    frame::write_record(op, flute, kFlute.full);
    value = op.object().call_i2(fl::HasDependents.id);
    op.reset();
  }
  if (value != 0) {
    // The search fills the medium and board caches first unless they are whole.
    catalogue::flute_users(flute->id, users);
    catalogue::forget_search_caches();
  }
  return value != 0;
}
