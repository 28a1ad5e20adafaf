// IResource: a named document folder on a server, keyed by ID from its
// sequence. ServerName and ServerPath are read from the server's row with
// every resource. Execute(4) with ID put selects that resource, otherwise it
// lists every resource in ID order, only active ones when Active was put
// nonzero and only those of one server when ServerID was put. VerifyResource
// finds the resource that holds a path (resource_paths.h, resource_verify.cpp).
#include "contract/classes/resource.h"

#include "objects/classes.h"
#include "objects/references.h"
#include "config/resource.h"
#include "config/resource_paths.h"
#include "objects/rows.h"
#include "site/status.h"
#include "store/transaction_guard.h"

namespace zurav::control {
namespace {

namespace c = contract::resource;

// Which resources a select reads.
enum class Which { All, Active, OnServer, ActiveOnServer, ById, kCount };

std::string build_select(const ClassDef& def, const char* where) {
  std::string columns;
  for (int cell : def.column_cells()) {
    const Member& m = def.cell_member(static_cast<std::size_t>(cell));
    if (!columns.empty()) columns += ", ";
    columns += m.source != nullptr ? std::string(m.source) : std::string("zv_resource.") + m.column;
  }
  std::string sql = "SELECT " + columns +
                    " FROM zv_resource LEFT JOIN zv_server ON zv_server.id = "
                    "zv_resource.server_id";
  if (*where != '\0') sql += std::string(" WHERE ") + where;
  return sql + " ORDER BY zv_resource.id";
}

// The SELECT of resources with their server's texts, columns in the
// class's column order; made once per kind of select (the class is one).
const std::string& resource_select(const ClassDef& def, Which which) {
  static const std::string sql[static_cast<int>(Which::kCount)] = {
      build_select(def, ""),
      build_select(def, "zv_resource.active <> 0"),
      build_select(def, "zv_resource.server_id = ?"),
      build_select(def, "zv_resource.active <> 0 AND zv_resource.server_id = ?"),
      build_select(def, "zv_resource.id = ?"),
  };
  return sql[static_cast<int>(which)];
}

int16_t check_server(Object& self, store::Connection& connection) {
  const int64_t server = self.cell_by_id(c::ServerId.id).number;
  store::StatementLease exists = connection.prepare("SELECT 1 FROM zv_server WHERE id = ?");
  exists->bind_int(1, server);
  if (exists->step()) return status::kOk;
  return self.fail(status::kFailure, "no server with ID " + std::to_string(server) +
                                         " is stored: a resource lives on a stored server");
}

// Insert and update: the row, then its match key, in one transaction; the
// stored row (with the server's texts) is what the properties answer after.
int16_t write_resource(Object& self, store::Connection& connection, int16_t action) {
  if (int16_t s = check_texts(self)) return s;
  int16_t s = status::kOk;
  store::atomically(connection, [&] {
    if ((s = check_server(self, connection)) != status::kOk) return;
    if ((s = run_generic_action(self, connection, action)) != status::kOk) return;
    resource_paths::refresh_match_keys(connection, "zv_resource.id",
                                       self.cell_by_id(c::Id.id).number);
  });
  if (s != status::kOk) return s;
  load_resource(self, connection, self.cell_by_id(c::Id.id).number);
  self.close_result();
  return status::kOk;
}

int16_t select_resources(Object& self, store::Connection& connection) {
  if (self.cell_by_id(c::Id.id).put) {
    const int64_t id = self.cell_by_id(c::Id.id).number;
    if (load_resource(self, connection, id)) return status::kOk;
    self.close_result();
    return self.fail(status::kNoRow, "no resource with ID " + std::to_string(id));
  }
  const Cell& active = self.cell_by_id(c::Active.id);
  const Cell& server = self.cell_by_id(c::ServerId.id);
  const bool active_only = active.put && active.number != 0;
  const Which which = server.put ? (active_only ? Which::ActiveOnServer : Which::OnServer)
                                 : (active_only ? Which::Active : Which::All);
  store::StatementLease all = connection.prepare(resource_select(self.def(), which));
  if (server.put) all->bind_int(1, server.number);
  PackedRows rows;
  while (all->step()) rows.append(*all, self.def());
  if (rows.empty()) {
    self.close_result();
    return self.fail(status::kNoRow, "no resource is stored that the list asks for");
  }
  self.open_result(std::move(rows));
  return status::kOk;
}

int16_t resource_actions(Object& self, store::Connection& connection, int16_t action) {
  switch (action) {
    case 1:
    case 2: return write_resource(self, connection, action);
    case 4: return select_resources(self, connection);
    default: return -1;
  }
}

}  // namespace

bool load_resource(Object& self, store::Connection& connection, int64_t id) {
  store::StatementLease one = connection.prepare(resource_select(self.def(), Which::ById));
  one->bind_int(1, id);
  PackedRows rows;
  if (one->step()) rows.append(*one, self.def());
  if (rows.empty()) return false;
  self.open_result(std::move(rows));
  return true;
}

const ClassDef& resource_class() {
  static const ClassOutline outline{&c::kClass,    "resource",       Shape::Entity,
                                    "zv_resource", "zv_resource_id", &resource_actions};
  static const ClassDef def(outline, {
                                         key(c::Id, Key::FromSequence),
                                         joined(c::ServerPath, "zv_server.path"),
                                         joined(c::ServerName, "zv_server.name"),
                                         custom(c::HasDependents, &has_dependents),
                                         custom(c::VerifyResource, &verify_resource),
                                     });
  return def;
}

}  // namespace zurav::control
