// The attached lists of a placement: its print items and styles, and its
// first thumbnail. They are read straight from the layout-design object for
// the four layout values put, without a select, and report no status.
#include <string>
#include <vector>

#include "contract/classes/design_elements.h"
#include "contract/classes/layout_design.h"
#include "documents/fields.h"
#include "documents/list_support.h"
#include "documents/thumbnail_reader.h"
#include "frame/list_guard.h"
#include "frame/object_elements.h"
#include "frame/arguments.h"
#include "zurav/layouts.h"

namespace {

namespace frame = zurav::frame;
namespace documents = zurav::documents;
namespace automation = zurav::automation;
namespace ld = zurav::contract::layout_design;
namespace pi = zurav::contract::design_print_item;
namespace st = zurav::contract::layout_design_style;
using frame::FieldKind;

const char* const kEntity = "LayoutDesign";

constexpr frame::FieldMap kPrintItemSteps[] = {
    ZURAV_FIELD(PrintItemDBEnt, name, pi::PrintItemName, FieldKind::Text),
    ZURAV_FIELD(PrintItemDBEnt, printItemId, pi::PrintItemId, FieldKind::Int16),
};
constexpr frame::FieldMap kStyleSteps[] = {
    ZURAV_FIELD(DesignStyleDBEnt, description, st::Description, FieldKind::Text),
    ZURAV_FIELD(DesignStyleDBEnt, code, st::Code, FieldKind::Text),
};

// The four layout values of a placement as the readers take them.
struct PlacementKey {
  const char* layout_name;
  int32_t resource_id;
  int32_t revision;
  int32_t include_num;
};

// The placement's four layout values as a record the key sequence writes,
// refused (204) before any object is made when the name is null, longer
// than the field or not text of the code page.
EmbDesignDBEnt placement_values(const PlacementKey& key, const char* function) {
  frame::require(key.layout_name, kEntity, function, "the layout name");
  EmbDesignDBEnt values;
  DB_InitEmbDesignEnt(&values);
  const std::size_t length = std::char_traits<char>::length(key.layout_name);
  if (length >= sizeof values.layoutName) {
    frame::throw_error(kEntity, frame::CODE_BAD_ARGUMENT, function,
                       "the layout name is longer than 255 bytes");
  }
  std::char_traits<char>::copy(values.layoutName, key.layout_name, length + 1);
  values.layoutResourceId = key.resource_id;
  values.layoutRevNum = key.revision;
  values.includeNum = key.include_num;
  frame::check_record_texts(kEntity, &values, documents::kPlacementKey);
  return values;
}

// Reset, Login, then the placement's layout values.
void put_placement(frame::Operation& op, const EmbDesignDBEnt& values) {
  frame::begin(op);
  frame::write_record(op, &values, documents::kPlacementKey);
}

// Reads the array member `member` of the placement into a new linked list:
// one record per object element, read by `steps`.
template <class Rec>
void read_attached(const PlacementKey& key, DISPID member, const frame::Sequence& steps,
                   void (*make)(Rec**), void (*free_list)(Rec*), Rec** list,
                   const char* element_clsid, const char* function) {
  frame::require(list, kEntity, function, "the list pointer");
  *list = nullptr;
  const EmbDesignDBEnt values = placement_values(key, function);
  frame::Operation op(documents::kLayoutDesign);
  put_placement(op, values);
  automation::Value answer = op.object().get_value(member);
  std::vector<Rec*> records;
  frame::ListGuard<Rec> guard(records, free_list);
  frame::for_each_object(answer.get(), element_clsid, [&](automation::Driver& element) {
    Rec*& slot = guard.add_slot();
    make(&slot);
    frame::read_properties(element, slot, steps);
  });
  op.release();
  *list = documents::link(records);
  guard.commit();
}

}  // namespace

void DB_GetEmbDesignPrintItems(const char* layoutName, int32_t layoutResourceId,
                               int32_t layoutRevision, int32_t includeNum, PrintItemDBEnt** list) {
  read_attached<PrintItemDBEnt>({layoutName, layoutResourceId, layoutRevision, includeNum},
                                ld::PrintItems.id, frame::sequence(kPrintItemSteps),
                                &DB_NewPrintItemEnt, &DB_FreePrintItemEntList, list,
                                pi::kClass.clsid, "DB_GetEmbDesignPrintItems");
}

void DB_GetEmbDesignStyles(const char* layoutName, int32_t layoutResourceId,
                           int32_t layoutRevision, int32_t includeNum, DesignStyleDBEnt** list) {
  read_attached<DesignStyleDBEnt>({layoutName, layoutResourceId, layoutRevision, includeNum},
                                  ld::Styles.id, frame::sequence(kStyleSteps),
                                  &DB_NewDesignStyleEnt, &DB_FreeDesignStyleEntList, list,
                                  st::kClass.clsid, "DB_GetEmbDesignStyles");
}

void DB_GetEmbDesignThumbnail(IDispatch* login, const char* layoutName, int32_t layoutResourceId,
                              int32_t layoutRevision, int32_t includeNum, int32_t* count,
                              unsigned char** bytes, int16_t* type) {
  const char* const function = "DB_GetEmbDesignThumbnail";
  frame::require(count, kEntity, function, "the byte count");
  frame::require(bytes, kEntity, function, "the byte pointer");
  frame::require(type, kEntity, function, "the type");
  *count = 0;
  *bytes = nullptr;
  const EmbDesignDBEnt values =
      placement_values({layoutName, layoutResourceId, layoutRevision, includeNum}, function);
  frame::Operation op(documents::kLayoutDesign, login, frame::Operation::AsGiven{});
  put_placement(op, values);
  automation::Value thumbnails = op.object().get_value(ld::Thumbnails.id);
  documents::read_first_thumbnail(thumbnails.get(), count, bytes, type);
}
