// IResource.VerifyResource: which resource holds a path. The known records
// the library passes (its cache of resources, raw ResourceDBEnt bytes) are
// matched first; then the store, by the resources' match keys.
#include <cstring>
#include <optional>
#include <string_view>

#include "contract/classes/resource.h"
#include "config/resource.h"
#include "config/resource_paths.h"
#include "site/status.h"

namespace zurav::control {
namespace {

namespace c = contract::resource;
namespace k = contract::resource::known;

// A resource as the library's record holds it.
struct Known {
  int32_t id = 0, server_id = 0, master = 0, active = 0, inherit = 0;
  std::string name, rel_path, server_name, server_path;
};

int32_t int_at(const uint8_t* bytes, int at) {
  int32_t value;
  std::memcpy(&value, bytes + at, sizeof value);
  return value;
}

// The text of a field of `size` bytes, up to its terminator; false for a
// field without one (the record is then passed over).
bool text_at(const uint8_t* bytes, int at, int size, std::string* out) {
  const char* field = reinterpret_cast<const char*>(bytes + at);
  const std::size_t length = strnlen(field, static_cast<std::size_t>(size));
  if (length == static_cast<std::size_t>(size)) return false;
  out->assign(field, length);
  return true;
}

// A record of the known array: a byte array of one resource record.
std::optional<Known> known_record(const VARIANT& element) {
  if (element.vt != (VT_ARRAY | VT_UI1) || element.parray == nullptr) return std::nullopt;
  SAFEARRAY* bytes = element.parray;
  if (bytes->cDims != 1 || bytes->rgsabound[0].cElements != k::kRecordBytes) return std::nullopt;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(bytes, &data)) || data == nullptr) return std::nullopt;
  const uint8_t* b = static_cast<const uint8_t*>(data);
  std::optional<Known> record;
  Known r{int_at(b, k::kId), int_at(b, k::kServerId), int_at(b, k::kMaster),
           int_at(b, k::kActive), int_at(b, k::kInheritAutonum), {}, {}, {}, {}};
  if (int_at(b, k::kEntityKind) == 10 && r.id > 0 &&
      text_at(b, k::kName, k::kRelPath - k::kName, &r.name) &&
      text_at(b, k::kRelPath, k::kPath - k::kRelPath, &r.rel_path) &&
      text_at(b, k::kServerName, k::kServerPath - k::kServerName, &r.server_name) &&
      text_at(b, k::kServerPath, k::kServerPathBytes, &r.server_path)) {
    record = std::move(r);
  }
  SafeArrayUnaccessData(bytes);
  return record;
}

// The array of the known argument: VT_ARRAY | VT_VARIANT, directly or by
// reference; null for none (empty, or not such an array).
SAFEARRAY* known_array(const VARIANT& a) {
  const VARIANT* v = &a;
  if (a.vt == (VT_BYREF | VT_VARIANT) && a.pvarVal != nullptr) v = a.pvarVal;
  if (v->vt == (VT_ARRAY | VT_VARIANT)) return v->parray;
  if (v->vt == (VT_BYREF | VT_ARRAY | VT_VARIANT) && v->pparray != nullptr) return *v->pparray;
  return nullptr;
}

// The bytes of a known array's element: one resource record, or null.
const uint8_t* record_bytes(const VARIANT& element) {
  if (element.vt != (VT_ARRAY | VT_UI1) || element.parray == nullptr) return nullptr;
  const SAFEARRAY* bytes = element.parray;
  if (bytes->cDims != 1 || bytes->rgsabound[0].cElements != k::kRecordBytes) return nullptr;
  return static_cast<const uint8_t*>(bytes->pvData);
}

// A text field up to its terminator; false for a field without one.
bool view_at(const uint8_t* bytes, int at, int size, std::string_view* out) {
  const char* field = reinterpret_cast<const char*>(bytes + at);
  const std::size_t length = strnlen(field, static_cast<std::size_t>(size));
  if (length == static_cast<std::size_t>(size)) return false;
  *out = std::string_view(field, length);
  return true;
}

// The known record with the longest full path holding `path`. The records
// are looked at in place; only the one found is read whole.
std::optional<Known> match_known(SAFEARRAY* array, const std::string& path, bool active_only) {
  if (array == nullptr || array->cDims != 1) return std::nullopt;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data)) || data == nullptr) return std::nullopt;
  const VARIANT* elements = static_cast<const VARIANT*>(data);
  const uint32_t count = array->rgsabound[0].cElements;
  // The path normalised once for each separator a resource may use.
  std::optional<std::string> normalised[2];
  const VARIANT* best = nullptr;
  std::size_t best_length = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* b = record_bytes(elements[i]);
    if (b == nullptr || int_at(b, k::kEntityKind) != 10 || int_at(b, k::kId) <= 0) continue;
    if (active_only && int_at(b, k::kActive) == 0) continue;
    // A record is used only when every text it answers is terminated.
    std::string_view server_path, rel_path, name, server_name;
    if (!view_at(b, k::kServerPath, k::kServerPathBytes, &server_path) ||
        !view_at(b, k::kRelPath, k::kPath - k::kRelPath, &rel_path) ||
        !view_at(b, k::kName, k::kRelPath - k::kName, &name) ||
        !view_at(b, k::kServerName, k::kServerPath - k::kServerName, &server_name)) {
      continue;
    }
    char sep = '/';
    const std::string key = resource_paths::match_key(server_path, rel_path, &sep);
    if (key.size() <= best_length) continue;
    std::optional<std::string>& at_sep = normalised[sep == '/' ? 0 : 1];
    if (!at_sep) at_sep = resource_paths::normalise(path, sep);
    if (resource_paths::holds(key, *at_sep, sep)) {
      best_length = key.size();
      best = &elements[i];
    }
  }
  std::optional<Known> found;
  if (best != nullptr) found = known_record(*best);
  SafeArrayUnaccessData(array);
  return found;
}

// The known record as the object's current row.
void answer_known(Object& self, const Known& r) {
  const ClassDef& def = self.def();
  std::vector<Cell> row(def.column_cells().size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    const Member& m = def.cell_member(static_cast<std::size_t>(def.column_cells()[i]));
    Cell& cell = row[i];
    if (m.id == c::Id.id) cell.number = r.id;
    else if (m.id == c::Name.id) cell.text = r.name;
    else if (m.id == c::RelPath.id) cell.text = r.rel_path;
    else if (m.id == c::ServerId.id) cell.number = r.server_id;
    else if (m.id == c::Active.id) cell.number = static_cast<int16_t>(r.active);
    else if (m.id == c::Master.id) cell.number = static_cast<int16_t>(r.master);
    else if (m.id == c::InheritAutonum.id) cell.number = static_cast<int16_t>(r.inherit);
    else if (m.id == c::ServerName.id) cell.text = r.server_name;
    else if (m.id == c::ServerPath.id) cell.text = r.server_path;
  }
  PackedRows rows;
  rows.append(row, def);
  self.open_result(std::move(rows));
}

}  // namespace

HRESULT verify_resource(Object& self, Call& call) {
  std::string path;
  int16_t flag = 0;
  if (HRESULT hr = arg_text(call, 0, &path); FAILED(hr)) return hr;
  if (HRESULT hr = arg_i2(call, 1, &flag); FAILED(hr)) return hr;
  // The out argument must be there before anything is looked up.
  if (HRESULT hr = out_i4(call, 3, 0); FAILED(hr)) return hr;
  self.error_text().clear();
  if (!self.logged_in()) {
    self.fail(status::kFailure, "not logged in");
    return out_i4(call, 3, -1);
  }
  const bool active_only = flag != 0;
  if (std::optional<Known> known = match_known(known_array(call.arg(2)), path, active_only)) {
    answer_known(self, *known);
    self.close_result();
    return out_i4(call, 3, known->id);
  }
  int64_t id = 0;
  const int16_t s = self.guarded([&](store::Connection& connection) -> int16_t {
    id = resource_paths::find_resource(connection, path, active_only);
    // A resource deleted between the lookup and the read is not found.
    if (id > 0 && !load_resource(self, connection, id)) id = 0;
    if (id > 0) self.close_result();
    return status::kOk;
  });
  if (s != status::kOk) return out_i4(call, 3, -1);
  return out_i4(call, 3, static_cast<int32_t>(id));
}

}  // namespace zurav::control
