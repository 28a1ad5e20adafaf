// The common entity operations that need no record type.
#include "frame/entity.h"

namespace zurav::frame {

// Both pointers must be to records of one layout, as the same offset serves both sides. A text is
// copied at its whole capacity, bytes after the terminator included.
void copy_fields(void* dest, const void* src, const Sequence& seq) {
  for (std::size_t i = 0; i < seq.count; ++i) {
    const FieldMap& f = seq.steps[i];
    if (f.kind == FieldKind::Constant) continue;
    std::memcpy(static_cast<unsigned char*>(dest) + f.offset,
                static_cast<const unsigned char*>(src) + f.offset, f.capacity);
  }
}

bool open_list(const EntityDesc& e, Operation& op) {
  // The flag swaps the order that begin() keeps, login and Reset, and nothing else.
  if (e.list_login_first) {
    op.put_login();
    op.reset();
  } else {
    begin(op);
  }
  return op.execute_checked(ACTION_SELECT, e.context.list_select) != STATUS_NO_ROW;
}

void change(const EntityDesc& e, const void* rec, int16_t action) {
  // Any action other than a delete or an insert is reported with the update context.
  const char* context = action == ACTION_DELETE   ? e.context.remove
                        : action == ACTION_INSERT ? e.context.insert
                                                  : e.context.update;
  Operation op(e.cls);
  begin(op);
  write_record(op, rec, e.full);
  op.execute_checked(action, context, e.no_row_fails);
  op.reset();
}

bool has_dependents(const EntityDesc& e, const void* rec) {
  Operation op(e.cls);
  begin(op);
  write_record(op, rec, e.full);
  int32_t dependents = 0;
  // With no context text there is nothing to report the failure under, so the exception passes to
  // the caller as it is.
  if (e.context.has_dependents == nullptr) {
    dependents = op.object().call_i4(e.has_dependents->id);
  } else {
    try {
      dependents = op.object().call_i4(e.has_dependents->id);
    } catch (const CDispatchException&) {
      // A failure of the automation layer in this query is reported like a
      // failed action of the object.
      op.fail(STATUS_FAILED, e.context.has_dependents);
    }
  }
  op.reset();
  return dependents != 0;
}

void replace(const EntityDesc& e, const void* rec, automation::Args& args) {
  Operation op(e.cls);
  begin(op);
  write_record(op, rec, e.full);
  // Replace answers a status as its result instead of going through Execute, so check_result turns
  // a nonzero one into the thrown record.
  const int16_t status = op.object().call_i2(e.replace->id, args);
  op.check_result(status, e.context.replace);
  op.reset();
}

}  // namespace zurav::frame
