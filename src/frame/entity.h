// The common entity operations, written once over a description of the
// class: get by key, add, set, delete, has-dependents, replace and list. An
// export with the common shape is a call of one of these; an export with a
// shape of its own keeps its own code and uses the frame directly.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "frame/arguments.h"
#include "frame/list_guard.h"
#include "frame/operation.h"
#include "frame/row_reader.h"

namespace zurav::frame {

// The context texts of a class's common operations, as its thrown records
// name the failed call.
struct EntityContexts {
  const char* select;          // "companyObject->Execute(ACTION_SELECT)"
  const char* insert;
  const char* update;
  const char* remove;
  const char* list_select;     // the list's Execute
  const char* list_next;       // "companyObject->Next()"
  const char* has_dependents;  // a failed dependents query, where the class reports it
  const char* replace;         // "companyObject->Replace(newBoardID, newCompanyPubID)"
};

// The contexts of a class whose single-record object and list object name
// their calls in the common way: "<object>->Execute(ACTION_SELECT)" (and
// INSERT, UPDATE, DELETE), "<list>->Execute(ACTION_SELECT)", "<list>->Next()".
#define ZURAV_ENTITY_CONTEXTS(object, list, has_dependents, replace)              \
  ::zurav::frame::EntityContexts {                                                \
    object "->Execute(ACTION_SELECT)", object "->Execute(ACTION_INSERT)",         \
        object "->Execute(ACTION_UPDATE)", object "->Execute(ACTION_DELETE)",     \
        list "->Execute(ACTION_SELECT)", list "->Next()", has_dependents, replace \
  }

// No steps: a sequence a class does not have.
inline constexpr Sequence kNoSteps{nullptr, 0};

struct EntityDesc {
  ClassInfo cls;
  EntityContexts context;
  Sequence key;       // put for a select by key
  Sequence full;      // the full write, and the read of a row
  Sequence new_key;   // put after the full write of an insert
  Sequence key_read;  // read back after an insert
  const contract::MemberDesc* has_dependents;
  const contract::MemberDesc* replace;
  // A change (update, delete) of a key that has no row fails (status 11).
  bool no_row_fails;
  // The list puts Login before Reset (where the class's definition says so).
  bool list_login_first;
};

// Reset, then Login, as every single-record operation starts.
inline void begin(Operation& op) {
  op.reset();
  op.put_login();
}

// Copies the fields a sequence names from one record to another.
void copy_fields(void* dest, const void* src, const Sequence& seq);

// Select by key: true with the row read into *rec by `read`, false when no
// row has the key (the record is left as it was). A failing read leaves the
// record as it was too: the row is read into a copy first.
template <class Rec, class Read>
bool get_by_key(const EntityDesc& e, Rec* rec, Read&& read) {
  Operation op(e.cls);
  begin(op);
  write_record(op, rec, e.key);
  if (op.execute_checked(ACTION_SELECT, e.context.select) == STATUS_NO_ROW) {
    op.reset();
    return false;
  }
  Rec copy = *rec;
  read(op.object(), &copy);
  op.reset();
  *rec = copy;
  return true;
}

template <class Rec>
bool get_by_key(const EntityDesc& e, Rec* rec) {
  return get_by_key(e, rec, [&e](automation::Driver& object, Rec* into) {
    read_record(object, into, e.full);
  });
}

// Insert (of a class keyed by what the caller gives), update or delete of
// the record's row by its full write.
void change(const EntityDesc& e, const void* rec, int16_t action);

// Insert by the full write and the new-key write; `read` reads the stored
// row back by property (no select is open after an insert) into a copy of
// the record, which then replaces it. A failing read leaves the record as it
// was.
template <class Rec, class Read>
void add(const EntityDesc& e, Rec* rec, Read&& read) {
  Operation op(e.cls);
  begin(op);
  write_record(op, rec, e.full);
  write_record(op, rec, e.new_key);
  op.execute_checked(ACTION_INSERT, e.context.insert);
  Rec copy = *rec;
  read(op.object(), &copy);
  op.reset();
  *rec = copy;
}

// Insert by the full write and the new-key write; the new key is read back
// into the record's key fields.
template <class Rec>
void add(const EntityDesc& e, Rec* rec) {
  add(e, rec, [&e](automation::Driver& object, Rec* into) {
    read_properties(object, into, e.key_read);
  });
}

// Whether other rows refer to the record's key (a nonzero answer of the
// class's HasDependents, which includes "could not be checked").
bool has_dependents(const EntityDesc& e, const void* rec);

// Rewrites every reference to the record's key into the key of `args`.
void replace(const EntityDesc& e, const void* rec, automation::Args& args);

// Opens the list: the login, Reset and Execute(4). False when the select
// answers no row.
bool open_list(const EntityDesc& e, Operation& op);

// Appends every row to `list`, all or nothing: `make` allocates the record
// of a row (it receives the slot to fill), `read` reads the row into it.
// Returns without a row when the select answers no row. `login` is the
// caller's login handle, or null for a per-operation login.
template <class Rec, class Make, class Read>
void list_all(const EntityDesc& e, std::vector<Rec*>& list, void (*free_record)(Rec*),
              IDispatch* login, Make&& make, Read&& read) {
  ListGuard<Rec> guard(list, free_record);
  Operation op(e.cls, login);
  if (!open_list(e, op)) {
    op.release();
    guard.commit();
    return;
  }
  do {
    Rec*& slot = guard.add_slot();
    make(slot);
    read(op.object(), slot);
  } while (op.next_checked(e.context.list_next));
  op.release();
  guard.commit();
}

// The rows of a list the object has open (a select or a table-file read
// that answered rows) appended to the guard's list, read by `seq` in the
// `metric` units: the first row by read_record; when every value of it came
// in the ReadRows answer, the rest come in rowsets of kRowsetRows rows, each
// one ReadRows call that moves on as Next does. A status 4 on the way throws
// as a failing Next does (with `next_context`); 12 ends the list. Otherwise
// (members read by property, no ReadRows) the list goes on row by row with
// Next.
template <class Rec, class Make>
void read_open_rows(Operation& op, const Sequence& seq, const char* next_context,
                    ListGuard<Rec>& guard, Make&& make, bool metric = true) {
  Rec*& first = guard.add_slot();
  make(first);
  const RowRead how = read_current_row(op.object(), first, seq, metric);
  bool more = op.next_checked(next_context);
  if (how == RowRead::Bulk) {
    const RowPlan& plan = row_plan(seq);
    while (more) {
      RowSet set;
      if (!read_rows(op.object(), plan, kRowsetRows, true, &set)) break;  // row by row below
      const uint8_t* p = set.data;
      const uint8_t* end = set.data + set.used;
      for (uint32_t r = 0; r < set.rows; ++r) {
        Rec*& slot = guard.add_slot();
        make(slot);
        p = decode_row(p, end, nullptr, slot, seq, plan, metric);
      }
      if (set.status == STATUS_END_OF_LIST) more = false;
      else if (set.status == STATUS_FAILED) op.fail(STATUS_FAILED, next_context);
      else if (set.rows == 0) break;  // nothing came: row by row below
    }
  }
  while (more) {
    Rec*& slot = guard.add_slot();
    make(slot);
    read_record(op.object(), slot, seq, metric);
    more = op.next_checked(next_context);
  }
}

// The list of rows read by the full sequence (`e.full`), all or nothing, in
// the manner of read_open_rows.
template <class Rec, class Make>
void list_all(const EntityDesc& e, std::vector<Rec*>& list, void (*free_record)(Rec*),
              IDispatch* login, Make&& make) {
  ListGuard<Rec> guard(list, free_record);
  Operation op(e.cls, login);
  if (!open_list(e, op)) {
    op.release();
    guard.commit();
    return;
  }
  read_open_rows(op, e.full, e.context.list_next, guard, make);
  op.release();
  guard.commit();
}

// The exports of a class with the common shape: each refuses a null record
// (entity, 204, the export's name, "<record> is null") before any object of
// the control is made, then runs the common operation.
struct EntityExports {
  const EntityDesc& desc;
  const char* entity;  // the entity its thrown records name: "Company"
  const char* record;  // the record argument a refusal names: "the company record"

  template <class Rec>
  unsigned char get(const char* function, Rec* rec) const {
    require(rec, entity, function, record);
    return get_by_key(desc, rec) ? 1 : 0;
  }
  template <class Rec, class Read>
  unsigned char get(const char* function, Rec* rec, Read&& read) const {
    require(rec, entity, function, record);
    return get_by_key(desc, rec, read) ? 1 : 0;
  }
  void insert(const char* function, const void* rec) const {
    require(rec, entity, function, record);
    change(desc, rec, ACTION_INSERT);
  }
  void set(const char* function, const void* rec) const {
    require(rec, entity, function, record);
    change(desc, rec, ACTION_UPDATE);
  }
  void remove(const char* function, const void* rec) const {
    require(rec, entity, function, record);
    change(desc, rec, ACTION_DELETE);
  }
  template <class Rec>
  void add(const char* function, Rec* rec) const {
    require(rec, entity, function, record);
    frame::add(desc, rec);
  }
  template <class Rec, class Read>
  void add(const char* function, Rec* rec, Read&& read) const {
    require(rec, entity, function, record);
    frame::add(desc, rec, read);
  }
  bool dependents(const char* function, const void* rec) const {
    require(rec, entity, function, record);
    return has_dependents(desc, rec);
  }
  // The replace by a new two-part key (id, pubId).
  void replace_key(const char* function, const void* rec, int id, int pub_id) const {
    require(rec, entity, function, record);
    automation::Args args;
    args.i4(id).i4(pub_id);
    replace(desc, rec, args);
  }
};

}  // namespace zurav::frame
