// The connection checks and the exports that ask the main control directly.
#include <string>

#include "frame/module.h"
#include "frame/operation.h"
#include "text/text.h"
#include "zurav/frame.h"

namespace {

constexpr int kNoControl = zurav::contract::status::kNoControl;
constexpr int kReopenNoControl = 10;
constexpr int kStoreLost = 6;
constexpr int32_t kStoreLostCode = -7;

}  // namespace

using zurav::frame::module;

int DB_CloseConnection() {
  zurav::frame::ModuleState& m = module();
  if (m.connection_open) zurav::frame::close_persistent_connection();
  if (!m.control) return kNoControl;
  return m.control->CloseConnection();
}

int DB_VerifyConnection() { return DB_VerifyConnectionWReconnect(true); }

int DB_VerifyConnectionWReconnect(bool reconnect) {
  zurav::frame::ModuleState& m = module();
  if (!m.control || !m.connection_open) return 0;
  int status = 0;
  if (m.control->VerifyConnection() != 0 && reconnect) {
    status = zurav::frame::open_control_connection(*m.control);
    zurav::frame::reread_database_id();
    if (status != 0) return status;
  }
  int32_t code = 0;
  m.control->GetError(nullptr, &code);
  return code == kStoreLostCode ? kStoreLost : status;
}

int DB_ReopenConnection() {
  zurav::frame::ModuleState& m = module();
  int status = kReopenNoControl;
  if (m.control) {
    status = zurav::frame::open_control_connection(*m.control);
    zurav::frame::reread_database_id();
  }
  if (!m.connection_open && status == 0) {
    m.connection_open = zurav::frame::open_persistent_connection();
  }
  return status;
}

int DB_GetDatabaseID(int32_t* id) {
  if (id == nullptr) return zurav::frame::CODE_BAD_ARGUMENT;
  *id = 0;
  zurav::frame::ModuleState& m = module();
  if (!m.control) return kNoControl;
  if (m.cached_id != 0) {
    *id = m.cached_id;
    return 0;
  }
  int32_t value = 0;
  const int status = m.control->GetDatabaseID(&value);
  // The delivered value is kept whatever the status.
  m.cached_id = value;
  *id = value;
  return status;
}

int DB_GetSWFeature(DBSwFeature feature, unsigned char* enabled) {
  if (enabled == nullptr) return zurav::frame::CODE_BAD_ARGUMENT;
  *enabled = 0;
  zurav::frame::ModuleState& m = module();
  if (!m.control) return kNoControl;
  bool on = false;
  try {
    const int status = m.control->GetSWFeature(static_cast<int32_t>(feature), &on);
    if (status != 0) return status;
  } catch (const CDispatchException&) {
    // A control that cannot be asked has the base feature only.
    *enabled = feature == DBSW_BASE ? 1 : 0;
    return 0;
  }
  *enabled = on ? 1 : 0;
  return 0;
}

void DB_GetError(char* text, long* code) {
  if (text != nullptr) text[0] = '\0';
  zurav::frame::ModuleState& m = module();
  if (!m.control) return;
  std::string message;
  int32_t value = 0;
  m.control->GetError(&message, &value);
  if (code != nullptr) *code = value;
  if (text != nullptr) zurav::text::bounded_copy(text, DB_ERROR_TEXT_CAPACITY, message);
}
