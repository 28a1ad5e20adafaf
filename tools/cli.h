// The zurav command-line program: one function per command, and the site
// check both commands end with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zurav::cli {

// Each command takes the arguments after its name and answers the exit code.
int run_init(const std::vector<std::string>& args);
int run_status(const std::vector<std::string>& args);
int run_units(const std::vector<std::string>& args);
int run_schema(const std::vector<std::string>& args);

// What loading the library found.
struct SiteCheck {
  int id_status = 0;       // DB_GetDatabaseID
  int32_t database_id = 0;
  int verify_status = 0;   // DB_VerifyConnection
  bool login_ok = false;   // DBC_CreateLoginObject gave a handle
  bool connected() const {
    return id_status == 0 && database_id != 0 && verify_status == 0 && login_ok;
  }
};

// Loads the library as a host does (opening the connections), prints the
// database id, the connection check, the login check and the debug log, and
// unloads it. Never prints a credential.
SiteCheck check_site();

// A store location fit to print: every password replaced by "***"
// (settings::redact_location).
std::string printable_location(const std::string& location);

// The path of the database control beside the library, as the library
// finds it ($ZURAV_CONTROL_LIBRARY overrides it).
std::string control_library_path();
// Loads the database control (kept loaded); null with the reason in *error.
void* load_control(std::string* error);

// Creates the site of the settings file through the database control (the
// one way a site comes to be: an open never creates one). False with the
// control's message in *error.
bool create_site(std::string* error);

}  // namespace zurav::cli
