// The server operations: read, update, delete, insert and list, over the
// common entity operations.
#include "config/arguments.h"
#include "config/fields.h"
#include "zurav/config.h"

namespace {

namespace frame = zurav::frame;
namespace config = zurav::config;
using config::kServer;

const char* const kEntity = "Server";
const frame::EntityExports kExports{kServer, kEntity, "the server record"};

// Reads a server's fields as they are delivered; unlike the resource reader, it has no full path
// to compose.
void read_server(zurav::automation::Driver& object, ServerDBEnt* into) {
  frame::read_record(object, into, kServer.key_read);
}

}  // namespace

unsigned char DB_GetServer(ServerDBEnt* server) {
  return kExports.get("DB_GetServer", server, &read_server);
}

void DB_SetServer(ServerDBEnt* server) { kExports.set("DB_SetServer", server); }

void DB_DeleteServer(ServerDBEnt* server) { kExports.remove("DB_DeleteServer", server); }

// Passes no reader, whereas the resource insert hands one over to get its path composed.
void DB_AddNewServer(ServerDBEnt* server) { kExports.add("DB_AddNewServer", server); }

// The new, read and free functions are handed over together, so each record is released by the
// counterpart of what allocated it. The records are appended, and the caller frees them.
void DB_GetAllServers(std::vector<ServerDBEnt*>& list) {
  frame::list_all(kServer, list, &DB_FreeServerEnt, nullptr, &DB_NewServerEnt, &read_server);
}
