// Store locations: which store a location names, the form it is opened in,
// and the one redaction every message, log line and printout uses.
//
// A location is a PostgreSQL one when, after surrounding blanks are trimmed,
// it starts with the scheme "postgresql://" or "postgres://" (in any letter
// case) or it is a key/value connection string ("host=db password=...").
// Anything else is a SQLite file path, optionally written "sqlite:<path>".
#pragma once

#include <string>
#include <string_view>

namespace zurav::settings {

// The location without surrounding blanks (spaces, tabs, line ends).
std::string trim_location(std::string_view location);

bool is_postgresql_location(std::string_view location);

// The location as the store opens it: trimmed, a URI scheme in lower case,
// the "sqlite:" prefix removed from a file path.
std::string normalize_location(std::string_view location);

// The location with every password replaced by "***": the password of a
// URI's user information (up to the last '@' before the query, so that a
// password holding '@' or '/' is masked whole), every `password=` query
// parameter, and the password of a key/value connection string, quoted or
// not. File paths are returned as they are.
std::string redact_location(std::string_view location);

}  // namespace zurav::settings
