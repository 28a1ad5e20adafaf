// A class of the control described as data: its class id and a table of its
// members (dispatch id, name, kind, value type, what the generic machinery
// does with it, the store column it maps to). One generic Invoke (object.cpp)
// and one generic row engine (rows.cpp) serve every class; a class's own
// code exists only for members that do more than move values or run
// select/insert/update/delete of a row.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <deque>
#include <utility>
#include <vector>

#include "contract/member.h"
#include "store/store.h"
#include "zurav/automation.h"

namespace zurav::control {

class Object;
class ClassDef;
struct Call;

// Kinds and value types of members, as the class descriptions give them.
using contract::Kind;
using contract::MemberDesc;
using contract::Type;

// What the generic machinery does with a member.
enum class Role : uint8_t {
  Data,        // a stored property (a cell of the object, a column of its row)
  Login,       // the login put before any action
  Connection,  // the IConnection whose store connection the object works on
  Execute,     // Execute(int16 action): insert, update, delete, select, or the class's own
  Next,        // moves to the next row of the open result
  Reset,       // clears data properties and the open result
  ErrorText,   // the text of the last failure
  ReadRows,    // writes rows of the open result into the caller's buffer (contract/row_buffer.h)
  Custom,      // the class's own code (Member::handler)
  NotServed,   // in a class table only: a described member left out of the class
};

// The part a data property plays in the row key.
enum class Key : uint8_t {
  None,
  Given,           // put by the caller
  GivenCaseless,   // a text put by the caller, compared by its stored fold (Member::folded)
  FromSequence,    // a new value from the class's key sequence on insert
  DatabaseId,      // the site's database id on insert
};

// A member's own code. Returns an automation failure (DISP_E_*) or S_OK
// with the result written through `call`.
typedef HRESULT (*Handler)(Object& self, Call& call);

// One member of a class: its description (dispatch id, name, kind, type,
// capacity, argument counts) and what the control does with it.
struct Member {
  DISPID id;
  const char* name;
  Kind kind;
  Type type;
  Role role;
  const char* column;  // Data: the store column, null when the property is not stored
  int capacity;        // Text: the field capacity of the description (characters + 1), 0 = unbounded
  Key key;
  Handler handler;     // Custom
  uint8_t min_args;    // Custom
  uint8_t max_args;    // Custom
  // Data, Text: the store column holding the text's case fold (fold.h),
  // written with the text; a Key::GivenCaseless key is compared by it. Null
  // for none.
  const char* folded = nullptr;
  // Data: read with the class's rows from a column of another table
  // ("table.column"), under the name `column` in the class's own selects;
  // never written. Null for a column of the class's own table.
  const char* source = nullptr;
};

// The store column of a data member whose table names none: the member's
// name in snake case, a word beginning at each capital that follows a small
// letter and at the last capital of a run that a small letter follows
// ("OutClrDiffuse" -> "out_clr_diffuse", "OwnerPubID" -> "owner_pub_id",
// "CRRV" -> "crrv", "Liner3A" -> "liner3a"). A column of another name is
// written in the class table (stored_as).
std::string column_name(std::string_view member);
// The column of a text's case fold: the text's column and "_folded".
std::string folded_column_name(std::string_view column);

// Stands for the column of the naming rule until the class is built.
inline constexpr char kDerivedColumn[] = "(named by the rule)";

// Table builders. A class table names only what is special about a member
// of its description: the key, the case fold, a join, the class's own code,
// a value that is kept but not stored, a column of another name. Every other
// value member (I2, I4, Bool, R8, Date, Text) of an entity class's
// description is a data property of its own: stored under the name of the
// rule when the class has a table, kept by the object when it has none.
constexpr Member member_of(const MemberDesc& d, Role role, const char* column, Key key,
                           Handler handler) {
  return Member{d.id, d.name, d.kind, d.type, role, column, d.capacity, key, handler,
                d.min_args, d.max_args};
}
// A stored property that is part of the row key.
constexpr Member key(const MemberDesc& d, Key key) {
  return member_of(d, Role::Data, kDerivedColumn, key, nullptr);
}
// A stored property whose column is not the one of the naming rule.
constexpr Member stored_as(const MemberDesc& d, const char* column, Key key = Key::None) {
  return member_of(d, Role::Data, column, key, nullptr);
}
// A value the object keeps while it lives, not stored.
constexpr Member kept(const MemberDesc& d) {
  return member_of(d, Role::Data, nullptr, Key::None, nullptr);
}
// A text stored with its case fold beside it (folded_column_name).
constexpr Member caseless(const MemberDesc& d, Key key = Key::None) {
  Member m = member_of(d, Role::Data, kDerivedColumn, key, nullptr);
  m.folded = kDerivedColumn;
  return m;
}
// A value read with each row from another table's column (`source`,
// "table.column"), answered under the column of the naming rule by the
// class's own selects. A class with such members serves its selects itself
// (ClassOutline::actions).
constexpr Member joined(const MemberDesc& d, const char* source) {
  Member m = member_of(d, Role::Data, kDerivedColumn, Key::None, nullptr);
  m.source = source;
  return m;
}
// A member of the description that the control does not serve: it answers
// as an unknown member (DISP_E_MEMBERNOTFOUND).
constexpr Member not_served(const MemberDesc& d) {
  return member_of(d, Role::NotServed, nullptr, Key::None, nullptr);
}
constexpr Member action(const MemberDesc& d, Role role) {
  return member_of(d, role, nullptr, Key::None, nullptr);
}
constexpr Member login(const MemberDesc& d) { return action(d, Role::Login); }
constexpr Member connection(const MemberDesc& d) { return action(d, Role::Connection); }
constexpr Member custom(const MemberDesc& d, Handler handler) {
  return member_of(d, Role::Custom, nullptr, Key::None, handler);
}

// What the class is, for the factory.
enum class Shape : uint8_t { Entity, Login, Connection, MainControl };

// A class's own Execute actions: runs before the generic row actions 1-4 and
// returns a status, or -1 when the action is not its own (the generic one
// then runs).
typedef int16_t (*ActionHandler)(Object& self, store::Connection& connection, int16_t action);

// A class's own Next over its open result (the rehydration queue claims each
// row before it hands it on): makes the next row it hands on current and
// answers 0, 12 after the last one, a failure status, or -1 when this
// result moves on as every class's does.
typedef int16_t (*NextHandler)(Object& self, store::Connection& connection);

struct ClassOutline {
  const contract::ClassDesc* desc;  // class id, name and members
  const char* label;     // "company", for messages
  Shape shape;
  const char* table;     // the store table of its rows, null for none
  const char* sequence;  // the key sequence for Key::FromSequence
  ActionHandler actions; // the class's own Execute actions (and its own forms of 1-4), or null
  NextHandler next = nullptr;  // the class's own Next (and ReadRows' advance), or null
};

// The SQL of a class's row actions on one dialect, made once.
struct RowSql {
  std::string columns;     // the stored columns of the class's table, in row order
  std::string select_one;  // columns of the row with the key
  std::string select_all;  // every row, by key
  std::string exists;      // 1 when the key has a row
  std::string insert;      // each stored column, followed by its fold when it has one
  std::string update;      // non-key columns (each followed by its fold), then the key
  std::string remove;
};

class ClassDef {
 public:
  ClassDef(const ClassOutline& outline, std::initializer_list<Member> members)
      : ClassDef(outline, std::vector<Member>(members)) {}
  // A table gathered from several files (the main control's members).
  ClassDef(const ClassOutline& outline, std::vector<Member> members);
  ClassDef(const ClassDef&) = delete;
  ClassDef& operator=(const ClassDef&) = delete;

  const ClassOutline& outline() const { return outline_; }
  const char* clsid() const { return outline_.desc->clsid; }
  const char* name() const { return outline_.desc->name; }

  // The member with this dispatch id, or null.
  const Member* find(DISPID id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= by_id_.size()) return nullptr;
    const int16_t at = by_id_[static_cast<std::size_t>(id)];
    return at < 0 ? nullptr : &members_[static_cast<std::size_t>(at)];
  }
  const std::vector<Member>& members() const { return members_; }

  // Data members have a cell each, numbered in table order.
  std::size_t cell_count() const { return cells_.size(); }
  const Member& cell_member(std::size_t cell) const { return members_[cells_[cell]]; }
  int cell_of(const Member& member) const { return cell_index_[&member - members_.data()]; }
  int cell_of(DISPID id) const;

  // Cells of the stored columns and of the key (in key order). The stored
  // columns are in dispatch-id order, the order a reader of whole rows asks
  // for them in (contract/row_buffer.h).
  const std::vector<int>& column_cells() const { return column_cells_; }
  // The value type of each stored column, in column order.
  const std::vector<Type>& column_types() const { return column_types_; }
  // The column of a cell in a stored row, -1 for a cell that is not stored.
  int column_of_cell(int cell) const { return cell_column_[static_cast<std::size_t>(cell)]; }
  const std::vector<int>& key_cells() const { return key_cells_; }

  const RowSql& sql(const store::Dialect& dialect) const;

 private:
  void build_sql(const store::Dialect& dialect, RowSql* out) const;
  // Adds the value members of the description the table does not list and
  // puts the members in dispatch-id order.
  void complete_from_description();
  // Gives each stored member the column of the naming rule where the table
  // names none, and checks that a column the table names is not that one.
  void resolve_columns();

  ClassOutline outline_;
  std::vector<Member> members_;
  std::vector<int16_t> by_id_;
  std::vector<std::size_t> cells_;  // cell -> member index
  std::vector<int> cell_index_;     // member index -> cell, -1 for none
  std::vector<int> column_cells_;
  std::vector<Type> column_types_;
  std::vector<int> cell_column_;
  std::vector<int> key_cells_;
  std::vector<DISPID> key_order_;  // the key's parts, as the table lists them
  std::deque<std::string> names_;  // the columns of the naming rule, which members point at
  mutable std::mutex sql_lock_;
  mutable std::vector<std::pair<const store::Dialect*, std::unique_ptr<RowSql>>> sql_;
};

}  // namespace zurav::control
