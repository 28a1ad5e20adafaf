/*
 * Loads the library the way a host program does, asks it for the database id, the connection state
 * and a login object, and prints each answer as it comes. The answers are also gathered in a
 * SiteCheck, from which the caller decides whether the site is usable. A failed step does not stop
 * the later ones, so one run shows as much as it can.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "settings/location.h"
#include "settings/settings.h"
#include "zurav/zurav.h"

namespace zurav::cli {
namespace {

void print_debug_log() {
  std::printf("debug log:\n");
  for (int i = 0;; ++i) {
    // Asked without a buffer, the call gives the length of the line; a negative answer means there
    // are no more lines.
    const int length = zurav_debug_log_line(i, nullptr, 0);
    if (length < 0) break;
    // One byte more than the length, for the closing NUL.
    std::vector<char> line(static_cast<std::size_t>(length) + 1);
    zurav_debug_log_line(i, line.data(), static_cast<int>(line.size()));
    // A line is "<time>\n <message>": both halves are indented.
    std::string text(line.data());
    // The replacement is three characters long, so the search resumes at + 3, behind it: "a\nb"
    // becomes "a\n  b" and goes on at the b. Resuming at the same place would find the same
    // newline forever.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 3)) {
      text.replace(at, 1, "\n  ");
    }
    std::printf("  %s\n", text.c_str());
  }
}

}  // namespace

std::string printable_location(const std::string& location) {
  return settings::redact_location(location);
}

SiteCheck check_site() {
  SiteCheck check;
  settings::Settings values;
  std::string error;
  // Read here only for the report and the login hint below; a failure is printed and the library
  // is still tried.
  if (settings::load(&values, &error)) {
    std::printf("settings file: %s%s\n", values.path.c_str(), values.found ? "" : " (missing)");
    std::printf("database: %s\n", printable_location(settings::database_location(values)).c_str());
  } else {
    std::printf("settings file: %s\n", error.c_str());
  }

  DB_LoadDataBaseDll(true);
  check.id_status = DB_GetDatabaseID(&check.database_id);
  std::printf("database id: %d (status %d)\n", check.database_id, check.id_status);
  check.verify_status = DB_VerifyConnection();
  std::printf("connection check: %d\n", check.verify_status);
  if (check.id_status != 0 || check.verify_status != 0) {
    char text[DB_ERROR_TEXT_CAPACITY];
    long code = 0;
    DB_GetError(text, &code);
    if (text[0] != '\0') std::printf("  the control says: %s (code %ld)\n", text, code);
  }
  if (IDispatch* login = DBC_CreateLoginObject()) {
    check.login_ok = true;
    // The handle only proves that the login works, so it is given back at once, before the library
    // is unloaded.
    DBC_FreeLoginObject(login);
    std::printf("login check: accepted\n");
  } else {
    std::printf("login check: refused\n");
    std::string name;
    std::string key;
    std::string why;
    // Tells a settings file without usable credentials from a site that refuses them.
    if (!settings::credentials(values, &name, &key, &why)) {
      std::printf("  %s\n", why.c_str());
    } else {
      std::printf("  the site does not accept the credentials of the settings file\n");
    }
  }
  // Printed before the unload, while the library is still loaded and its log covers the checks
  // above.
  print_debug_log();
  DB_UnLoadDataBaseDll(true);
  return check;
}

}  // namespace zurav::cli
