// The built libzurav.so exports its own names and nothing of its insides.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "util/strings.h"

namespace {

using zurav::util::starts_with;

// A demangled exported name the library may have.
bool allowed(std::string name) {
  // "typeinfo for CDBCException" is cut to "CDBCException" here, so compiler-made symbols are
  // judged by the class they belong to.
  for (const char* kind : {"typeinfo name for ", "typeinfo for ", "vtable for "}) {
    if (starts_with(name, kind)) name = name.substr(std::string(kind).size());
  }
  static const char* const kPrefixes[] = {
      "DB_", "DBC_",                       // the library's functions
      "CDBCException::", "CDBCException",  // the exception record
      "DBSearchParam::", "DBSearchParams::",  // the search conditions
      "zurav_debug_log_line(",             // the debug log of the host dialog
      "GetDBAllLayMachines(",              // the machines of layouts
      "IDispatch::", "IDispatch", "CDispatchException::", "CDispatchException",
      "Sys", "Variant", "SafeArray",       // the automation contract
      "zurav::automation::",
  };
  // The first prefix that matches decides, so order matters: "CDBCException::" stands before
  // "CDBCException", which lets "CDBCException::~CDBCException()" pass before the bare-name rule
  // below could reject it.
  for (const char* prefix : kPrefixes) {
    if (name == prefix || starts_with(name, prefix)) {
      // "Sys", "Variant" and "SafeArray" name functions only.
      if (std::string(prefix) == "Sys" || std::string(prefix) == "Variant" ||
          std::string(prefix) == "SafeArray") {
        return name.find('(') != std::string::npos && name.find("::") == std::string::npos;
      }
      // A bare class name is what remains of a typeinfo or vtable symbol. Demanding equality keeps
      // a longer name such as "CDBCExceptionHelper" from passing on its prefix.
      if (std::string(prefix) == "CDBCException" || std::string(prefix) == "IDispatch" ||
          std::string(prefix) == "CDispatchException") {
        return name == prefix;
      }
      return true;
    }
  }
  return false;
}

TEST(Exports, TheSharedLibraryExportsOnlyItsInterface) {
  const char* dir = std::getenv("ZURAV_TEST_BINARY_DIR");
  if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "run by ctest, which names the build folder";
  const std::string library = std::string(dir) + "/libzurav.so";
  struct stat st {};
  ASSERT_EQ(stat(library.c_str(), &st), 0) << library << " is not built";

  // -D reads the dynamic symbol table, --defined-only drops the names the library merely imports,
  // and -C demangles, which the prefixes in allowed() depend on.
  const std::string command = "nm -D --defined-only -C '" + library + "'";
  // pclose is the deleter, so the pipe is closed on every way out. A null pipe is not passed to
  // it.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> names;
  char buffer[4096];
  std::string unexpected;
  while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // "<address> <type> <name>"
    std::istringstream in(line);
    std::string address;
    std::string type;
    in >> address >> type;
    std::string name;
    // The rest of the line is taken whole because demangled names contain spaces, as in
    // "DB_GetError(char*, long*)". The separating space is still in front and is removed next.
    std::getline(in, name);
    if (!name.empty() && name[0] == ' ') name.erase(0, 1);
    names.push_back(name);
    // Offenders are collected instead of failing at once, so one run lists them all.
    if (!allowed(name)) unexpected += "  " + type + " " + name + "\n";
  }
  EXPECT_TRUE(unexpected.empty()) << "exported but not part of the interface:\n" << unexpected;
  // The interface itself is there.
  for (const char* wanted : {"DB_LoadDataBaseDll(bool)", "DB_GetError(char*, long*)",
                             "DBC_StartTransaction()", "CDBCException::~CDBCException()",
                             "DB_SetCache(dbCache, dbEntityCache)",
                             "DB_SetXMLDb(dbXMLdb, dbXMLEntities, char const*&)",
                             "zurav::automation::create_object(char const*, IDispatch**)",
                             "DBSearchParams::CreateSearchFilterSafeArray()",
                             "DB_CompareMachineEnt(MachineDBEnt*, MachineDBEnt*)"}) {
    // An empty listing from nm would pass the check above. These exact matches make it fail, and
    // they depend on the demangler's spelling of the parameter types.
    bool found = false;
    for (const std::string& n : names) found = found || n == wanted;
    EXPECT_TRUE(found) << wanted << " is not exported";
  }
}

}  // namespace
