// The layout operations: one layout by its key, the list (with a search
// filter) and the layouts a design is placed in.
#include <vector>

#include "contract/classes/layout.h"
#include "contract/classes/layout_design.h"
#include "documents/fields.h"
#include "documents/list_support.h"
#include "frame/arguments.h"
#include "zurav/frame.h"
#include "zurav/layouts.h"

namespace {

namespace frame = zurav::frame;
namespace documents = zurav::documents;
namespace automation = zurav::automation;
namespace ly = zurav::contract::layout;
namespace ld = zurav::contract::layout_design;
using documents::kLayout;
using documents::kLayoutDesign;

// Reads layouts from automation objects into records: an operation is given its key or filter,
// executes a select, and its rows are copied out. The single read goes by the layout's own key,
// while both design searches share one function that walks the placements of a design and fills a
// layout from the object a row hands out. Output pointers are checked and cleared before the other
// work, so an empty result leaves null or 0. Lists grow under a guard and reach the caller once
// complete.
const char* const kLayoutEntity = "Layout";
const char* const kLayoutDesignEntity = "LayoutDesign";

void new_layout(LayoutDBEnt*& slot) { DB_NewLayoutEnt(&slot); }

// The layouts of the placements of one design (with `print_item` put after
// the key when given): one record per row whose Layout answers an object.
int32_t search_by_design(unsigned char metric, DesignKeyDBEnt* design, const int16_t* print_item,
                         LayoutDBEnt** list, const char* function) {
  frame::require(list, kLayoutDesignEntity, function, "the list pointer");
  *list = nullptr;
  frame::require(design, kLayoutDesignEntity, function, "the design key");
  frame::check_record_texts(kLayoutDesignEntity, design, documents::kPlacedDesignKey);
  frame::Operation op(kLayoutDesign);
  frame::begin(op);
  frame::write_record(op, design, documents::kPlacedDesignKey);
  if (print_item != nullptr) op.object().put_i2(ld::PrintItemId.id, *print_item);
  if (op.execute_checked(frame::ACTION_SELECT, documents::kLayoutDesignExecute) ==
      frame::STATUS_NO_ROW) {
    return 0;
  }
  const int32_t count = op.object().get_i4(ld::Count.id);
  std::vector<LayoutDBEnt*> records;
  frame::ListGuard<LayoutDBEnt> guard(records, &DB_FreeLayoutEntList);
  do {
    automation::Ref layout = op.object().get_object(ld::Layout.id);
    if (!layout) continue;
    LayoutDBEnt*& slot = guard.add_slot();
    new_layout(slot);
    automation::Driver layout_object(layout.get(), ly::kClass.clsid);
    documents::fill_layout(layout_object, slot, metric != 0);
  } while (op.next_checked(documents::kLayoutDesignExecute));
  op.release();
  *list = documents::link(records);
  guard.commit();
  return count;
}

}  // namespace

void DB_GetLayoutEntity(unsigned char metric, LayoutDBEnt* layout, unsigned char* found) {
  frame::require(found, kLayoutEntity, "DB_GetLayoutEntity", "the found flag");
  *found = 0;
  frame::require(layout, kLayoutEntity, "DB_GetLayoutEntity", "the layout record");
  frame::check_record_texts(kLayoutEntity, layout, kLayout.key);
  const bool read = frame::get_by_key(kLayout, layout, [metric](auto& object, LayoutDBEnt* into) {
    documents::fill_layout(object, into, metric != 0);
  });
  if (!read) return;
  int32_t database_id = 0;
  if (DB_GetDatabaseID(&database_id) == 0) layout->databaseId = database_id;
  *found = 1;
}

int32_t DB_GetAllLayouts(unsigned char metric, SAFEARRAY* filter, LayoutDBEnt** list) {
  frame::require(list, kLayoutEntity, "DB_GetAllLayouts", "the list pointer");
  *list = nullptr;
  frame::Operation op(kLayout.cls);
  frame::begin(op);
  if (filter != nullptr) documents::put_filter(op.object(), ly::Filter.id, filter);
  if (op.execute_checked(frame::ACTION_SELECT, kLayout.context.list_select) ==
      frame::STATUS_NO_ROW) {
    return 0;
  }
  const int32_t count = op.object().get_i4(ly::Count.id);
  std::vector<LayoutDBEnt*> records;
  frame::ListGuard<LayoutDBEnt> guard(records, &DB_FreeLayoutEntList);
  frame::read_open_rows(op, documents::kLayoutListRow, kLayout.context.list_next, guard,
                        &new_layout, metric != 0);
  op.release();
  *list = documents::link(records);
  guard.commit();
  return count;
}

int32_t DB_SearchLayoutsByDesign(unsigned char metric, DesignKeyDBEnt* design,
                                 LayoutDBEnt** list) {
  return search_by_design(metric, design, nullptr, list, "DB_SearchLayoutsByDesign");
}

int32_t DB_SearchLayoutsByDesignPrintItem(unsigned char metric, DesignKeyDBEnt* design,
                                          int32_t printItemId, LayoutDBEnt** list) {
  const int16_t item = static_cast<int16_t>(printItemId);
  return search_by_design(metric, design, &item, list, "DB_SearchLayoutsByDesignPrintItem");
}
