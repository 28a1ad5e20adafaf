// The server operations: read, update, delete, insert and list, over the
// common entity operations.
#include "config/arguments.h"
#include "config/sequences.h"
#include "zurav/config.h"

namespace {

namespace frame = zurav::frame;
namespace config = zurav::config;
using config::kServer;

// Implements the exported server calls as thin wrappers: each passes kServer to a shared frame
// helper, and single-record calls check their argument first.
const char* const kEntity = "Server";

// Shared by the single get and the list, so both fill a record identically.
void read_server(zurav::automation::Driver& object, ServerDBEnt* into) {
  frame::read_record(object, into, kServer.key_read);
}

}  // namespace

unsigned char DB_GetServer(ServerDBEnt* server) {
  config::require(server, kEntity, "DB_GetServer", "the server record");
  return frame::get_by_key(kServer, server, &read_server) ? 1 : 0;
}

void DB_SetServer(ServerDBEnt* server) {
  config::require(server, kEntity, "DB_SetServer", "the server record");
  frame::change(kServer, server, frame::ACTION_UPDATE);
}

void DB_DeleteServer(ServerDBEnt* server) {
  config::require(server, kEntity, "DB_DeleteServer", "the server record");
  frame::change(kServer, server, frame::ACTION_DELETE);
}

// The record is updated in place: its incoming id is replaced by the one read back.
void DB_AddNewServer(ServerDBEnt* server) {
  config::require(server, kEntity, "DB_AddNewServer", "the server record");
  frame::add(kServer, server);
}

// The frame gets both the allocator and the matching release function for the records in the list.
void DB_GetAllServers(std::vector<ServerDBEnt*>& list) {
  frame::list_all(
      kServer, list, &DB_FreeServerEnt, nullptr, [](ServerDBEnt*& slot) { DB_NewServerEnt(slot); },
      &read_server);
}
