// zurav units: lists the unit types of the site (the units numeric user
// fields are measured in), read by the library's DB_GetAllUnitTypes.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "zurav/zurav.h"

namespace zurav::cli {
namespace {

constexpr const char* kHelp =
    "usage: zurav units\n"
    "\n"
    "Connects to the site of the settings file and lists its unit types: id, name,\n"
    "factor (the metric value of one imperial unit), fuzz, and the metric and\n"
    "imperial symbols. Exit status 0 when the list was read, 1 otherwise.\n"
    "\n"
    "  --help   show this text\n";

// Prints the unit types; false when they could not be read.
bool list_units() {
  std::vector<UnitTypeDBEnt*> units;
  try {
    DB_GetAllUnitTypes(units);
  } catch (const CDBCException& e) {
    std::printf("the unit types could not be read (%s, status %d, %s): %s\n", e.entity, e.status,
                e.context, e.message);
    return false;
  }
  if (units.empty()) {
    std::printf("the site has no unit types\n");
    return true;
  }
  std::printf("%-4s %-20s %-14s %-10s %-8s %s\n", "id", "name", "factor", "fuzz", "metric",
              "imperial");
  for (const UnitTypeDBEnt* u : units) {
    std::printf("%-4d %-20s %-14g %-10g %-8s %s\n", u->id, u->name,
                static_cast<double>(u->factor), static_cast<double>(u->fuzz), u->metricCode,
                u->imperialCode);
  }
  DB_FreeUnitTypeEntList(units);
  return true;
}

}  // namespace

int run_units(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    std::fprintf(stderr, "zurav units: unexpected argument '%s'\n\n%s", arg.c_str(), kHelp);
    return 2;
  }
  DB_LoadDataBaseDll(true);
  const bool read = list_units();
  DB_UnLoadDataBaseDll(true);
  return read ? 0 : 1;
}

}  // namespace zurav::cli
