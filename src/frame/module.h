// The library's module state: the one main control, the cached database id,
// the persistent connection, the null integer value and the XML source
// registry. Plain module data, used from the host's one calling thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "automation/driver.h"
#include "frame/main_control.h"

namespace zurav::frame {

struct ModuleState {
  std::unique_ptr<CVorbinCADdb> control;  // none until a load creates it
  int32_t cached_id = 0;                  // 0 = not read yet
  automation::Ref persistent;             // the persistent IConnection
  bool connection_open = false;
  int32_t null_value = 0;                 // the control's "no value" marker
  uint32_t xml_flags = 0;                 // one bit per entity read from an XML file
  // Slot n: the file path of the entity with bit n; allocated on first use.
  std::unique_ptr<std::array<std::optional<std::string>, 32>> xml_table;
};

// The one instance. It is never destroyed: at process end the control's
// library may already be finalised, so objects still held then are left
// alone rather than released into it.
ModuleState& module();

// The loaded main control, or null.
inline CVorbinCADdb* main_control() { return module().control.get(); }
// The null integer value read after the last connection was opened.
inline int32_t null_integer_value() { return module().null_value; }

// The open routine of load, reconnect and reopen: opens the control's
// connection, then reads the null integer value (0 when the control cannot
// tell). Answers OpenConnection's status.
int open_control_connection(CVorbinCADdb& control);
// Reads the database id into the cache (DB_GetDatabaseID with the cache as
// its target) after setting it to 0.
void reread_database_id();
// Creates an IConnection; throws ("Connection", 201,
// "dbConnection->CreateDispatch", "") when it cannot be made.
automation::Ref create_connection();
// The persistent connection: opened with three absent strings; a creation
// failure or a nonzero result means not open.
bool open_persistent_connection();
void close_persistent_connection();

}  // namespace zurav::frame
