// Scratch databases on the PostgreSQL server of the tests.
#include "support/scratch_database.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sodium.h>

#include <stdexcept>

namespace zurav::testing {
namespace {

// Runs one statement on the server; throws with the server's message.
void run_admin(const std::string& uri, const std::string& sql) {
  PGconn* conn = PQconnectdb(uri.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string message = PQerrorMessage(conn);
    PQfinish(conn);
    throw std::runtime_error("cannot reach the test PostgreSQL server: " + message);
  }
  PGresult* res = PQexec(conn, sql.c_str());
  const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
  std::string message = ok ? std::string() : PQresultErrorMessage(res);
  PQclear(res);
  PQfinish(conn);
  if (!ok) throw std::runtime_error("test PostgreSQL server refused \"" + sql + "\": " + message);
}

// A name of lower-case letters and digits, safe as an identifier.
std::string random_name() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  static const char kAlphabet[] = "abcdefghijkmnopqrstuvwxyz23456789";
  std::string name = "zv_t_";
  for (int i = 0; i < 12; ++i) name += kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
  return name;
}

}  // namespace

std::string with_database(const std::string& uri, const std::string& name) {
  const auto scheme = uri.find("://");
  if (scheme == std::string::npos) throw std::runtime_error("the server location is not a URI");
  const auto query = uri.find('?', scheme + 3);
  const std::string head = uri.substr(0, query);
  const std::string tail = query == std::string::npos ? std::string() : uri.substr(query);
  // The path starts after the authority, whose user part may hold a '/'.
  const auto at = head.rfind('@');
  const auto host = at == std::string::npos || at < scheme + 3 ? scheme + 3 : at + 1;
  const auto slash = head.find('/', host);
  return (slash == std::string::npos ? head : head.substr(0, slash)) + "/" + name + tail;
}

ScratchDatabase::ScratchDatabase(const std::string& server_uri)
    : server_uri_(server_uri), name_(random_name()) {
  run_admin(server_uri_, "CREATE DATABASE " + name_);
  location_ = with_database(server_uri_, name_);
}

ScratchDatabase::~ScratchDatabase() {
  try {
    run_admin(server_uri_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  } catch (const std::exception& e) {
    ADD_FAILURE() << "dropping the test database: " << e.what();
  }
}

}  // namespace zurav::testing
