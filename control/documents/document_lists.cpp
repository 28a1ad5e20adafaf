// The main control's writers of documents' attached lists: the user-field
// values of layouts and placed designs, the styles (characteristics) of the
// site and of placed designs, and the print items of placed designs.
//
// A layout is named by (name, resource id, revision), a placed design by
// those of its layout and its include number; names are compared by their
// case fold. A write to a layout or placement that is not stored is status
// 11. Each write runs in one store transaction.
#include <optional>
#include <string>

#include "contract/classes/design.h"
#include "contract/classes/design_elements.h"
#include "contract/classes/hier_style.h"
#include "contract/classes/main_control.h"
#include "text/fold.h"
#include "contract/classes/layout_design.h"
#include "documents/attached_lists.h"
#include "documents/layout_rows.h"
#include "documents/main_control_documents.h"
#include "frame/main_control_support.h"
#include "store/transaction_guard.h"
#include "objects/tree_keys.h"
#include "util/strings.h"

namespace zurav::control {
namespace {

namespace m = contract::main_control;


// The key of a layout, or of a placed design (with its include number).
struct LayoutKey {
  bool placement = false;
  layouts::PlacementKey key;

  std::string describe() const {
    return placement ? layouts::describe(key) : layouts::describe(key.layout);
  }
  // The arguments after the key.
  uint32_t next_arg() const { return placement ? 4 : 3; }
};

// The key the arguments start with; a key that cannot name a stored row is
// refused.
LayoutKey read_key(MethodArgs& args, bool placement) {
  LayoutKey key;
  key.placement = placement;
  layouts::LayoutKey& layout = key.key.layout;
  layout.name = args.text(0);
  layout.resource_id = args.i4(1);
  layout.revision = args.i4(2);
  if (placement) key.key.include_num = args.i4(3);
  if (!args.failed()) {
    std::string problem = placement ? layouts::key_problem(key.key) : layouts::key_problem(layout);
    if (!problem.empty()) args.refuse(std::move(problem));
  }
  return key;
}

// The id of the stored layout or placement of `key`, 0 when there is none.
int64_t find_id(store::Connection& c, const LayoutKey& key) {
  const std::optional<int64_t> id =
      key.placement ? layouts::find_placement(c, key.key) : layouts::find_layout(c, key.key.layout);
  return id.value_or(0);
}

// Runs `work(connection, id)` for the stored layout or placement of `key`
// in one transaction, and answers its status (11 when it is not stored).
template <class Work>
HRESULT write_to(Object& self, Call& call, const LayoutKey& key, Work&& work) {
  return answer_status(call, on_default(self, [&](store::Connection& c) -> int16_t {
                         int16_t s = status::kOk;
                         store::atomically(c, [&] {
                           const int64_t id = find_id(c, key);
                           s = id == 0 ? main_failure(status::kNoRow,
                                                      "no " + key.describe() + " is stored")
                                       : work(c, id);
                         });
                         return s;
                       }));
}

namespace uf = contract::design_user_field;

// The user-field values of layouts and of placed designs, found by field id.
const ElementByKey& value_of(bool placement) {
  static const ElementByKey layout(child_table(ListOwner::Layout, ListKind::UserFields),
                                   uf::FieldId, &uf::Value);
  static const ElementByKey placed(child_table(ListOwner::Placement, ListKind::UserFields),
                                   uf::FieldId, &uf::Value);
  return placement ? placed : layout;
}

// Adds the value of field `field` to `owner`'s list.
void add_value(store::Connection& c, bool placement, int64_t owner, int32_t field,
               const std::string& value) {
  const ChildTable& list =
      child_table(placement ? ListOwner::Placement : ListOwner::Layout, ListKind::UserFields);
  Element e(list.columns.size());
  e[list.at(uf::FieldId)].number = field;
  e[list.at(uf::Value)].text = value;
  add_element(c, list, owner, 0, e);
}

enum class ValueChange { Add, Set, Delete, Upsert };

// AddLayoutUserField, SetLayoutUserField, DeleteLayoutUserField (name,
// resource id, revision, field id, value) and SetEmbDesignUserField (the
// four placement values, field id, value).
HRESULT change_value(Object& self, Call& call, const MemberDesc& method, bool placement,
                     ValueChange change) {
  MethodArgs args(call, method);
  const LayoutKey key = read_key(args, placement);
  if (args.failed()) return args.finish(call);
  const int32_t field = args.i4(key.next_arg());
  // DeleteLayoutUserField is given the empty text as the value; it is not used.
  const std::string& value = args.text(key.next_arg() + 1);
  const ElementByKey& values = value_of(placement);
  ElementValue field_key;
  field_key.number = field;
  const std::string field_text = "user field " + std::to_string(field) + " of " + key.describe();
  return write_to(self, call, key, [&](store::Connection& c, int64_t id) -> int16_t {
    switch (change) {
      case ValueChange::Add:
        if (values.held(c, id, field_key)) {
          return main_failure(status::kStoreFailure, error_code::kConstraint,
                              field_text +
                                  " has a value already; change it with "
                                  "SetLayoutUserField");
        }
        add_value(c, placement, id, field, value);
        return status::kOk;
      case ValueChange::Set:
        if (values.set(c, id, field_key, value)) return status::kOk;
        return main_failure(status::kNoRow, field_text + " has no value to change");
      case ValueChange::Upsert:
        if (!values.set(c, id, field_key, value)) add_value(c, placement, id, field, value);
        return status::kOk;
      case ValueChange::Delete:
        if (values.remove(c, id, field_key)) return status::kOk;
        return main_failure(status::kNoRow, field_text + " has no value to delete");
    }
    return status::kOk;
  });
}

HRESULT add_layout_user_field(Object& self, Call& call) {
  return change_value(self, call, m::AddLayoutUserField, false, ValueChange::Add);
}
HRESULT set_layout_user_field(Object& self, Call& call) {
  return change_value(self, call, m::SetLayoutUserField, false, ValueChange::Set);
}
HRESULT delete_layout_user_field(Object& self, Call& call) {
  return change_value(self, call, m::DeleteLayoutUserField, false, ValueChange::Delete);
}
HRESULT set_emb_design_user_field(Object& self, Call& call) {
  return change_value(self, call, m::SetEmbDesignUserField, true, ValueChange::Upsert);
}

// A style code: not empty and without blanks around it (a key is stored as
// the library reads it back).
// The style code of argument i: not empty and without blanks around it
// (a key is stored as the library reads it back).
const std::string& read_code(MethodArgs& args, uint32_t i) {
  const std::string& code = args.text(i);
  if (args.failed()) return code;
  if (code.empty()) {
    args.refuse("the style code must not be empty");
  } else if (util::trim_blanks(code).size() != code.size()) {
    args.refuse("the style code \"" + code + "\" must not begin or end with a blank");
  }
  return code;
}

// AddStyle(code, description): adds a characteristic at the root of the
// tree. A code stored already (compared by case fold, anywhere in the tree)
// is left as it is: status 0, nothing added.
HRESULT add_style(Object& self, Call& call) {
  namespace h = contract::hier_style;
  MethodArgs args(call, m::AddStyle);
  const std::string& code = read_code(args, 0);
  const std::string& description = args.text(1);
  if (args.failed()) return args.finish(call);
  return answer_status(
      call, on_default(self, [&](store::Connection& c) -> int16_t {
        int16_t s = status::kOk;
        store::atomically(c, [&] {
          const std::string folded = fold_case(code);
          {
            store::StatementLease codes = c.prepare("SELECT code FROM zv_characteristic");
            while (codes->step()) {
              if (fold_case(codes->column_text_view(0)) == folded) return;
            }
          }
          std::string key;
          s = tree::child_key(self, c, "zv_characteristic_id", "",
                              static_cast<std::size_t>(h::Key.capacity) - 1, "characteristic tree",
                              &key);
          if (s != status::kOk) {
            s = main_failure(s, self.error_text());
            return;
          }
          store::StatementLease add = c.prepare(
              "INSERT INTO zv_characteristic (node_key, parent_key, node_level, code, description) "
              "VALUES (?, '', 0, ?, ?)");
          add->bind_text(1, key);
          add->bind_text(2, code);
          add->bind_text(3, description);
          add->step();
        });
        return s;
      }));
}

// SetEmbDesignStyle(the four placement values, code): adds the style to the
// placed design's list; a code it holds already (by case fold) is not added
// twice.
HRESULT set_emb_design_style(Object& self, Call& call) {
  MethodArgs args(call, m::SetEmbDesignStyle);
  const LayoutKey key = read_key(args, true);
  const std::string& code = read_code(args, 4);
  if (args.failed()) return args.finish(call);
  namespace pst = contract::layout_design_style;
  const ChildTable& list = child_table(ListOwner::Placement, ListKind::Styles);
  static const ElementByKey by_code(list, pst::Code);
  Element style(list.columns.size());
  style[list.at(pst::Code)].text = code;
  return write_to(self, call, key, [&](store::Connection& c, int64_t id) -> int16_t {
    if (by_code.held(c, id, style[list.at(pst::Code)])) return status::kOk;
    add_element(c, list, id, next_position(c, list, id), style);
    return status::kOk;
  });
}

// SetEmbDesignPrintItem(the four placement values, print item id, name):
// adds the print item to the placed design (number up 1, both layout values
// 0), or renames the one it holds with that id.
HRESULT set_emb_design_print_item(Object& self, Call& call) {
  MethodArgs args(call, m::SetEmbDesignPrintItem);
  const LayoutKey key = read_key(args, true);
  if (args.failed()) return args.finish(call);
  const int32_t item = args.i4(4);
  const std::string& name = args.text(5);
  namespace pi = contract::design_print_item;
  const ChildTable& list = child_table(ListOwner::Placement, ListKind::PrintItems);
  static const ElementByKey by_id(list, pi::PrintItemId, &pi::PrintItemName);
  Element print_item(list.columns.size());
  print_item[list.at(pi::PrintItemId)].number = item;
  print_item[list.at(pi::PrintItemName)].text = name;
  return write_to(self, call, key, [&](store::Connection& c, int64_t id) -> int16_t {
    if (by_id.set(c, id, print_item[list.at(pi::PrintItemId)], name)) return status::kOk;
    add_element(c, list, id, next_position(c, list, id), print_item);
    return status::kOk;
  });
}

// UpdateLayoutPrintItem(layout name, resource id, revision, include number,
// print item id, layout value 1, layout value 2): stores the two values of
// the placed design's print item; 11 when it does not hold that item.
HRESULT update_layout_print_item(Object& self, Call& call) {
  MethodArgs args(call, m::UpdateLayoutPrintItem);
  const LayoutKey key = read_key(args, true);
  if (args.failed()) return args.finish(call);
  const int32_t item = args.i4(4), value1 = args.i4(5), value2 = args.i4(6);
  return write_to(self, call, key, [&](store::Connection& c, int64_t id) -> int16_t {
    store::StatementLease update = c.prepare(
        "UPDATE zv_layout_design_print_item SET layout_value1 = ?, layout_value2 = ? WHERE "
        "placement_id = ? AND print_item_id = ?");
    update->bind_int(1, value1);
    update->bind_int(2, value2);
    update->bind_int(3, id);
    update->bind_int(4, item);
    update->step();
    if (update->rows_changed() > 0) return status::kOk;
    return main_failure(status::kNoRow,
                        key.describe() + " holds no print item " + std::to_string(item));
  });
}

}  // namespace

std::vector<Member> document_list_members() {
  return {
      custom(m::AddLayoutUserField, &add_layout_user_field),
      custom(m::SetLayoutUserField, &set_layout_user_field),
      custom(m::DeleteLayoutUserField, &delete_layout_user_field),
      custom(m::SetEmbDesignUserField, &set_emb_design_user_field),
      custom(m::AddStyle, &add_style),
      custom(m::SetEmbDesignStyle, &set_emb_design_style),
      custom(m::SetEmbDesignPrintItem, &set_emb_design_print_item),
      custom(m::UpdateLayoutPrintItem, &update_layout_print_item),
  };
}

}  // namespace zurav::control
