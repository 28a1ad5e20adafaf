// Turning libpq failures into StoreError: the kind from the SQLSTATE (or the
// state of the connection), the message from the server's primary message,
// always naming the server by its redacted location and never carrying a
// password that the location holds.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store.h"

namespace zurav::store::pg {

// A PGresult owned by the caller, cleared when it goes out of scope.
struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// The value of a hexadecimal digit (either letter case), -1 for another
// character: for the percent escapes of a URI and the hex format of bytea.
int hex_digit(char c);

// The kind of failure a five-character SQLSTATE stands for.
ErrorKind kind_for_sqlstate(std::string_view sqlstate);

// The passwords a connection URI carries (after "user:" in the authority and
// in a `password=` query parameter), each as written and percent-decoded;
// for a key/value connection string, the value of its `password` keyword.
std::vector<std::string> uri_secrets(std::string_view uri);

// `text` with every occurrence of every secret replaced by "***".
std::string scrub(std::string text, const std::vector<std::string>& secrets);

// SQL text shortened to one line of at most about 160 characters, for
// messages that say which statement failed.
std::string sql_excerpt(std::string_view sql);

// What an error message needs to know about the server it came from.
struct ServerName {
  std::string location;              // redacted, safe to show
  std::vector<std::string> secrets;  // removed from anything shown
};

// The error for a command that failed on `conn`. `result` is the failed
// result (may be null when libpq produced none). `context` says what was
// being done ("running SELECT ..."); `statement_timeout_ms` is quoted in
// the message of a timeout.
StoreError command_error(PGconn* conn, const PGresult* result, const ServerName& server,
                         std::string_view context, int statement_timeout_ms);

// The error for a connection attempt that failed (always CannotOpen).
StoreError connect_error(PGconn* conn, const ServerName& server);

// A message of our own (no server text), naming the server.
StoreError store_error(ErrorKind kind, const ServerName& server, std::string_view message);

}  // namespace zurav::store::pg
