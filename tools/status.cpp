// zurav status: loads the library as a host does and reports the site.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"

namespace zurav::cli {
namespace {

constexpr const char* kHelp =
    "usage: zurav status\n"
    "\n"
    "Loads the library as a host does, connects to the site of the settings file and\n"
    "prints the database id, the connection check, the login check and the library's\n"
    "debug log. Ends with `connected to site <id>` and exit status 0 when the site is\n"
    "usable, exit status 1 otherwise.\n"
    "\n"
    "  --help   show this text\n";

}  // namespace

// Returns 0 for help or a connected site, 1 when the check does not connect, and 2 for a usage
// error, so a script can tell a bad call from an unusable site.
int run_status(const std::vector<std::string>& args) {
  // Each path in the body returns, so only the first argument decides: `--help x` prints the help,
  // `x --help` is an error.
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    std::fprintf(stderr, "zurav status: unexpected argument '%s'\n\n%s", arg.c_str(), kHelp);
    return 2;
  }
  const SiteCheck check = check_site();
  if (!check.connected()) {
    std::printf("not connected\n");
    return 1;
  }
  std::printf("connected to site %d\n", check.database_id);
  return 0;
}

}  // namespace zurav::cli
