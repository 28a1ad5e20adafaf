// The lists attached to a design: user-field values (with the unit rule),
// styles and print items. Each replaces the design's list by the caller's in
// one update of the design object, through an array of element objects.
#include <charconv>
#include <cstdlib>
#include <string>

#include "config/value_conversion.h"
#include "contract/classes/design.h"
#include "contract/classes/design_elements.h"
#include "documents/design_object.h"
#include "documents/element_array.h"
#include "frame/entity.h"
#include "zurav/designs.h"

namespace {

namespace frame = zurav::frame;
namespace documents = zurav::documents;
namespace automation = zurav::automation;
namespace ds = zurav::contract::design;
namespace uf = zurav::contract::design_user_field;
namespace st = zurav::contract::design_style;
namespace pi = zurav::contract::design_print_item;
using documents::ElementArray;
using documents::kDesignClass;
using frame::FieldKind;

constexpr int16_t kUserFieldMode = 1;
constexpr int16_t kStyleMode = 2;

constexpr frame::FieldMap kUserFieldIdSteps[] = {
    ZURAV_FIELD(UserFieldDataDBEnt, userFieldId, uf::FieldId, FieldKind::Int16),
};
constexpr frame::FieldMap kUserFieldValueSteps[] = {
    ZURAV_FIELD(UserFieldDataDBEnt, value, uf::Value, FieldKind::Text),
};
constexpr frame::FieldMap kStyleSteps[] = {
    ZURAV_FIELD(DesignStyleDBEnt, code, st::Code, FieldKind::Text),
    ZURAV_FIELD(DesignStyleDBEnt, description, st::Description, FieldKind::Text),
};
constexpr frame::FieldMap kPrintItemSteps[] = {
    ZURAV_FIELD(PrintItemDBEnt, printItemId, pi::PrintItemId, FieldKind::Int16),
    ZURAV_FIELD(PrintItemDBEnt, name, pi::PrintItemName, FieldKind::Text),
};
constexpr frame::Sequence kUserFieldId = frame::sequence(kUserFieldIdSteps);
constexpr frame::Sequence kUserFieldValue = frame::sequence(kUserFieldValueSteps);
constexpr frame::Sequence kStyle = frame::sequence(kStyleSteps);
constexpr frame::Sequence kPrintItem = frame::sequence(kPrintItemSteps);

// Checks the texts of every record of a list before anything is made.
template <class Rec>
void check_list(const Rec* head, const frame::Sequence& seq) {
  for (const Rec* r = head; r != nullptr; r = r->next) {
    frame::check_record_texts(documents::kDesignEntity, r, seq);
  }
}

// A list of user-field records owned by the operation.
template <class Rec, void (*Free)(Rec*)>
struct OwnedList {
  Rec* head = nullptr;
  ~OwnedList() { Free(head); }
};
using OwnedValues = OwnedList<UserFieldDataDBEnt, DB_FreeUserFieldDataEntList>;
using OwnedFields = OwnedList<UserFieldDBEnt, DB_FreeUserFieldEntList>;

// The definition of user field `id` of the design type: from `list`, else
// read by itself; a failing read counts as none. `single` receives a field
// that was read by itself.
const UserFieldDBEnt* definition_of(IDispatch* login, UserFieldDBEnt* list, int32_t id,
                                    UserFieldDBEnt* single) {
  UserFieldDBEnt* found = nullptr;
  if (list != nullptr && DB_FindUserField(list, id, &found) != 0) return found;
  DB_InitUserFieldEnt(single);
  unsigned char exists = 0;
  try {
    DB_GetUserField(login, USER_FIELD_DESIGN, id, single, &exists);
  } catch (const CDBCException&) {
    exists = 0;
  }
  return exists != 0 ? single : nullptr;
}

// A single-precision number of a record (a value's numericValue, a
// definition's factor) as the shortest decimal that it stands for: 25.4 is
// held as 25.3999996..., and 2 inches must be stored as 50.800000 mm, not
// 50.799999, as a value typed as 50.8 stays 50.800000.
double decimal_of(float number) {
  char text[32];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text - 1, number);
  *r.ptr = '\0';
  return std::strtod(text, nullptr);
}

// Replaces one list of the design through `op`: builds the array of
// `element` objects (one per record, each filled by `fill`; a failure of
// the array is labelled `array_entity`), then the update: the key, the
// array in `member`, and Execute(2).
template <class Rec, class Fill>
void replace_list(frame::Operation& op, IDispatch* connection, const char* name,
                  int32_t resource_id, int32_t revision, const Rec* head,
                  const char* array_entity, const zurav::contract::ClassDesc& element,
                  DISPID member, Fill&& fill) {
  ElementArray array(array_entity, documents::list_length(head));
  for (const Rec* r = head; r != nullptr; r = r->next) {
    array.add(element, [&](automation::Driver& object) { fill(object, *r); });
  }
  documents::begin_design(op, connection);
  documents::put_design_key(op, name, resource_id, revision);
  op.object().put_value(member, array.variant());
  documents::execute_write(op, frame::ACTION_UPDATE, documents::kDesignUpdate);
  op.reset();
}

}  // namespace

void DB_SetDesignUserFields(IDispatch* connection, const char* name, int32_t resourceId,
                            int32_t revision, unsigned char metric, UserFieldDataDBEnt* values,
                            UserFieldDBEnt* definitions) {
  documents::require_design_name(name, "DB_SetDesignUserFields");
  check_list(values, kUserFieldValue);
  frame::Operation op(kDesignClass);
  // The caller's list stays as it is: the values are rewritten in a copy.
  OwnedValues copy;
  DB_CopyUserFieldDataEntList(values, &copy.head);
  OwnedFields read;
  UserFieldDBEnt* fields = definitions;
  if (fields == nullptr) {
    try {
      DB_GetAllUserFields(op.login(), USER_FIELD_DESIGN, &read.head);
    } catch (const CDBCException&) {
      // Without the definitions each value's own is looked up below.
    }
    fields = read.head;
  }
  for (UserFieldDataDBEnt* v = copy.head; v != nullptr; v = v->next) {
    UserFieldDBEnt single;
    const UserFieldDBEnt* def = definition_of(op.login(), fields, v->userFieldId, &single);
    if (def == nullptr || def->unitTypeId == 0 || v->value[0] == '\0' || def->factor == 0.0f) {
      continue;
    }
    // Stored in the unit type's metric unit: the shown value times the factor.
    zurav::config::ConvertValueToDatabase(v->value, decimal_of(v->numericValue),
                                          metric != 0 ? 1.0 : decimal_of(def->factor));
  }

  replace_list(op, connection, name, resourceId, revision, copy.head, documents::kDesignEntity,
               uf::kClass, ds::UserFields.id,
               [](automation::Driver& element, const UserFieldDataDBEnt& v) {
                 frame::write_record(element, documents::kDesignEntity, &v, kUserFieldId);
                 element.put_i2(uf::Mode.id, kUserFieldMode);
                 frame::write_record(element, documents::kDesignEntity, &v, kUserFieldValue);
               });
}

void DB_SetDesignStyles(IDispatch* connection, const char* name, int32_t resourceId,
                        int32_t revision, DesignStyleDBEnt* styles) {
  documents::require_design_name(name, "DB_SetDesignStyles");
  check_list(styles, kStyle);
  frame::Operation op(kDesignClass);
  replace_list(op, connection, name, resourceId, revision, styles, documents::kDesignEntity,
               st::kClass, ds::Styles.id,
               [](automation::Driver& element, const DesignStyleDBEnt& s) {
                 element.put_i2(st::Mode.id, kStyleMode);
                 frame::write_record(element, documents::kDesignEntity, &s, kStyle);
               });
}

void DB_SetDesignPrintItems(IDispatch* connection, const char* name, int32_t resourceId,
                            int32_t revision, PrintItemDBEnt* items) {
  documents::require_design_name(name, "DB_SetDesignPrintItems");
  check_list(items, kPrintItem);
  frame::Operation op(kDesignClass);
  // A failure while this array is built is reported as the projects' one.
  constexpr const char* kArrayEntity = "Projects";
  replace_list(op, connection, name, resourceId, revision, items, kArrayEntity, pi::kClass,
               ds::PrintItems.id, [&](automation::Driver& element, const PrintItemDBEnt& p) {
                 automation::Args none;
                 element.call(pi::Reset.id, none);
                 element.put_text(pi::DesignName.id, name);
                 element.put_i4(pi::ResourceId.id, resourceId);
                 element.put_i2(pi::Revision.id,
                                static_cast<int16_t>(static_cast<uint16_t>(revision)));
                 frame::write_record(element, kArrayEntity, &p, kPrintItem);
               });
}
