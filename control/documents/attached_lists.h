// The attached lists of documents (user-field values, styles, print items,
// thumbnails): each is a child table per owner that has it, described once
// here with its owner column and its columns, each column holding a member
// of the list's element class (contract/classes/design_elements.h, the
// placed design's style). One writer and one reader serve every owner:
// designs (IDesign's lists), placed designs (the main control's writers and
// ILayoutDesign's gets) and layouts (their user-field values).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contract/member.h"
#include "store/store.h"

namespace zurav::control {

enum class ListKind : uint8_t { UserFields, Styles, PrintItems, Thumbnails };
enum class ListOwner : uint8_t { Design, Placement, Layout };

// The bytes are shared, never changed once made: an element handed on keeps
// them without a copy.
using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

// One column of a child table.
struct ListColumn {
  // The element member whose value the column holds: a number (I2, I4), a
  // text or bytes (Variant).
  const contract::MemberDesc* member;
  // The column; for a value that is read only, the expression that gives it
  // (the child table's row is `t`).
  const char* column;
  // Text: the column holding its case fold, written with it. Null for none.
  const char* folded = nullptr;
  bool read_only = false;
};

// The value of one column of an element.
struct ElementValue {
  int64_t number = 0;
  std::string text;
  Bytes data;
  // Bytes the writer's caller keeps while the element is written, where
  // `data` is null (a write need not copy them).
  const uint8_t* borrowed = nullptr;
  std::size_t borrowed_size = 0;
};
// An element of a list: one value per column of its table, in order.
using Element = std::vector<ElementValue>;

struct ChildTable {
  ListKind kind;
  ListOwner owner;
  const char* table;
  const char* owner_column;
  // The list's order: a position column (0, 1, ...), else the order of
  // `order_column`.
  bool positioned;
  const char* order_column;
  std::vector<ListColumn> columns;
  // Columns of the owner's own use that a new row starts with fixed values
  // ("layout_value1, number_up, layout_value2" and "0, 1, 0"); null for none.
  const char* fixed_columns = nullptr;
  const char* fixed_values = nullptr;

  // The index of the column holding `member`.
  std::size_t at(const contract::MemberDesc& member) const;
};

// The table of list `kind` of `owner`; throws std::logic_error when the
// owner has no such list.
const ChildTable& child_table(ListOwner owner, ListKind kind);
// Every child table of `owner`.
std::vector<const ChildTable*> child_tables(ListOwner owner);

// The writer. Adds `element` to the list of `owner_id` (at `position` when
// the list is positioned).
void add_element(store::Connection& connection, const ChildTable& list, int64_t owner_id,
                 int64_t position, const Element& element);
// Replaces the list of `owner_id` by `elements`, positioned from 1.
void replace_elements(store::Connection& connection, const ChildTable& list, int64_t owner_id,
                      const std::vector<Element>& elements);
// Deletes the list of `owner_id` (or only its element at `position`, >= 0).
void clear_elements(store::Connection& connection, const ChildTable& list, int64_t owner_id,
                    int64_t position = -1);
// Copies the list of `from` to `to`.
void copy_elements(store::Connection& connection, const ChildTable& list, int64_t from,
                   int64_t to);
// The position after the last one of the list of `owner_id` (0 when empty).
int64_t next_position(store::Connection& connection, const ChildTable& list, int64_t owner_id);

// One element of a list found by the value of its column holding `key` (a
// number, or a text compared by its fold where the column has one), with
// the column holding `value` (a text) to change. The statements are made
// once.
class ElementByKey {
 public:
  ElementByKey(const ChildTable& list, const contract::MemberDesc& key,
               const contract::MemberDesc* value = nullptr);
  // Whether the list of `owner_id` holds the element.
  bool held(store::Connection& connection, int64_t owner_id, const ElementValue& key) const;
  // Sets the element's value: whether it was held.
  bool set(store::Connection& connection, int64_t owner_id, const ElementValue& key,
           const std::string& value) const;
  // Deletes the element: whether it was held.
  bool remove(store::Connection& connection, int64_t owner_id, const ElementValue& key) const;

 private:
  void bind_key(store::Statement& statement, int at, const ElementValue& key) const;

  const ChildTable& list_;
  const ListColumn& key_;
  std::string find_, update_, remove_;
};

// The reader: the list of `owner_id`, in its order.
std::vector<Element> read_elements(store::Connection& connection, const ChildTable& list,
                                   int64_t owner_id);

}  // namespace zurav::control
