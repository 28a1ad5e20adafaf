// The site: settings, the default store connection, site creation in an
// empty store, the database id, software features, logins, the last error.
#include "site/site.h"

#include <sodium.h>

#include <ctime>

#include "site/schema_migrations.h"
#include "site/status.h"

namespace zurav::control {
namespace {

// Software features written into a new site (feature number, enabled).
// Features without a row answer "off".
constexpr std::pair<int32_t, bool> kDefaultFeatures[] = {
    {1, true},   // the site's database is in service
    {5, true},   // designs may be deleted
    {9, false},  // autonumber files are available
};

// The key of the one row in zv_site. Because it is fixed, a second attempt to create the site
// breaks the primary key, which is how create_site() notices that another seat was faster.
constexpr int32_t kSiteRow = 1;
constexpr std::size_t kMostRemembered = 16;

std::string utc_now() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  // The formatted time takes 20 characters and a terminator for a four-digit year.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// Overwrites a text that held a credential before it is freed.
void wipe(std::string& text) {
  // sodium_memzero is not optimised away as a plain memset before a free may be. It must come
  // before clear(), which sets the size to 0 and would leave nothing to overwrite.
  if (!text.empty()) sodium_memzero(text.data(), text.size());
  text.clear();
}

}  // namespace

// The length in front keeps different pairs apart: "ab" with "c" gives "2:abc", while "a" with
// "bc" gives "1:abc". The stored credential hash is made from this text, so changing the format
// would make existing sites refuse their logins.
std::string encode_credentials(std::string_view name, std::string_view key) {
  std::string out = std::to_string(name.size());
  out.push_back(':');
  out.append(name);
  out.append(key);
  return out;
}

Site& Site::instance() {
  static Site* site = new Site;  // lives until process end: objects may outlive statics
  return *site;
}

// The key for login digests is drawn anew in every process, so the digests in remembered_ and
// settings_pair_ mean nothing outside it.
Site::Site() {
  if (sodium_init() < 0) throw SiteError(error_code::kFailure, "libsodium cannot start");
  randombytes_buf(remember_key_.data(), remember_key_.size());
}

// The settings file as it is now; copied (and its pair digested) only when
// it has changed since the last call.
void Site::load_settings() {
  const std::shared_ptr<const settings::Snapshot> now = settings::current();
  if (!now->ok) throw SiteError(error_code::kSettings, now->error);
  // The snapshots are compared by address. Clearing settings_loaded_ forces the work below even
  // when the file has not changed.
  if (settings_loaded_ && now == snapshot_) return;
  const settings::Settings& loaded = now->settings;
  // The values are gathered in a local copy and checked first, so a negative one throws while
  // settings_ and options_ still hold what was loaded before.
  store::Options options;
  const struct {
    const char* key;
    int* value;
  } bounds[] = {{settings::kBusyTimeoutMs, &options.busy_timeout_ms},
                {settings::kConnectTimeoutS, &options.connect_timeout_s},
                {settings::kStatementTimeoutMs, &options.statement_timeout_ms}};
  for (const auto& bound : bounds) {
    *bound.value = loaded.get_int_or(bound.key, *bound.value);
    // Zero is accepted. A setting that is absent keeps the default from store::Options.
    if (*bound.value < 0) {
      throw SiteError(error_code::kSettings, std::string("the setting ") + bound.key + " in " +
                                                 loaded.path + " must not be negative (it is " +
                                                 std::to_string(*bound.value) + ")");
    }
  }
  settings_ = loaded;
  options_ = options;
  // The pair is emptied before the credentials are read. If that fails it stays empty, and
  // settings_problem_ holds the reason that verify_loaded_login() reports.
  settings_pair_.reset();
  settings_problem_.clear();
  std::string name;
  std::string key;
  if (settings::credentials(settings_, &name, &key, &settings_problem_)) {
    settings_pair_ = login_digest(name, key);
  }
  wipe(name);
  wipe(key);
  // Holding the snapshot also keeps its address from being reused, so a later snapshot cannot be
  // mistaken for this one.
  snapshot_ = now;
  settings_loaded_ = true;
}

// Opens the store without checking it: the callers run check_store() before they use the
// connection. A location given to reopen() goes before the one in the settings, and the result
// stays in location_ so that open_extra() reaches the same store.
std::unique_ptr<store::Connection> Site::open_store(bool creating) {
  load_settings();
  location_ = location_override_.empty() ? settings::database_location(settings_)
                                         : location_override_;
  store::Options options = options_;
  options.create_if_missing = creating;
  // Preparation for writing waits until connection() has accepted the store and calls
  // prepare_for_writes(). open_to_read() does not make that call.
  options.defer_writes = true;
  options.track_transactions = true;
  return store::open(location_, options);
}

// The caller owns the connection, and default_ is left alone. No migration is run and no site row
// is read, so a store with an older schema is returned as it is.
std::unique_ptr<store::Connection> Site::open_to_read() {
  std::unique_ptr<store::Connection> opened = open_store(false);
  check_store(*opened, false);
  return opened;
}

// Lets through a store with a schema version, and an empty one while a site is being created. A
// store without a version that holds tables is refused even then, so that a site is not created
// among another program's tables.
void Site::check_store(store::Connection& connection, bool creating) {
  int version = 0;
  try {
    version = store::schema_version(connection);
  } catch (const store::StoreError& e) {
    // Misuse here is reported as a store that is not a usable database. Errors of another kind go
    // on unchanged.
    if (e.kind() != store::ErrorKind::Misuse) throw;
    throw store::StoreError(store::ErrorKind::NotADatabase,
                            "the store " + connection.describe() + " cannot be used: " + e.what());
  }
  if (version > 0) return;  // a site of this program; migrate() checks the version
  const std::vector<std::string> tables = connection.table_names();
  if (!tables.empty()) {
    std::string names;
    // At most five names are listed: seven tables give the first five followed by ", ...".
    for (std::size_t i = 0; i < tables.size() && i < 5; ++i) names += (i ? ", " : "") + tables[i];
    if (tables.size() > 5) names += ", ...";
    throw store::StoreError(store::ErrorKind::NotADatabase,
                            "the store " + connection.describe() +
                                " is not a zurav site: it holds tables of another program (" +
                                names + ")");
  }
  if (!creating) {
    throw store::StoreError(store::ErrorKind::CannotOpen,
                            "the store " + connection.describe() +
                                " holds no site; `zurav init` creates one");
  }
}

// Opens the default connection on first use and returns the same one until it is closed or lost.
// The steps build on each other: check, migrate, prepare for writes, read the site row, and create
// that row if it is missing and create() asked for it.
store::Connection& Site::connection() {
  if (default_ != nullptr) return *default_;
  std::unique_ptr<store::Connection> opened = open_store(creating_);
  // Everything up to the migration only reads: a store refused here is
  // left as it was.
  check_store(*opened, creating_);
  try {
    store::migrate(*opened, migrations());
  } catch (const store::StoreError& e) {
    if (e.kind() != store::ErrorKind::SchemaTooNew) throw;
    throw store::StoreError(e.kind(), "the store " + opened->describe() + " cannot be used: " +
                                          e.what());
  }
  opened->prepare_for_writes();
  read_site(*opened);
  // An empty hash means that there is no site row. A store can pass check_store() and still lack
  // one, for instance when an earlier creation stopped between the migration and the insert.
  if (credential_hash_.empty()) {
    if (!creating_) {
      throw store::StoreError(store::ErrorKind::CannotOpen,
                              "the store " + opened->describe() +
                                  " holds no site; `zurav init` creates one");
    }
    create_site(*opened);
    // The row is read back instead of being taken from create_site(), because it may be the one
    // another seat has written.
    read_site(*opened);
    if (credential_hash_.empty()) {
      throw SiteError(error_code::kFailure, "the site of " + opened->describe() +
                                                " could not be created");
    }
  }
  // Assigned last: if a step above throws, the half-prepared connection is destroyed and the next
  // call starts from the beginning.
  default_ = std::move(opened);
  // A lost connection is over once a new one is open: the library would
  // otherwise go on reporting the loss (status 6) for a working store.
  if (error_code_ == error_code::kConnectionLost) clear_error();
  return *default_;
}

void Site::read_site(store::Connection& connection) {
  {
    // The inner block gives this statement back before the next one is prepared.
    store::StatementLease site = connection.prepare(
        "SELECT database_id, credential_hash FROM zv_site WHERE site = ?");
    site->bind_int(1, kSiteRow);
    if (site->step()) {
      database_id_ = static_cast<int32_t>(site->column_int(0));
      credential_hash_ = site->column_text(1);
    } else {
      // Without a row the old values must go, or the id and hash of the previously opened site
      // would pass for those of this one.
      database_id_ = 0;
      credential_hash_.clear();
    }
  }
  features_.clear();
  store::StatementLease features = connection.prepare(
      "SELECT feature, enabled FROM zv_sw_feature ORDER BY feature");
  while (features->step()) {
    features_.emplace_back(static_cast<int32_t>(features->column_int(0)),
                           features->column_int(1) != 0);
  }
}

// Hashes the configured credentials and writes the site row with the default features in one
// transaction. The caller must read the site again afterwards, since nothing is stored in the
// members here.
void Site::create_site(store::Connection& connection) {
  std::string name;
  std::string key;
  std::string error;
  if (!settings::credentials(settings_, &name, &key, &error)) {
    throw SiteError(error_code::kSettings, "cannot create the site in " + connection.describe() +
                                               ": " + error);
  }
  const std::string cost = settings_.get_or(settings::kHashCost, "interactive");
  unsigned long long ops;
  std::size_t mem;
  if (cost == "interactive") {
    ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
  } else if (cost == "minimum") {
    ops = crypto_pwhash_OPSLIMIT_MIN;
    mem = crypto_pwhash_MEMLIMIT_MIN;
  } else {
    // This path leaves before the wipes below, so it has to clear both texts itself.
    wipe(name);
    wipe(key);
    throw SiteError(error_code::kSettings, std::string("the setting ") + settings::kHashCost +
                                               " in " + settings_.path + " must be \"interactive\" or \"minimum\"");
  }
  std::string encoded = encode_credentials(name, key);
  wipe(name);
  wipe(key);
  // The text libsodium writes here carries the salt and the cost limits with the hash.
  // Verification therefore needs nothing else, and a later change of the cost setting does not
  // affect an existing site.
  char hash[crypto_pwhash_STRBYTES];
  const int hashed = crypto_pwhash_str(hash, encoded.data(), encoded.size(), ops, mem);
  wipe(encoded);
  if (hashed != 0) throw SiteError(error_code::kFailure, "not enough memory to hash the credentials");

  // A random positive int32: 1 .. INT32_MAX.
  const int32_t database_id = static_cast<int32_t>(randombytes_uniform(INT32_MAX)) + 1;
  // The slow hashing is already done, so the transaction stays short. Other seats see the site row
  // and its features together or not at all.
  connection.begin();
  try {
    {
      store::StatementLease insert = connection.prepare(
          "INSERT INTO zv_site (site, database_id, credential_hash, created) VALUES (?, ?, ?, ?)");
      insert->bind_int(1, kSiteRow);
      insert->bind_int(2, database_id);
      insert->bind_text(3, hash);
      insert->bind_text(4, utc_now());
      insert->step();
    }
    for (const auto& feature : kDefaultFeatures) {
      store::StatementLease insert =
          connection.prepare("INSERT INTO zv_sw_feature (feature, enabled) VALUES (?, ?)");
      insert->bind_int(1, feature.first);
      insert->bind_int(2, feature.second ? 1 : 0);
      insert->step();
    }
    connection.commit();
  } catch (const store::StoreError& e) {
    // The rollback comes before the error is looked at, so the connection is out of the
    // transaction even when the constraint error is swallowed and connection() goes on using it.
    connection.rollback();
    // Another seat created the site at the same moment: use theirs.
    if (e.kind() != store::ErrorKind::Constraint) throw;
  } catch (...) {
    connection.rollback();
    throw;
  }
}

// Closes the store and opens it again at once, so a failure reaches the caller here. The new
// location is kept even if opening fails.
void Site::reopen(const std::string& location) {
  close();
  settings_loaded_ = false;
  // Remembered logins were checked against the store at the old location. They survive a reopen of
  // the same location but not a move to another.
  if (location != location_override_) {
    location_override_ = location;
    remembered_.clear();
    ++generation_;
  }
  connection();
}

void Site::create() {
  close();
  settings_loaded_ = false;
  // connection() reads this flag. It is cleared on failure too, because otherwise a later ordinary
  // call could create a site in an empty store. If the store already holds a site, it is simply
  // opened.
  creating_ = true;
  try {
    connection();
  } catch (...) {
    creating_ = false;
    throw;
  }
  creating_ = false;
}

// Uncommitted work on the default connection is rolled back. The flag is cleared before the early
// return, so it does not outlast a connection that is already gone.
void Site::close() {
  main_transaction_ = false;
  if (default_ == nullptr) return;
  default_->rollback();
  default_.reset();
}

void Site::connection_lost(store::Connection* which) {
  // Other connections, such as those from open_extra(), are left to their owners.
  if (which != nullptr && which == default_.get()) {
    // A loss already noted must survive a second one that happens outside a transaction, so the
    // flag is combined and not overwritten. main_transaction_ended() hands it over.
    main_transaction_lost_ = main_transaction_lost_ || main_transaction_;
    main_transaction_ = false;
    default_->rollback();
    default_.reset();
  }
}

// Tells whether the main transaction was lost with its connection, and forgets it: a second call
// returns false unless another loss came between.
bool Site::main_transaction_ended() {
  const bool lost = main_transaction_lost_;
  main_transaction_ = false;
  main_transaction_lost_ = false;
  return lost;
}

// The caller owns this connection. It does not defer writes, because connection() has already
// checked and migrated the store.
std::unique_ptr<store::Connection> Site::open_extra() {
  connection();  // the site exists (schema, site row) before anyone works in it
  store::Options options = options_;
  options.track_transactions = true;
  return store::open(location_, options);
}

int32_t Site::database_id() {
  // Zero stands for "not read yet", which works because create_site() hands out ids from 1. A
  // known id is answered without opening the store, also after close().
  if (database_id_ != 0) return database_id_;
  connection();
  return database_id_;
}

bool Site::feature(int32_t number) {
  // Opening the connection is what fills features_.
  connection();
  for (const auto& f : features_) {
    if (f.first == number) return f.second;
  }
  return false;
}

// A keyed hash over the same "length:name key" layout as encode_credentials(). It is fed in
// pieces, so no joined copy of the credentials has to be made and wiped.
std::array<unsigned char, 32> Site::login_digest(std::string_view name,
                                                 std::string_view key) const {
  std::array<unsigned char, 32> digest{};
  crypto_generichash_state state;
  crypto_generichash_init(&state, remember_key_.data(), remember_key_.size(), digest.size());
  const std::string length = std::to_string(name.size()) + ":";
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(length.data()),
                            length.size());
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(name.data()),
                            name.size());
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(key.data()),
                            key.size());
  crypto_generichash_final(&state, digest.data(), digest.size());
  // The hash state has taken in the credentials and the process key, so it is cleared like them.
  sodium_memzero(&state, sizeof state);
  return digest;
}

int32_t Site::verify_login(std::string_view name, std::string_view key) {
  try {
    load_settings();
  } catch (const SiteError& e) {
    // If the settings cannot be loaded, nothing confirms the pairs verified earlier, so they must
    // be checked against the site's hash again.
    remembered_.clear();
    set_error(e.code(), std::string("the login cannot be checked: ") + e.what());
    return login_result::kStoreUnavailable;
  }
  return verify_loaded_login(name, key);
}

// Goes from the cheap checks to the slow one: the file's permissions, the pair in the file, the
// remembered digests, and last the password hash of the site. load_settings() must have run just
// before, as both callers do.
int32_t Site::verify_loaded_login(std::string_view name, std::string_view key) {
  // The settings file as it is now decides first: a pair verified before
  // counts only while the file is private and still holds that pair. (The
  // file is the owner's, like this process: telling a pair that is not the
  // file's quickly gives away nothing the process cannot read.)
  if (settings_.found && !settings_.owner_only) {
    remembered_.clear();
    set_error(error_code::kSettings,
              "the login was refused: the settings file " + settings_.path +
                  " is readable by group or others; make it private with chmod 600 " +
                  settings_.path);
    return login_result::kSettingsNotPrivate;
  }
  const auto digest = login_digest(name, key);
  if (!settings_pair_) {
    remembered_.clear();
    set_error(error_code::kSettings, "the login was refused: " + settings_problem_);
    return login_result::kRefused;
  }
  // The comparison takes the same time wherever the digests differ. Remembered pairs are kept
  // here, since a wrong pair says nothing against those verified before.
  if (sodium_memcmp(settings_pair_->data(), digest.data(), digest.size()) != 0) {
    set_error(error_code::kLoginRefused, "the login was refused: the credentials are not those of "
                                         "the settings file " + settings_.path);
    return login_result::kRefused;
  }
  // A hit saves both the opening of the store and the deliberately slow hash.
  for (const auto& entry : remembered_) {
    if (sodium_memcmp(entry.data(), digest.data(), digest.size()) == 0) {
      return login_result::kAccepted;
    }
  }
  try {
    // Needed before the check below, because opening the store loads credential_hash_.
    connection();
  } catch (const SiteError& e) {
    set_error(e.code(), std::string("the login cannot be checked: ") + e.what());
    return login_result::kStoreUnavailable;
  } catch (const store::StoreError& e) {
    set_error(error_code::kCannotOpen, std::string("the login cannot be checked: ") + e.what());
    return login_result::kStoreUnavailable;
  }
  std::string encoded = encode_credentials(name, key);
  const bool match =
      crypto_pwhash_str_verify(credential_hash_.c_str(), encoded.data(), encoded.size()) == 0;
  wipe(encoded);
  if (!match) {
    set_error(error_code::kLoginRefused,
              "the login was refused: the credentials do not match those of this site");
    return login_result::kRefused;
  }
  // The oldest entry sits in front, so with 16 remembered the next success pushes out the first.
  if (remembered_.size() >= kMostRemembered) remembered_.erase(remembered_.begin());
  remembered_.push_back(digest);
  return login_result::kAccepted;
}

int32_t Site::verify_configured_login() {
  try {
    load_settings();
  } catch (const SiteError& e) {
    set_error(e.code(), e.what());
    return login_result::kStoreUnavailable;
  }
  std::string name;
  std::string key;
  std::string error;
  if (!settings::credentials(settings_, &name, &key, &error)) {
    set_error(error_code::kSettings, error);
    // Missing credentials are a refusal, but a file that others can read gets its own result, as
    // in verify_loaded_login().
    return settings_.found && !settings_.owner_only ? login_result::kSettingsNotPrivate
                                                    : login_result::kRefused;
  }
  // The settings were loaded above, so the pair is compared with the same copy it was read from.
  const int32_t result = verify_loaded_login(name, key);
  wipe(name);
  wipe(key);
  return result;
}

void Site::set_error(int32_t code, const std::string& text) {
  error_code_ = code;
  error_text_ = text;
}

void Site::clear_error() {
  error_code_ = error_code::kNone;
  error_text_.clear();
}

void Site::reset() {
  close();
  // close() does not touch this flag, so a loss noted earlier would otherwise be reported after
  // the reset.
  main_transaction_lost_ = false;
  settings_loaded_ = false;
  settings_ = settings::Settings();
  options_ = store::Options();
  location_.clear();
  location_override_.clear();
  database_id_ = 0;
  credential_hash_.clear();
  features_.clear();
  remembered_.clear();
  // A changed number marks that the site behind this object is another one, as in reopen().
  ++generation_;
  clear_error();
}

}  // namespace zurav::control
