// IAutoNumber: an autonumber rule, keyed by (ResourceID, FileType) as given:
// a new name for a file type in a resource is the rule's prefix, the next
// value of its counter zero-padded to CounterLength digits, and its suffix.
//
// GenerateProjectName() uses the rule of the ResourceID and FileType put
// (after Reset both are 0: the rule (0, 0) is the site's project rule).
// GenerateDocumentName(path) uses the rule of the resource that holds
// `path` (as VerifyResource finds it, every resource counted) and the
// FileType put, or 1 (designs) when none was put; an empty path takes the
// ResourceID put instead. Both answer the empty text when no rule applies or
// the counter cannot be advanced, with the ErrorText saying why.
//
// The counter is advanced in the store, in one transaction that writes its
// row before it reads the new value, so two seats drawing at once never get
// the same number.
#include "contract/classes/autonumber.h"

#include "config/autonumber_names.h"
#include "objects/classes.h"
#include "objects/references.h"
#include "config/resource_paths.h"
#include "site/status.h"
#include "store/transaction_guard.h"

namespace zurav::control {
namespace {

namespace c = contract::autonumber;

// The longest running number: an int32 has at most 10 digits.
constexpr int64_t kMostDigits = 10;

struct Rule {
  int64_t counter_id = 0;
  int64_t length = 1;
  std::string prefix, suffix;
};

std::string padded(int64_t value, int64_t length) {
  std::string digits = std::to_string(value);
  // A number longer than the rule's length keeps all its digits: cutting
  // them would give a name that was given before.
  if (static_cast<int64_t>(digits.size()) < length) {
    digits.insert(0, static_cast<std::size_t>(length) - digits.size(), '0');
  }
  return digits;
}

}  // namespace

int16_t autonumber_name(store::Connection& connection, int64_t resource, int64_t file_type,
                        bool advance, std::string* name, std::string* why) {
  int16_t s = status::kOk;
  store::atomically(connection, [&] {
    Rule rule;
    {
      store::StatementLease find = connection.prepare(
          "SELECT counter_id, counter_length, prefix, suffix FROM zv_autonumber WHERE "
          "resource_id = ? AND file_type = ?");
      find->bind_int(1, resource);
      find->bind_int(2, file_type);
      if (!find->step()) {
        s = status::kNoRow;
        *why = "no autonumber rule for ResourceID " + std::to_string(resource) + ", FileType " +
               std::to_string(file_type);
        return;
      }
      rule = Rule{find->column_int(0), find->column_int(1), find->column_text(2),
                  find->column_text(3)};
    }
    const std::string unusable = "the counter " + std::to_string(rule.counter_id) +
                                 " of the rule is not stored or has reached its highest value";
    if (advance) {
      store::StatementLease step = connection.prepare(
          "UPDATE zv_counter SET value = COALESCE(value, 0) + 1 WHERE id = ? AND "
          "COALESCE(value, 0) < 2147483647");
      step->bind_int(1, rule.counter_id);
      step->step();
      if (step->rows_changed() == 0) {
        s = status::kFailure;
        *why = unusable;
        return;
      }
    }
    store::StatementLease read =
        connection.prepare("SELECT COALESCE(value, 0) FROM zv_counter WHERE id = ?");
    read->bind_int(1, rule.counter_id);
    if (!read->step() || (!advance && read->column_int(0) >= 2147483647)) {
      s = status::kFailure;
      *why = unusable;
      return;
    }
    const int64_t value = read->column_int(0) + (advance ? 0 : 1);
    const int64_t length = rule.length < 1 ? 1 : (rule.length > kMostDigits ? kMostDigits : rule.length);
    *name = rule.prefix + padded(value, length) + rule.suffix;
  });
  return s;
}

namespace {

// The name from the rule (resource, file type), advancing its counter: 0
// with `*name` set, else a status with the ErrorText.
int16_t generate(Object& self, store::Connection& connection, int64_t resource, int64_t file_type,
                 std::string* name) {
  std::string why;
  const int16_t s = autonumber_name(connection, resource, file_type, true, name, &why);
  return s == status::kOk ? s : self.fail(s, why);
}

HRESULT answer_name(Object& self, Call& call, int64_t resource, int64_t file_type) {
  std::string name;
  self.guarded([&](store::Connection& connection) {
    return generate(self, connection, resource, file_type, &name);
  });
  result_text(call, name);
  return S_OK;
}

HRESULT generate_project_name(Object& self, Call& call) {
  self.error_text().clear();
  if (!self.logged_in()) {
    self.fail(status::kFailure, "not logged in");
    result_text(call, "");
    return S_OK;
  }
  return answer_name(self, call, self.cell_by_id(c::ResourceId.id).number,
                     self.cell_by_id(c::FileType.id).number);
}

HRESULT generate_document_name(Object& self, Call& call) {
  std::string path;
  if (HRESULT hr = arg_text(call, 0, &path); FAILED(hr)) return hr;
  self.error_text().clear();
  if (!self.logged_in()) {
    self.fail(status::kFailure, "not logged in");
    result_text(call, "");
    return S_OK;
  }
  const Cell& type = self.cell_by_id(c::FileType.id);
  const int64_t file_type = type.put ? type.number : 1;
  int64_t resource = self.cell_by_id(c::ResourceId.id).number;
  if (!path.empty()) {
    resource = 0;
    const int16_t s = self.guarded([&](store::Connection& connection) -> int16_t {
      resource = resource_paths::find_resource(connection, path, false);
      return status::kOk;
    });
    if (s != status::kOk) {
      result_text(call, "");
      return S_OK;
    }
    if (resource == 0) {
      self.fail(status::kNoRow, "no resource holds \"" + path + "\"");
      result_text(call, "");
      return S_OK;
    }
  }
  return answer_name(self, call, resource, file_type);
}

}  // namespace

const ClassDef& autonumber_class() {
  static const ClassOutline outline{&c::kClass, "autonumber rule", Shape::Entity,
                                    "zv_autonumber", nullptr, nullptr};
  static const ClassDef def(outline, {
                                         key(c::ResourceId, Key::Given),
                                         key(c::FileType, Key::Given),
                                         custom(c::GenerateProjectName, &generate_project_name),
                                         custom(c::GenerateDocumentName, &generate_document_name),
                                     });
  return def;
}

}  // namespace zurav::control
