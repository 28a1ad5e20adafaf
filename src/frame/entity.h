// The common entity operations, written once over a description of the
// class: get by key, add, set, delete, has-dependents, replace and list. An
// export with the common shape is a call of one of these; an export with a
// shape of its own keeps its own code and uses the frame directly.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "frame/list_guard.h"
#include "frame/operation.h"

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

// Insert by the full write and the new-key write; the new key is read back
// into the record's key fields.
template <class Rec>
void add(const EntityDesc& e, Rec* rec) {
  Operation op(e.cls);
  begin(op);
  write_record(op, rec, e.full);
  write_record(op, rec, e.new_key);
  op.execute_checked(ACTION_INSERT, e.context.insert);
  Rec key = *rec;
  read_record(op.object(), &key, e.key_read);
  op.reset();
  copy_fields(rec, &key, e.key_read);
}

// Whether other rows refer to the record's key (a nonzero answer of the
// class's HasDependents, which includes "could not be checked").
bool has_dependents(const EntityDesc& e, const void* rec);

// Rewrites every reference to the record's key into the key of `args`.
void replace(const EntityDesc& e, const void* rec, automation::Args& args);

// Appends every row to `list`, all or nothing: `make` allocates the record
// of a row (it receives the slot to fill), `read` reads the row into it.
// Returns without a row when the select answers no row. `login` is the
// caller's login handle, or null for a per-operation login.
template <class Rec, class Make, class Read>
void list_all(const EntityDesc& e, std::vector<Rec*>& list, void (*free_record)(Rec*),
              IDispatch* login, Make&& make, Read&& read) {
  ListGuard<Rec> guard(list, free_record);
  Operation op(e.cls, login);
  if (e.list_login_first) {
    op.put_login();
    op.reset();
  } else {
    begin(op);
  }
  if (op.execute_checked(ACTION_SELECT, e.context.list_select) == STATUS_NO_ROW) {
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

}  // namespace zurav::frame
