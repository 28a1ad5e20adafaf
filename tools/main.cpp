// zurav: creates a site (init) and reports whether the library reaches it
// (status), lists its unit types (units), loading libzurav.so as a host does,
// and prints its tables (schema).
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli.h"
#include "zurav/zurav.h"

namespace {

// Picks the command named by the first argument, passes it the remaining arguments and returns its
// answer as the process exit code. Exceptions that escape a command end here as one line on stderr
// and exit code 1, while a missing or unknown command gives 2.
constexpr const char* kUsage =
    "usage: zurav <command> [options]\n"
    "\n"
    "commands:\n"
    "  init     write the settings file with fresh library credentials and create the database\n"
    "  status   load the library, connect to the site and report what it found\n"
    "  units    list the unit types of the site\n"
    "  schema   list the tables of the site and their columns with their types\n"
    "\n"
    "Run `zurav <command> --help` for the options of a command.\n"
    "The settings file is $ZURAV_CONFIG, else $XDG_CONFIG_HOME/zurav/zurav.conf;\n"
    "$ZURAV_DATABASE overrides the database it names.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    // Usage goes to stderr when it reports a mistake and to stdout when asked for, so requested
    // help can be piped.
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = args.front();
  // Commands expect only what follows their name: "zurav init --force" hands run_init just
  // "--force".
  args.erase(args.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  try {
    if (command == "init") return zurav::cli::run_init(args);
    if (command == "status") return zurav::cli::run_status(args);
    if (command == "units") return zurav::cli::run_units(args);
    if (command == "schema") return zurav::cli::run_schema(args);
  } catch (const CDBCException& e) {
    // Separate from the handler below because this exception carries an entity, status and context
    // worth printing.
    std::fprintf(stderr, "zurav: %s failed with status %d: %s %s\n", e.entity, e.status, e.context,
                 e.message);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zurav: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "zurav: unknown command '%s'\n\n%s", command.c_str(), kUsage);
  return 2;
}
