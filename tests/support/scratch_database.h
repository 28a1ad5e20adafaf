// A database of its own on the PostgreSQL server of the tests, created
// empty and dropped when the object goes; the store tests and the temporary
// sites both make theirs with it.
#pragma once

#include <string>

namespace zurav::testing {

class ScratchDatabase {
 public:
  // Creates the database on the server `server_uri` names (a
  // postgresql:// URI). Throws std::runtime_error when the server refuses.
  explicit ScratchDatabase(const std::string& server_uri);
  ~ScratchDatabase();  // drops the database; a failure is a test failure
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  // The URI of the new database.
  const std::string& location() const { return location_; }
  const std::string& name() const { return name_; }

 private:
  std::string server_uri_;
  std::string name_;
  std::string location_;
};

// The same server URI with its database name replaced.
std::string with_database(const std::string& uri, const std::string& name);

}  // namespace zurav::testing
