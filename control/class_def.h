// A class of the control described as data: its class id and a table of its
// members (dispatch id, name, kind, value type, what the generic machinery
// does with it, the store column it maps to). One generic Invoke (object.cpp)
// and one generic row engine (rows.cpp) serve every class; a class's own
// code exists only for members that do more than move values or run
// select/insert/update/delete of a row.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "store/store.h"
#include "zurav/automation.h"

namespace zurav::control {

class Object;
class ClassDef;
struct Call;

// How a member is called.
enum class Kind : uint8_t {
  Property,  // get and put
  Get,       // get only
  Put,       // put only
  Method,
};

// The value of a property, or the result of a method.
enum class Type : uint8_t { None, I2, I4, Bool, R8, Text, Object };

// What the generic machinery does with a member.
enum class Role : uint8_t {
  Data,        // a stored property (a cell of the object, a column of its row)
  Login,       // the login put before any action
  Connection,  // the IConnection whose store connection the object works on
  Execute,     // Execute(int16 action): insert, update, delete, select, or the class's own
  Next,        // moves to the next row of the open result
  Reset,       // clears data properties and the open result
  ErrorText,   // the text of the last failure
  Custom,      // the class's own code (Member::handler)
};

// The part a data property plays in the row key.
enum class Key : uint8_t {
  None,
  Given,           // put by the caller
  GivenCaseless,   // a text put by the caller, compared without regard to case
  FromSequence,    // a new value from the class's key sequence on insert
  DatabaseId,      // the site's database id on insert
};

// A member's own code. Returns an automation failure (DISP_E_*) or S_OK
// with the result written through `call`.
typedef HRESULT (*Handler)(Object& self, Call& call);

struct Member {
  DISPID id;
  const char* name;
  Kind kind;
  Type type;
  Role role;
  const char* column;  // Data: the store column, null when the property is not stored
  int capacity;        // Text: the most characters the property takes, 0 = unbounded
  Key key;
  Handler handler;     // Custom
  uint8_t min_args;    // Custom
  uint8_t max_args;    // Custom
};

// Table builders, so that class tables read as one line per member.
constexpr Member data(DISPID id, const char* name, Type type, const char* column, int capacity = 0,
                      Key key = Key::None) {
  return Member{id, name, Kind::Property, type, Role::Data, column, capacity, key, nullptr, 0, 0};
}
constexpr Member action(DISPID id, const char* name, Role role) {
  const Type type = role == Role::ErrorText ? Type::Text : Type::I2;
  return Member{id, name, Kind::Method, type, role, nullptr, 0, Key::None, nullptr, 0, 0};
}
constexpr Member login(DISPID id) {
  return Member{id, "Login", Kind::Put, Type::Object, Role::Login, nullptr, 0, Key::None,
                nullptr, 0, 0};
}
constexpr Member connection(DISPID id) {
  return Member{id, "Connection", Kind::Put, Type::Object, Role::Connection, nullptr, 0,
                Key::None, nullptr, 0, 0};
}
constexpr Member custom(DISPID id, const char* name, Kind kind, Type type, Handler handler,
                        uint8_t min_args = 0, uint8_t max_args = 0) {
  return Member{id, name, kind, type, Role::Custom, nullptr, 0, Key::None, handler, min_args,
                max_args};
}

// The dispatch id every entity class gives its Connection property.
constexpr DISPID kConnectionDispid = 100;

// What the class is, for the factory.
enum class Shape : uint8_t { Entity, Login, Connection, MainControl };

// A class's own Execute actions beyond 1-4: returns a status, or -1 when the
// class does not know the action.
typedef int16_t (*ActionHandler)(Object& self, store::Connection& connection, int16_t action);

struct ClassOutline {
  const char* clsid;     // "{...}", as registered
  const char* name;      // "ICompany"
  const char* label;     // "company", for messages
  Shape shape;
  const char* table;     // the store table of its rows, null for none
  const char* sequence;  // the key sequence for Key::FromSequence
  ActionHandler actions; // the class's own Execute actions, or null
};

// The SQL of a class's row actions on one dialect, made once.
struct RowSql {
  std::string select_one;  // columns of the row with the key
  std::string select_all;  // every row, by key
  std::string exists;      // 1 when the key has a row
  std::string insert;
  std::string update;      // non-key columns, then the key
  std::string remove;
};

class ClassDef {
 public:
  ClassDef(const ClassOutline& outline, std::initializer_list<Member> members);
  ClassDef(const ClassDef&) = delete;
  ClassDef& operator=(const ClassDef&) = delete;

  const ClassOutline& outline() const { return outline_; }
  const char* clsid() const { return outline_.clsid; }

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

  // Cells of the stored columns (in row order) and of the key (in key order).
  const std::vector<int>& column_cells() const { return column_cells_; }
  const std::vector<int>& key_cells() const { return key_cells_; }

  const RowSql& sql(const store::Dialect& dialect) const;

 private:
  void build_sql(const store::Dialect& dialect, RowSql* out) const;

  ClassOutline outline_;
  std::vector<Member> members_;
  std::vector<int16_t> by_id_;
  std::vector<std::size_t> cells_;  // cell -> member index
  std::vector<int> cell_index_;     // member index -> cell, -1 for none
  std::vector<int> column_cells_;
  std::vector<int> key_cells_;
  mutable std::once_flag sql_once_[2];
  mutable RowSql sql_[2];
};

}  // namespace zurav::control
