// The main control's DeleteDesign and GetAutoNumFile.
#include <string>
#include <vector>

#include "config/autonumber_names.h"
#include "contract/classes/design.h"
#include "contract/classes/main_control.h"
#include "documents/design_lists.h"
#include "text/fold.h"
#include "documents/main_control_documents.h"
#include "frame/main_control_support.h"
#include "objects/references.h"
#include "store/transaction_guard.h"

namespace zurav::control {
namespace {

namespace m = contract::main_control;

// The software features that gate these members.
constexpr int32_t kDesignsDeletable = 5;
constexpr int32_t kAutonumberFiles = 9;

// The designs of (name, resource id, revision; -1: every revision).
constexpr const char* kDesignsOf =
    "SELECT id FROM zv_design WHERE name_folded = ? AND resource_id = ? AND "
    "(? = -1 OR revision = ?)";

// DeleteDesign(name, resource id, revision): deletes the design revision
// (every revision of the name in the resource with revision -1) with its
// user-field values, styles, print items and thumbnails, in one store
// transaction. Refused (status 4) while software feature 5 is off; 11 when
// no such design is stored.
HRESULT delete_design(Object& self, Call& call) {
  MethodArgs args(call, m::DeleteDesign);
  if (args.failed()) return args.finish(call);
  const std::string& name = args.text(0);
  const int32_t resource = args.i4(1), revision = args.i4(2);
  return answer_status(
      call, on_default(self, [&](store::Connection& c) -> int16_t {
        if (!Site::instance().feature(kDesignsDeletable)) {
          return main_failure(status::kFailure,
                              "designs cannot be deleted at this site: software feature 5 is off");
        }
        const std::string folded = fold_case(name);
        const auto bind = [&](store::Statement& s) {
          s.bind_text(1, folded);
          s.bind_int(2, resource);
          s.bind_int(3, revision);
          s.bind_int(4, revision);
        };
        int16_t s = status::kOk;
        store::atomically(c, [&] {
          std::vector<int64_t> ids;
          {
            store::StatementLease found = c.prepare(kDesignsOf);
            bind(*found);
            while (found->step()) ids.push_back(found->column_int(0));
          }
          if (ids.empty()) {
            s = main_failure(
                status::kNoRow,
                "no design \"" + name + "\" (ResourceID " + std::to_string(resource) +
                    (revision == -1 ? ", any revision" : ", Revision " + std::to_string(revision)) +
                    ") is stored");
            return;
          }
          for (int64_t id : ids) {
            delete_lists(c, id);
            store::StatementLease remove = c.prepare("DELETE FROM zv_design WHERE id = ?");
            remove->bind_int(1, id);
            step_on(*remove, "zv_design");
          }
        });
        return s;
      }));
}

// GetAutoNumFile(resource id, file type, mode, file name out): the name the
// autonumber rule of (resource id, file type) gives. Mode 0 draws it (the
// rule's counter moves on); mode 1 asks whether the rule can give one and
// shows the name it would give next, moving nothing. Status 4 while
// software feature 9 is off; 11 when there is no such rule. The name is
// written only on success.
HRESULT get_auto_num_file(Object& self, Call& call) {
  MethodArgs args(call, m::GetAutoNumFile);
  const int32_t resource = args.i4(0);
  const int16_t file_type = args.i2(1), mode = args.i2(2);
  if (!args.failed() && mode != 0 && mode != 1) {
    args.refuse(
        "GetAutoNumFile takes mode 0 (draw a name) or 1 (ask whether a rule gives "
        "one), not " +
        std::to_string(mode));
  }
  if (args.failed()) return args.finish(call);
  if (!by_reference(call, 3)) return DISP_E_TYPEMISMATCH;
  std::string name;
  const int16_t s = on_default(self, [&](store::Connection& c) -> int16_t {
    if (!Site::instance().feature(kAutonumberFiles)) {
      return main_failure(status::kFailure,
                          "autonumber files are not available at this site: software feature 9 "
                          "is off");
    }
    std::string why;
    const int16_t found = autonumber_name(c, resource, file_type, mode == 0, &name, &why);
    return found == status::kOk ? found : main_failure(found, why);
  });
  if (s == status::kOk) {
    if (HRESULT hr = out_text(call, 3, name); FAILED(hr)) return hr;
  }
  return answer_status(call, s);
}

}  // namespace

std::vector<Member> document_action_members() {
  return {custom(m::DeleteDesign, &delete_design), custom(m::GetAutoNumFile, &get_auto_num_file)};
}

}  // namespace zurav::control
