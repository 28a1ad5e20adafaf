// zurav init: a settings file with fresh library credentials, then the
// site, created through the database control's explicit creation.
#include <dlfcn.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cli.h"
#include "settings/location.h"
#include "settings/settings.h"
#include "zurav/zurav.h"

namespace zurav::cli {
namespace {

// Settles one store location from the command line, ZURAV_DATABASE and any existing settings file,
// pairs it with two newly drawn credentials, and makes the site from them. run_init checks
// arguments and input before it changes the disk, then keeps the old settings, makes folders,
// writes the new file, and only then calls create_site and check_site. That order matters because
// create_site hands the control no location: the settings file is how the choice reaches it. The
// control is reached with dlopen and dlsym through load_control and control_library_path, which
// the schema command uses too.
constexpr const char* kHelp =
    "usage: zurav init [--database LOCATION | --database -] [--force]\n"
    "\n"
    "Writes the settings file ($ZURAV_CONFIG, else $XDG_CONFIG_HOME/zurav/zurav.conf)\n"
    "with freshly generated library credentials, readable by its owner only, and\n"
    "creates the site: the database file (readable by its owner only) or the schema\n"
    "in the PostgreSQL database, and the site row. Nothing else creates a site.\n"
    "\n"
    "  --database LOCATION  a SQLite file path, a postgresql:// URI or a key/value\n"
    "                       connection string ($ZURAV_DATABASE, when set, is used\n"
    "                       instead; default: $XDG_DATA_HOME/zurav/site.db). A\n"
    "                       location with a password is refused here, as every\n"
    "                       local user can read the command line: pass it in\n"
    "                       $ZURAV_DATABASE or on standard input\n"
    "  --database -         read the location from the first line of standard input\n"
    "  --force              replace an existing settings file (kept as <file>.old); a\n"
    "                       database made with the old credentials does not accept\n"
    "                       the new ones\n"
    "  --help               show this text\n";

// Sets both how many characters random_credential draws and how many bytes run_init wipes
// afterwards, so the two stay in step.
constexpr std::size_t kCredentialLength = 7;

// Needs sodium_init to have succeeded first, which run_init sees to before it draws the name and
// the key.
std::string random_credential() {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  for (std::size_t i = 0; i < kCredentialLength; ++i) {
    // sizeof counts the terminating NUL, so the bound is 63 - 1 = 62 and the index runs from 0 to
    // 61. randombytes_uniform gives each character the same chance, which a plain remainder would
    // not.
    out += kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
  }
  return out;
}


// A replaced settings file is kept as <path>.old (owner only), so that a site
// made with its credentials stays reachable.
bool keep_previous(const std::string& path, std::string* error) {
  const std::string kept = path + ".old";
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The iterators read the stream buffer directly and leave the stream flags alone, so a file that
  // opened still passes here, even an empty one. A failed open sets failbit without eofbit and
  // takes this branch.
  if (!in.good() && !in.eof()) {
    *error = "cannot read the settings file " + path;
    return false;
  }
  // O_TRUNC replaces an earlier .old file, so one previous generation is kept, not a chain of
  // them.
  const int fd = open(kept.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = "cannot keep the previous settings in " + kept + ": " + std::strerror(errno);
    return false;
  }
  // The mode given to open applies only when the file is created. An existing .old file keeps its
  // own mode, so it is set here, before the credentials are written into it.
  fchmod(fd, 0600);
  // A short write counts as failure, so run_init stops before the original settings are replaced.
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  if (!ok) {
    *error = "cannot keep the previous settings in " + kept;
    return false;
  }
  std::printf("kept the previous settings in %s\n", kept.c_str());
  return true;
}

// The first line of standard input, without its line end and blanks.
bool read_location(std::string* location) {
  std::string line;
  // An int, so that EOF stays distinct from a 0xFF byte in the input.
  int c;
  while ((c = std::getchar()) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  *location = settings::trim_location(line);
  // The line may hold a password, so this buffer is overwritten once the trimmed location is
  // taken. sodium_memzero is used because a compiler may drop a plain memset of a string about to
  // be destroyed.
  if (!line.empty()) sodium_memzero(&line[0], line.size());
  return !location->empty();
}

}  // namespace

// The database control beside the library, as the library finds it.
std::string control_library_path() {
  // An empty variable counts as unset.
  if (const char* configured = std::getenv("ZURAV_CONTROL_LIBRARY");
      configured != nullptr && *configured != '\0') {
    return configured;
  }
  Dl_info info{};
  // Asks the loader which loaded file holds the address of a library function; the control is
  // expected in the same folder.
  if (dladdr(reinterpret_cast<void*>(&DB_LoadDataBaseDll), &info) == 0 ||
      info.dli_fname == nullptr) {
    return "libzurav-control.so";
  }
  std::string path(info.dli_fname);
  const auto slash = path.rfind('/');
  // Keeps everything up to and including the last slash: "/opt/lib/libzurav.so" gives
  // "/opt/lib/libzurav-control.so". Without a slash the bare name remains, and dlopen then looks
  // in its usual search path.
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
         "libzurav-control.so";
}


// The database control beside the library, kept loaded: the library,
// loading the control by the same path, shares it.
void* load_control(std::string* error) {
  const std::string path = control_library_path();
  // RTLD_NOW makes unresolved functions fail here rather than at a later call. RTLD_LOCAL keeps
  // the control's symbols out of the global scope, so callers look them up through the returned
  // handle.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) *error = std::string("cannot load the database control: ") + dlerror();
  return handle;
}

bool create_site(std::string* error) {
  void* handle = load_control(error);
  if (handle == nullptr) return false;
  using Create = int (*)(char*, int);
  // dlsym knows no types, so the Create alias must match the signature the control exports.
  auto create = reinterpret_cast<Create>(dlsym(handle, "zurav_control_create_site"));
  if (create == nullptr) {
    *error = "the database control " + control_library_path() + " cannot create a site";
    return false;
  }
  // Starts empty, so a failure that leaves no message yields an empty error rather than stray
  // bytes.
  char text[1024] = "";
  if (create(text, sizeof text) != 0) {
    *error = text;
    return false;
  }
  return true;
}

// Answers 2 for unusable arguments or input, 1 when a later step fails, and 0 after --help or once
// check_site reports a connected site.
int run_init(const std::vector<std::string>& args) {
  std::string database_option;
  bool database_given = false;
  bool force = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (args[i] == "--force") {
      force = true;
    } else if (args[i] == "--database" && i + 1 < args.size()) {
      database_option = args[++i];
      database_given = true;
    } else if (args[i].rfind("--database=", 0) == 0) {
      // The prefix "--database=" is 11 characters long. Since "-" is compared only after parsing,
      // "--database=-" reads standard input too.
      database_option = args[i].substr(11);
      database_given = true;
    } else {
      // Also reached by a final "--database" with no value after it.
      std::fprintf(stderr, "zurav init: unexpected argument '%s'\n\n%s", args[i].c_str(), kHelp);
      return 2;
    }
  }
  // sodium_init returns 1 when it has already run, so only a negative result is a failure.
  if (sodium_init() < 0) {
    std::fprintf(stderr, "zurav init: the random number source cannot be initialised\n");
    return 1;
  }
  const char* env_database = std::getenv("ZURAV_DATABASE");
  const bool from_environment = env_database != nullptr && *env_database != '\0';
  if (database_given && database_option == "-") {
    if (!read_location(&database_option)) {
      std::fprintf(stderr, "zurav init: standard input names no database location\n");
      return 2;
    }
  } else if (database_given &&
             settings::redact_location(database_option) != database_option) {
    // A location that redaction alters is taken to carry a password, and the message shows just
    // the redacted form.
    std::fprintf(stderr,
                 "zurav init: the --database location carries a password, which every local "
                 "user can read in the process list; pass it in ZURAV_DATABASE or on standard "
                 "input with --database - (given: %s)\n",
                 settings::redact_location(database_option).c_str());
    return 2;
  }

  const std::string path = settings::config_path();
  struct stat st {};
  const bool exists = stat(path.c_str(), &st) == 0;
  if (exists && !force) {
    std::fprintf(stderr,
                 "zurav init: the settings file %s already exists; run `zurav status` to check "
                 "it, or `zurav init --force` to replace it with new credentials\n",
                 path.c_str());
    return 1;
  }

  // A replaced file keeps its other settings (code page, timeouts) and, unless
  // told otherwise, its database.
  std::map<std::string, std::string> values;
  if (exists) {
    settings::Settings old;
    std::string ignored;
    // With --force, a settings file that does not load is no obstacle: values stays empty and the
    // new file starts without the old entries.
    if (settings::load(path, &old, &ignored)) values = old.values;
  }

  // The first non-empty source wins: ZURAV_DATABASE, the option or standard input, the replaced
  // file's database, then the default path. An empty "--database=" therefore acts as if it were
  // not given.
  std::string database;
  if (from_environment) {
    database = env_database;
    if (!database_option.empty() && database_option != database) {
      std::printf("note: ZURAV_DATABASE is set and is used instead of --database\n");
    }
  } else if (!database_option.empty()) {
    database = database_option;
  } else if (auto kept = values.find(settings::kDatabase);
             kept != values.end() && !kept->second.empty()) {
    database = kept->second;
  } else {
    database = settings::default_database_path();
  }

  values[settings::kDatabase] = database;
  values[settings::kLoginName] = random_credential();
  values[settings::kLoginKey] = random_credential();

  std::string error;
  // Must come before settings::write, which replaces the file holding the only credentials an
  // existing site accepts.
  if (exists && !keep_previous(path, &error)) {
    std::fprintf(stderr, "zurav init: %s\n", error.c_str());
    return 1;
  }
  // A PostgreSQL location names no local file, so folders are made only for the SQLite case.
  if (!settings::is_postgresql_location(database) &&
      !settings::make_parent_folders(settings::normalize_location(database), &error)) {
    std::fprintf(stderr, "zurav init: %s\n", error.c_str());
    return 1;
  }
  if (!settings::write(path, values, force, &error)) {
    std::fprintf(stderr, "zurav init: %s\n", error.c_str());
    return 1;
  }
  // Comes after the write, which needs the real values. The fixed length relies on both strings
  // still being exactly as random_credential made them.
  sodium_memzero(&values[settings::kLoginName][0], kCredentialLength);
  sodium_memzero(&values[settings::kLoginKey][0], kCredentialLength);
  std::printf("wrote %s (readable by its owner only)\n", path.c_str());

  if (!create_site(&error)) {
    std::fprintf(stderr, "zurav init: the site at %s cannot be created: %s\n",
                 printable_location(database).c_str(), error.c_str());
    return 1;
  }
  // Goes through the library as a host would, so success means the new credentials work and not
  // just that creation returned zero.
  const SiteCheck check = check_site();
  if (!check.connected()) {
    std::fprintf(stderr, "zurav init: the site at %s is not usable; see the lines above\n",
                 printable_location(database).c_str());
    // The database id was read but the login was refused, which points to a store made with
    // earlier credentials. The hint needs exists, as only then was a .old file written in this
    // run.
    if (exists && check.id_status == 0 && !check.login_ok) {
      std::fprintf(stderr,
                   "zurav init: the site was made with other credentials; %s.old holds the "
                   "previous settings\n",
                   path.c_str());
    }
    return 1;
  }
  std::printf("site %d ready at %s\n", check.database_id, printable_location(database).c_str());
  return 0;
}

}  // namespace zurav::cli
