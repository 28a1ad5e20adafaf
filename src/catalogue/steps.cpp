// The pieces the catalogue operations share.
#include "catalogue/steps.h"

#include "cache/cache.h"
#include "catalogue/caches.h"
#include "frame/module.h"
#include "frame/arguments.h"

namespace zurav::catalogue {

namespace {

// The list operations the caches fill from.
void all_boards(std::vector<BoardDBEnt*>& list) { DB_GetAllBoards(1, list); }
void all_flutes(std::vector<BoardFluteDBEnt*>& list) { DB_GetAllBoardFlutes(1, list); }
void whole_tree(std::vector<HierarchicalDBEnt*>& list) {
  long count = 0;
  DB_GetBoardHierarchy(1, list, count);
}

bool install_loaders() {
  CacheLoaders loaders;
  loaders.all_boards = &all_boards;
  loaders.all_mediums = &medium::list;
  loaders.hierarchy = &whole_tree;
  loaders.all_flutes = &all_flutes;
  set_cache_loaders(loaders);
  return true;
}

}  // namespace

bool board_cache_on() {
  // Every catalogue operation that may touch a cache asks the flag first, so
  // the loaders are in place before the first fill.
  static const bool installed = install_loaders();
  (void)installed;
  return cache::query(cache::kBoards);
}

void forget_search_caches() {
  if (board_cache_on()) return;
  board_cache::clear();
  medium_cache::clear();
}

void begin_in(frame::Operation& op, IDispatch* transaction) {
  frame::begin(op);
  if (transaction != nullptr) {
    op.object().put_object(op.info().desc.connection->id, transaction);
  }
}

const char* xml_source(dbXMLEntities bit) {
  const char* path = nullptr;
  return DB_SetXMLDb(XMLDB_GET, bit, path) ? path : nullptr;
}

bool open_catalogue_list(frame::Operation& op, const frame::EntityDesc& e, dbXMLEntities bit,
                         const contract::MemberDesc& xml_path) {
  frame::begin(op);
  int16_t action = frame::ACTION_SELECT;
  if (const char* path = xml_source(bit)) {
    op.object().put_text(xml_path.id, path);
    action = frame::ACTION_READXML;
  }
  return op.execute_checked(action, e.context.list_select) != frame::STATUS_NO_ROW;
}

}  // namespace zurav::catalogue
