#include "pg_errors.h"

#include <algorithm>
#include <cctype>

#include "sql_message.h"
#include "util/strings.h"

namespace zurav::store::pg {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

namespace {

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = hex_digit(text[i + 1]);
      int low = hex_digit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

void add_secret(std::vector<std::string>& secrets, std::string_view raw) {
  if (raw.empty()) return;
  secrets.emplace_back(raw);
  std::string decoded = percent_decode(raw);
  if (decoded != raw && !decoded.empty()) secrets.push_back(std::move(decoded));
}

// libpq messages run over several lines (and end with one); a StoreError
// message is one line.
std::string one_line(std::string_view text) {
  std::string out;
  bool space = false;
  bool line_break = false;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
      space = !out.empty();
      line_break = line_break || c == '\n';
      continue;
    }
    if (space) {
      // Where libpq broke a line between two sentences, keep them apart.
      if (line_break && std::string_view(".:;,?!").find(out.back()) == std::string_view::npos)
        out.push_back(';');
      out.push_back(' ');
    }
    space = false;
    line_break = false;
    out.push_back(c);
  }
  return out;
}

std::string lead_for(ErrorKind kind, int statement_timeout_ms) {
  switch (kind) {
    case ErrorKind::Busy:
      return "the row was busy: another seat is changing it";
    case ErrorKind::Timeout:
      return "the statement took longer than the configured bound of " +
             std::to_string(statement_timeout_ms) + " ms";
    case ErrorKind::Constraint:
      return "the server refused the value or change";
    case ErrorKind::ConnectionLost:
      return "the connection to the server was lost";
    case ErrorKind::CannotOpen:
      return "cannot connect to the server";
    case ErrorKind::Io:
      return "the server could not read or write its storage";
    default:
      return "the statement failed";
  }
}

StoreError make(ErrorKind kind, const ServerName& server, std::string_view lead,
                std::string_view context, std::string_view detail) {
  std::string message(lead);
  message += " (server ";
  message += server.location;
  if (!context.empty()) {
    message += ", ";
    message += context;
  }
  message += ")";
  if (!detail.empty()) {
    message += ": ";
    message += detail;
  }
  return StoreError(kind, scrub(std::move(message), server.secrets));
}

}  // namespace

ErrorKind kind_for_sqlstate(std::string_view code) {
  if (code == "40001" || code == "40P01" || code == "55P03") return ErrorKind::Busy;
  if (code == "57014") return ErrorKind::Timeout;
  // Operator intervention that ends the session: shutdown, crash, the
  // database dropped.
  if (code == "57P01" || code == "57P02" || code == "57P03" || code == "57P04")
    return ErrorKind::ConnectionLost;
  if (util::starts_with(code, "23")) return ErrorKind::Constraint;
  // Data exceptions: a value the column cannot hold (out of range, not
  // valid UTF-8, not a number). The server refused the data, as a check
  // constraint would.
  if (util::starts_with(code, "22")) return ErrorKind::Constraint;
  // A value too large for the server's limits (an index entry, a row).
  if (code == "54000") return ErrorKind::Constraint;
  if (util::starts_with(code, "08")) return ErrorKind::ConnectionLost;
  if (util::starts_with(code, "28") || code == "3D000") return ErrorKind::CannotOpen;
  // Insufficient resources (disk full, out of memory), system errors and
  // corruption reported by the server.
  if (util::starts_with(code, "53") || util::starts_with(code, "58") || code == "XX001" || code == "XX002")
    return ErrorKind::Io;
  // A write refused by a read-only session or server (a standby): the store
  // cannot be written, as a read-only file cannot.
  if (code == "25006") return ErrorKind::Io;
  return ErrorKind::Misuse;
}

namespace {

// The passwords of a key/value connection string: the value of each
// `password` keyword, as written and with its quotes and escapes removed.
std::vector<std::string> key_value_secrets(std::string_view text) {
  std::vector<std::string> secrets;
  constexpr std::string_view blanks = " \t\r\n\f\v";
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && blanks.find(text[at]) != std::string_view::npos) ++at;
    const std::size_t key_start = at;
    while (at < text.size() && text[at] != '=' && blanks.find(text[at]) == std::string_view::npos)
      ++at;
    std::string key(text.substr(key_start, at - key_start));
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (at < text.size() && blanks.find(text[at]) != std::string_view::npos) ++at;
    if (at >= text.size() || text[at] != '=') continue;
    ++at;
    while (at < text.size() && blanks.find(text[at]) != std::string_view::npos) ++at;
    const std::size_t value_start = at;
    std::string value;
    if (at < text.size() && text[at] == '\'') {
      ++at;
      while (at < text.size() && text[at] != '\'') {
        if (text[at] == '\\' && at + 1 < text.size()) ++at;
        value.push_back(text[at++]);
      }
      if (at < text.size()) ++at;
    } else {
      while (at < text.size() && blanks.find(text[at]) == std::string_view::npos) {
        value.push_back(text[at++]);
      }
    }
    if (key == "password") {
      add_secret(secrets, text.substr(value_start, at - value_start));
      add_secret(secrets, value);
    }
  }
  return secrets;
}

}  // namespace

std::vector<std::string> uri_secrets(std::string_view uri) {
  std::vector<std::string> secrets;
  std::size_t scheme = uri.find("://");
  if (scheme == std::string_view::npos) return key_value_secrets(uri);
  std::string_view rest = uri.substr(scheme + 3);
  // As libpq reads it: credentials end at the first '@' seen before any '/'.
  std::size_t end = rest.find_first_of("@/");
  if (end != std::string_view::npos && rest[end] == '@') {
    std::string_view userinfo = rest.substr(0, end);
    std::size_t colon = userinfo.find(':');
    if (colon != std::string_view::npos) add_secret(secrets, userinfo.substr(colon + 1));
  }
  // A password with an unescaped '@' reads differently to libpq (which takes
  // the rest as part of the host name, and may quote it) and to redact()
  // (which masks up to the last '@'): hide every piece of it.
  std::size_t query_start = uri.find('?');
  std::string_view authority = uri.substr(scheme + 3, query_start == std::string_view::npos
                                                          ? std::string_view::npos
                                                          : query_start - scheme - 3);
  std::size_t last_at = authority.rfind('@');
  std::size_t colon = authority.find(':');
  if (last_at != std::string_view::npos && colon != std::string_view::npos && colon < last_at) {
    std::string_view span = authority.substr(colon + 1, last_at - colon - 1);
    if (span.find('@') != std::string_view::npos) {
      add_secret(secrets, span);
      while (!span.empty()) {
        std::size_t at = span.find('@');
        add_secret(secrets, span.substr(0, at));
        if (at == std::string_view::npos) break;
        span.remove_prefix(at + 1);
      }
    }
  }
  std::size_t query = query_start;
  if (query != std::string_view::npos) {
    std::string_view params = uri.substr(query + 1);
    while (!params.empty()) {
      std::size_t amp = params.find('&');
      std::string_view param = params.substr(0, amp);
      std::size_t eq = param.find('=');
      if (eq != std::string_view::npos && percent_decode(param.substr(0, eq)) == "password")
        add_secret(secrets, param.substr(eq + 1));
      if (amp == std::string_view::npos) break;
      params.remove_prefix(amp + 1);
    }
  }
  return secrets;
}

std::string scrub(std::string text, const std::vector<std::string>& secrets) {
  // Longest first, so that a secret containing another is hidden whole.
  std::vector<std::string> ordered(secrets);
  std::sort(ordered.begin(), ordered.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& secret : ordered) {
    if (secret.empty()) continue;
    std::size_t at = 0;
    while ((at = text.find(secret, at)) != std::string::npos) {
      text.replace(at, secret.size(), "***");
      at += 3;
    }
  }
  return text;
}

std::string sql_excerpt(std::string_view sql) { return sql_for_message(one_line(sql)); }

StoreError command_error(PGconn* conn, const PGresult* result, const ServerName& server,
                         std::string_view context, int statement_timeout_ms) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  std::string detail;
  if (primary && *primary) {
    detail = primary;
  } else if (result && *PQresultErrorMessage(result)) {
    detail = one_line(PQresultErrorMessage(result));
  } else if (conn) {
    detail = one_line(PQerrorMessage(conn));
  }
  if (detail.empty()) detail = "no message from the server";

  ErrorKind kind;
  std::string code = state ? state : "";
  if (!conn || PQstatus(conn) == CONNECTION_BAD) {
    kind = ErrorKind::ConnectionLost;
  } else if (code.empty()) {
    // libpq's own failures (out of memory, a result it could not read)
    // leave the session in an unknown state.
    kind = ErrorKind::Misuse;
  } else if (code == "08P01") {
    // A protocol violation on a working connection is a programming error
    // (a parameter count the statement does not have), not a lost server.
    kind = ErrorKind::Misuse;
  } else {
    kind = kind_for_sqlstate(code);
  }
  if (!code.empty() && kind == ErrorKind::Misuse) detail += " (SQLSTATE " + code + ")";
  return make(kind, server, lead_for(kind, statement_timeout_ms), context, detail);
}

StoreError connect_error(PGconn* conn, const ServerName& server) {
  std::string detail = conn ? one_line(PQerrorMessage(conn)) : "out of memory";
  if (detail.empty()) detail = "no message from libpq";
  return make(ErrorKind::CannotOpen, server, lead_for(ErrorKind::CannotOpen, 0), "", detail);
}

StoreError store_error(ErrorKind kind, const ServerName& server, std::string_view message) {
  return make(kind, server, message, "", "");
}

}  // namespace zurav::store::pg
