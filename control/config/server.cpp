// IServer: a file server of the site, keyed by ID from its sequence. Its
// path is the first part of the full path of every resource on it: an
// update rewrites their match keys with it, and a server that still holds
// resources is not deleted.
#include "contract/classes/server.h"

#include "objects/classes.h"
#include "config/resource_paths.h"
#include "objects/rows.h"
#include "site/status.h"
#include "store/transaction_guard.h"

namespace zurav::control {
namespace {

namespace c = contract::server;

int16_t update_server(Object& self, store::Connection& connection) {
  int16_t s = status::kOk;
  store::atomically(connection, [&] {
    s = run_generic_action(self, connection, 2);
    if (s != status::kOk) return;
    resource_paths::refresh_match_keys(connection, "zv_resource.server_id",
                                       self.cell_by_id(c::Id.id).number);
  });
  return s;
}

int16_t delete_server(Object& self, store::Connection& connection) {
  int16_t s = status::kOk;
  store::atomically(connection, [&] {
    const int64_t id = self.cell_by_id(c::Id.id).number;
    store::StatementLease count =
        connection.prepare("SELECT COUNT(*) FROM zv_resource WHERE server_id = ?");
    count->bind_int(1, id);
    const int64_t held = count->step() ? count->column_int(0) : 0;
    if (held > 0) {
      self.close_result();
      s = self.fail(status::kFailure, "the server " + std::to_string(id) + " still holds " +
                                          std::to_string(held) +
                                          (held == 1 ? " resource" : " resources") +
                                          "; delete or move them first");
      return;
    }
    s = run_generic_action(self, connection, 3);
  });
  return s;
}

int16_t server_actions(Object& self, store::Connection& connection, int16_t action) {
  switch (action) {
    case 2: return update_server(self, connection);
    case 3: return delete_server(self, connection);
    default: return -1;
  }
}

}  // namespace

const ClassDef& server_class() {
  static const ClassOutline outline{&c::kClass,  "server",       Shape::Entity,
                                    "zv_server", "zv_server_id", &server_actions};
  static const ClassDef def(outline, {
                                         key(c::Id, Key::FromSequence),
                                     });
  return def;
}

}  // namespace zurav::control
