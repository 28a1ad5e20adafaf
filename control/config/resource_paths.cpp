// Matching paths with resources (resource_paths.h).
#include "config/resource_paths.h"

#include "objects/references.h"

namespace zurav::control::resource_paths {
namespace {

// The components of `path` at `sep`, resolved; false when ".." climbs above
// the start.
bool components(std::string_view path, char sep, std::vector<std::string_view>* out) {
  std::size_t at = 0;
  // at may equal the size, where substr gives an empty part that is skipped; after the last part
  // at is size + 1, which ends the loop. The parts are views into path and live no longer than its
  // text.
  while (at <= path.size()) {
    std::size_t end = path.find(sep, at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    if (part == "..") {
      // An absolute path fails here too: "/../srv" has nothing to remove at the "..", so it is
      // refused, not held at the root.
      if (out->empty()) return false;
      out->pop_back();
    } else if (!part.empty() && part != ".") {
      out->push_back(part);
    }
    at = end + 1;
  }
  return true;
}

// count selects a prefix: for srv, data, docs with count 2, absolute at "/", the text is
// "/srv/data".
std::string joined(bool absolute, const std::vector<std::string_view>& parts, std::size_t count,
                   char sep) {
  std::string text;
  if (absolute) text += sep;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += sep;
    text += parts[i];
  }
  return text;
}

}  // namespace

char separator_of(std::string_view server_path) {
  if (server_path.find('/') != std::string_view::npos) return '/';
  if (server_path.find('\\') != std::string_view::npos) return '\\';
  return '/';
}

std::string normalise(std::string_view path, char sep) {
  std::vector<std::string_view> parts;
  // A path of separators alone has no parts and gives an empty text, so a key is never a bare
  // separator.
  if (!components(path, sep, &parts) || parts.empty()) return {};
  return joined(!path.empty() && path.front() == sep, parts, parts.size(), sep);
}

std::string match_key(std::string_view server_path, std::string_view rel_path, char* sep) {
  *sep = separator_of(server_path);
  // The separator is added even when the server path ends in one: "/srv/data/" and "trail" give
  // "/srv/data//trail", which normalise reduces to "/srv/data/trail".
  std::string full(server_path);
  full += *sep;
  full += rel_path;
  return normalise(full, *sep);
}

std::vector<std::string> candidate_keys(std::string_view path, char sep) {
  std::vector<std::string_view> parts;
  std::vector<std::string> keys;
  if (!components(path, sep, &parts)) return keys;
  const bool absolute = !path.empty() && path.front() == sep;
  // "/srv/data/docs" gives "/srv/data/docs", "/srv/data", "/srv".
  for (std::size_t n = parts.size(); n > 0; --n) keys.push_back(joined(absolute, parts, n, sep));
  return keys;
}

bool holds(const std::string& key, const std::string& path, char sep) {
  if (key.empty() || path.compare(0, key.size(), key) != 0) return false;
  // The key must end at a component boundary: "/srv/data/docs" has 14 characters, and in
  // "/srv/data/docsx" the character at 14 is "x", so it does not match.
  return path.size() == key.size() || path[key.size()] == sep;
}

void refresh_match_keys(store::Connection& connection, const char* column, int64_t value) {
  struct Row {
    int64_t id;
    std::string key;
    char sep;
  };
  // The rows are collected first, so the read statement is released before the same table is
  // updated. No transaction is opened here; write_resource calls this inside its own.
  std::vector<Row> rows;
  {
    store::StatementLease read = connection.prepare(
        std::string("SELECT zv_resource.id, zv_server.path, zv_resource.rel_path FROM "
                    "zv_resource LEFT JOIN zv_server ON zv_server.id = zv_resource.server_id "
                    "WHERE ") +
        column + " = ?");
    read->bind_int(1, value);
    while (read->step()) {
      Row row{read->column_int(0), {}, '/'};
      row.key = match_key(read->column_text(1), read->column_text(2), &row.sep);
      rows.push_back(std::move(row));
    }
  }
  for (const Row& row : rows) {
    store::StatementLease write =
        connection.prepare("UPDATE zv_resource SET match_key = ?, match_sep = ? WHERE id = ?");
    write->bind_text(1, row.key);
    write->bind_text(2, std::string(1, row.sep));
    write->bind_int(3, row.id);
    step_on(*write, "zv_resource");
  }
}

int64_t find_resource(store::Connection& connection, std::string_view path, bool active_only) {
  int64_t best = 0;
  std::size_t best_length = 0;
  for (const char sep : {'/', '\\'}) {
    for (const std::string& key : candidate_keys(path, sep)) {
      // Keys come longest first, so once one is no longer than the best, none after it can be.
      if (key.size() <= best_length) break;  // the other separator found a longer one
      store::StatementLease find = connection.prepare(
          std::string("SELECT id FROM zv_resource WHERE match_key = ? AND match_sep = ?") +
          (active_only ? " AND active <> 0" : "") + " ORDER BY id");
      find->bind_text(1, key);
      find->bind_text(2, std::string(1, sep));
      // When several resources share a key, the lowest ID wins.
      if (find->step()) {
        best = find->column_int(0);
        best_length = key.size();
        break;
      }
    }
  }
  return best;
}

}  // namespace zurav::control::resource_paths
