// zurav schema: prints the tables of the site and their columns with their
// types, read from the live store by the database control; with --class,
// the table a new family's first migration would create for a class.
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"

namespace zurav::cli {
namespace {

// Asks the database control for a text description of the schema and prints it unchanged.
// run_schema parses the arguments, finds the control's entry point through load_control and dlsym,
// and receives the text through a callback. The same text carries the reason when the call fails.
constexpr const char* kHelp =
    "usage: zurav schema [--class NAME]\n"
    "\n"
    "Reads the store the settings file names, as it is (nothing is migrated or\n"
    "written), and prints its schema version and each table with its columns\n"
    "and their types, as the store names them. Exit status 0 when the schema was\n"
    "read, 1 otherwise.\n"
    "\n"
    "  --class NAME  print instead the table that a first migration would create\n"
    "                for the control's class NAME (e.g. IBoard): its data for\n"
    "                schema_migrations.cpp and its SQL on SQLite and PostgreSQL\n"
    "  --help        show this text\n";

}  // namespace

int run_schema(const std::vector<std::string>& args) {
  std::string class_name;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (args[i] == "--class" && i + 1 < args.size()) {
      class_name = args[++i];
    } else if (args[i].rfind("--class=", 0) == 0) {
      // The prefix "--class=" is 8 characters long, so "--class=IBoard" leaves "IBoard".
      class_name = args[i].substr(8);
    } else {
      std::fprintf(stderr, "zurav schema: unexpected argument '%s'\n\n%s", args[i].c_str(), kHelp);
      return 2;
    }
  }
  std::string error;
  void* control = load_control(&error);
  using Schema = int (*)(const char*, void (*)(const char*, void*), void*);
  Schema schema =
      control == nullptr ? nullptr : reinterpret_cast<Schema>(dlsym(control, "zurav_control_schema"));
  if (schema == nullptr) {
    // An error already set is load_control's reason and is kept. An empty one means the control
    // loaded but does not export the function.
    if (error.empty()) error = "the database control " + control_library_path() + " cannot list a schema";
    std::fprintf(stderr, "zurav schema: %s\n", error.c_str());
    return 1;
  }
  std::string text;
  // The lambda captures nothing, so it converts to the plain function pointer the control takes,
  // and &text travels through the void pointer instead. It assigns rather than appends, so a
  // second call would replace the first text.
  const int answer = schema(
      class_name.c_str(), [](const char* t, void* into) { *static_cast<std::string*>(into) = t; },
      &text);
  if (answer != 0) {
    // On failure text holds the control's message, so it goes to stderr and stdout stays empty.
    std::fprintf(stderr, "zurav schema: %s\n", text.c_str());
    return 1;
  }
  std::fputs(text.c_str(), stdout);
  return 0;
}

}  // namespace zurav::cli
