// The object of every class of the control: a counted dispatch object whose
// Invoke looks the dispatch id up in its class table and serves the member
// generically (object.cpp); row actions are in rows.cpp.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "objects/call.h"
#include "objects/class_def.h"
#include "objects/packed_rows.h"
#include "store/store.h"
#include "zurav/automation.h"

namespace zurav::control {

// The value of one data property. Integers (I2, I4, Bool) sit in `number`,
// R8 in `real`, texts in `text` as UTF-8.
struct Cell {
  int64_t number = 0;
  double real = 0;
  std::string text;
  bool put = false;  // put by the caller since the last Reset
  // The cell holds the current row's value (or one put since) when its stamp
  // is the object's; otherwise the value is decoded from the packed row first.
  uint64_t stamp = 0;
};

class Object : public IDispatch {
 public:
  explicit Object(const ClassDef& def);

  uint32_t AddRef() override;
  uint32_t Release() override;
  HRESULT Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result) override;

  const ClassDef& def() const { return def_; }

  // Data properties, with the current row's value.
  Cell& cell(int index) {
    Cell& c = cells_[static_cast<std::size_t>(index)];
    if (c.stamp != stamp_) refresh(index);
    return c;
  }
  const Cell& cell(int index) const { return const_cast<Object*>(this)->cell(index); }
  Cell& cell_by_id(DISPID id) { return cell(def_.cell_of(id)); }
  // Reset: clears data properties, the open result and the error text.
  void reset_data();

  // The generic actions (rows.cpp), with the login check and the store's
  // failures turned into statuses.
  int16_t execute(int16_t action);
  int16_t next();

  // The open result of the last select.
  void open_result(PackedRows rows);  // makes the first row current
  // Closes the result; the cells keep the values of the row that was current.
  void close_result();
  // Makes row `row` of the result the one the column cells answer.
  void load_row(std::size_t row);
  // Moves the result's position to row `row` and makes it current; a row past
  // the last is the end of the result (Next and ReadRows answer 12).
  void move_to(std::size_t row) {
    cursor_ = row < rows_.size() ? row : rows_.size();
    if (row < rows_.size()) load_row(row);
  }
  std::size_t position() const { return cursor_; }

  // Whether Login holds a login that counts as verified now.
  bool logged_in() const;
  IDispatch* login() const { return login_; }
  IDispatch* connection() const { return connection_; }
  void set_login(IDispatch* login);
  void set_connection(IDispatch* connection);

  // A login class answers whether it is verified; an IConnection answers
  // whether it is open and gives its store connection.
  virtual bool verified_login() const { return false; }
  virtual store::Connection* own_store() { return nullptr; }

  // The store connection this object's statements run on: the Connection
  // put, else the Login's when that is an open IConnection, else the
  // default one. Throws SiteError or store::StoreError.
  store::Connection& store_connection();

  // What a class's own code keeps with the object until the next Reset (the
  // values put in IPredUserFields.Values); empty for none.
  std::any& kept() { return kept_; }

  std::string& error_text() { return error_text_; }
  // Sets the error text and answers `status`.
  int16_t fail(int16_t status, const std::string& text);

  // Runs `work(connection)` on the object's store connection; a store or
  // site failure becomes a status, the ErrorText and the main control's
  // last error.
  template <class Work>
  int16_t guarded(Work&& work);

  // The one place where failures become answers: runs `work(used)`, where
  // the work sets `used` to the store connection it reaches; a store, site
  // or memory failure becomes a status with the ErrorText and the main
  // control's last error (a lost connection in `used` is dropped).
  template <class Work>
  auto answer(Work&& work) -> decltype(work(std::declval<store::Connection*&>()));

  // A store failure on `connection` (null when none was reached): status 5
  // (4 for a programming error) with a clear ErrorText, recorded as the main
  // control's last error; a lost default connection is dropped.
  int16_t store_failure(const store::StoreError& error, store::Connection* connection);
  // A failure of the site (settings): status 4, recorded as the last error.
  int16_t site_failure(int32_t code, const std::string& text);
  int16_t memory_failure();

 protected:
  ~Object() override;

 private:
  HRESULT put(Call& call);
  HRESULT get(Call& call);
  HRESULT method(Call& call);
  bool planned_fault(Call& call, HRESULT* hr);
  // Next, with the fault plan's planned answers: the one path of Next and ReadRows.
  int16_t planned_next();
  HRESULT read_rows(Call& call);
  // What ReadRows writes for each dispatch id of a request, resolved once per
  // list of ids: the library asks with the same list row after row.
  struct RowSlot {
    const Member* member;  // null: not plain data, written as absent
    int cell;
    int column;            // in the packed row; -1 when the member has none
  };
  const std::vector<RowSlot>& row_slots(const DISPID* ids, uint32_t count);
  // The cell's value from the current packed row.
  void refresh(int index);

  const ClassDef& def_;
  uint32_t refs_ = 1;
  std::vector<Cell> cells_;
  PackedRows rows_;
  std::size_t cursor_ = 0;
  // The row the cells answer (npos: none; they hold what was put or last read).
  std::size_t current_ = static_cast<std::size_t>(-1);
  uint64_t stamp_ = 0;
  std::vector<uint32_t> at_;  // offsets of the current row's values
  std::vector<DISPID> slot_ids_;    // the ids row_slots_ were resolved for
  std::vector<RowSlot> row_slots_;
  // Whether row_slots_ are every stored column in column order, so that a
  // row nobody has touched is written as its packed bytes, in one copy.
  bool slots_are_row_ = false;
  // The stamp of the last refresh or reset: while it is not stamp_, no cell
  // holds a value of its own for the current row.
  uint64_t touched_ = 0;
  bool result_open_ = false;
  IDispatch* login_ = nullptr;
  IDispatch* connection_ = nullptr;
  std::string error_text_;
  std::any kept_;
};

}  // namespace zurav::control

#include "site/site.h"

namespace zurav::control {

template <class Work>
auto Object::answer(Work&& work) -> decltype(work(std::declval<store::Connection*&>())) {
  store::Connection* used = nullptr;
  try {
    return work(used);
  } catch (const store::StoreError& e) {
    return store_failure(e, used);
  } catch (const SiteError& e) {
    return site_failure(e.code(), e.what());
  } catch (const std::bad_alloc&) {
    return memory_failure();
  }
}

template <class Work>
int16_t Object::guarded(Work&& work) {
  return answer([&](store::Connection*& used) -> int16_t {
    used = &store_connection();
    return work(*used);
  });
}

// Makes an object of the class (the creation the class factory does, and
// what a class's own code uses for objects it hands out). Counts it live.
Object* make_object(const ClassDef& def);

// The class factory registered for a class: honours the fault plan's failed
// creations.
IDispatch* create_for_registry(const ClassDef& def);

template <const ClassDef& (*Def)()>
IDispatch* factory() {
  return create_for_registry(Def());
}

// The objects of the login and connection classes (login.cpp, connection.cpp).
Object* new_login_object(const ClassDef& def);
Object* new_connection_object(const ClassDef& def);

// Objects alive now.
long live_count();

}  // namespace zurav::control
