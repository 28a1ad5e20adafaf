/*
 * Holds the state that library calls share, and opens and closes the connections behind it.
 * Opening the main control's connection also refreshes the null value, which a failed open leaves
 * unchanged. The persistent connection is created, opened and only then stored in the module
 * state, where it stays until it is closed.
 */
#include "frame/module.h"

#include "contract/classes.h"
#include "frame/operation.h"
#include "zurav/frame.h"

namespace zurav::frame {

using automation::Args;
using automation::Driver;
using automation::Ref;

ModuleState& module() {
  static ModuleState* state = new ModuleState;
  return *state;
}

int open_control_connection(CVorbinCADdb& control) {
  const int status = control.OpenConnection();
  if (status != 0) return status;
  ModuleState& m = module();
  try {
    int32_t value = 0;
    control.GetNullValue(&value);
    m.null_value = value;
  } catch (const CDispatchException&) {
    m.null_value = 0;  // a control without the member has no marker
  }
  return 0;
}

void reread_database_id() {
  ModuleState& m = module();
  // Cleared first, so that the id of an earlier database is not kept when the read fails.
  m.cached_id = 0;
  DB_GetDatabaseID(&m.cached_id);
}

Ref create_connection() {
  IDispatch* made = nullptr;
  if (FAILED(automation::create_object(contract::connection::kClass.clsid, &made)) || made == nullptr) {
    throw_error("Connection", CODE_CREATE_FAILED, "dbConnection->CreateDispatch", "");
  }
  return Ref::adopt(made);
}

bool open_persistent_connection() {
  Ref connection;
  try {
    connection = create_connection();
  } catch (const CDBCException&) {
    return false;
  }
  Args args;
  args.absent_text().absent_text().absent_text();
  if (Driver(connection.get()).call_i4(contract::connection::OpenConnection.id, args) != 0) {
    return false;  // the object goes with `connection`
  }
  module().persistent = std::move(connection);
  return true;
}

void close_persistent_connection() {
  ModuleState& m = module();
  // Taken out of the state before the call, so the module already counts as closed if the call
  // throws; the local reference then releases the object.
  Ref connection = std::move(m.persistent);
  m.connection_open = false;
  if (!connection) return;
  Args none;
  Driver(connection.get())
      .invoke(contract::connection::CloseConnection.id, DISPATCH_METHOD, none, nullptr);
}

}  // namespace zurav::frame
