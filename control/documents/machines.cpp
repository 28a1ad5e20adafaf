// The main control's machines of layouts (zv_machine): kind 1 die cutters,
// 2 printing presses, 3 step-and-repeat machines. GetMachine1/2/3 are
// readers of the row protocol (document_readers.cpp); AddMachine1/2/3 are
// here.
//
// A machine is its two descriptions: stored without blanks around them and
// cut to the record's capacities (20 and 80 characters, never inside a
// character), and compared by the case fold of what is stored, so that two
// machines whose descriptions differ only in letter case, surrounding
// blanks or what lies past the capacity are one machine.
#include "contract/classes/main_control.h"
#include "text/fold.h"
#include "documents/main_control_documents.h"
#include "frame/main_control_support.h"
#include "store/transaction_guard.h"

namespace zurav::control {
namespace {

namespace m = contract::main_control;

// AddMachine1/2/3(machine id out, short description, long description):
// answers the id of the stored machine with these descriptions, adding it
// when there is none.
HRESULT add_machine(Object& self, Call& call) {
  const DISPID id = call.member->id;
  const int kind = id == m::AddMachine1.id ? 1 : id == m::AddMachine2.id ? 2 : 3;
  MethodArgs args(call, main_control_method(id));
  const std::string& short_desc = args.text(1);
  const std::string& long_desc = args.text(2);
  if (!args.failed() && short_desc.empty() && long_desc.empty()) {
    args.refuse("a machine needs a short or a long description");
  }
  if (args.failed()) return args.finish(call);
  if (!by_reference(call, 0)) return DISP_E_TYPEMISMATCH;
  int64_t machine = 0;
  const int16_t s = on_default(self, [&](store::Connection& c) -> int16_t {
    const std::string short_folded = fold_case(short_desc);
    const std::string long_folded = fold_case(long_desc);
    store::atomically(c, [&] {
      {
        store::StatementLease find = c.prepare(
            "SELECT id FROM zv_machine WHERE kind = ? AND short_folded = ? AND long_folded = ?");
        find->bind_int(1, kind);
        find->bind_text(2, short_folded);
        find->bind_text(3, long_folded);
        if (find->step()) {
          machine = find->column_int(0);
          return;
        }
      }
      machine = c.next_sequence_value("zv_machine_id");
      store::StatementLease add = c.prepare(
          "INSERT INTO zv_machine (id, kind, short_desc, long_desc, short_folded, long_folded) "
          "VALUES (?, ?, ?, ?, ?, ?)");
      add->bind_int(1, machine);
      add->bind_int(2, kind);
      add->bind_text(3, short_desc);
      add->bind_text(4, long_desc);
      add->bind_text(5, short_folded);
      add->bind_text(6, long_folded);
      add->step();
    });
    return status::kOk;
  });
  if (s != status::kOk) machine = 0;
  if (HRESULT hr = out_i4(call, 0, static_cast<int32_t>(machine)); FAILED(hr)) return hr;
  return answer_status(call, s);
}

}  // namespace

std::vector<Member> machine_members() {
  return {custom(m::AddMachine1, &add_machine), custom(m::AddMachine2, &add_machine),
          custom(m::AddMachine3, &add_machine)};
}

}  // namespace zurav::control
