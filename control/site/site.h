// The control's module state: the site (its settings, the default store
// connection, the database id and software features), the main control's
// last error, and the remembered logins.
//
// The control is driven from one thread (the host's), like the library.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/settings.h"
#include "store/store.h"

namespace zurav::control {

// A failure of the site that is not the store's: settings unreadable, not
// private or lacking a key. `code` is one of error_code.
class SiteError : public std::runtime_error {
 public:
  SiteError(int32_t code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int32_t code() const { return code_; }

 private:
  int32_t code_;
};

class Site {
 public:
  static Site& instance();

  // The default store connection. Opens the site on first use: reads the
  // settings, opens the store, checks that it holds a site of this program
  // (read before anything is written) and applies the migrations. An open
  // never creates a store or a site: a missing file, an empty store or a
  // store of another program is refused. Throws SiteError or
  // store::StoreError.
  store::Connection& connection();
  // Creates the site of the settings (the store, its schema and the site
  // row) where none is, and opens it; an existing site is opened as it is.
  // Only `zurav init` and the test fixtures ask for this.
  void create();
  bool connection_open() const { return default_ != nullptr; }
  // Opens the default connection afresh (the main control's OpenConnection):
  // settings are read again; `location` empty = the settings' store.
  void reopen(const std::string& location);
  // Rolls back an open transaction of the default connection and closes it.
  void close();
  // Called when a store operation on `which` lost its connection: a lost
  // default connection is dropped, so the next use opens a new one.
  void connection_lost(store::Connection* which);

  // The main control's transaction on the default connection: begun, ended,
  // and whether it went with a lost connection (then it cannot be committed).
  void main_transaction_begun() {
    main_transaction_ = true;
    main_transaction_lost_ = false;
  }
  // True when the transaction was lost with its connection since it began.
  bool main_transaction_ended();

  // A connection to the store of the settings as it is, to read it: it must
  // hold a site of this program, and nothing is migrated or written.
  std::unique_ptr<store::Connection> open_to_read();

  // A new connection of its own to the site's store (an IConnection).
  std::unique_ptr<store::Connection> open_extra();

  int32_t database_id();
  bool feature(int32_t number);

  // VerifyLogin: one of login_result. Refused unless the settings file, as
  // it is now, is private and holds the pair. A pair verified before is
  // answered from memory without a store round trip.
  int32_t verify_login(std::string_view name, std::string_view key);
  // VerifyLogin with the credentials of the site's own settings file: what
  // an IConnection proves when it opens with absent strings.
  int32_t verify_configured_login();
  // Changes whenever the site is reset or reopened; logins verified under
  // an older generation no longer count.
  uint64_t generation() const { return generation_; }

  // The main control's last error.
  void set_error(int32_t code, const std::string& text);
  void clear_error();
  int32_t error_code() const { return error_code_; }
  const std::string& error_text() const { return error_text_; }

  // Closes the default connection and forgets settings, the database id,
  // features, remembered logins and the last error.
  void reset();

 private:
  Site();
  void load_settings();
  std::unique_ptr<store::Connection> open_store(bool creating);
  void check_store(store::Connection& connection, bool creating);
  // verify_login once load_settings() has read the file as it is now.
  int32_t verify_loaded_login(std::string_view name, std::string_view key);
  void read_site(store::Connection& connection);
  void create_site(store::Connection& connection);
  std::array<unsigned char, 32> login_digest(std::string_view name, std::string_view key) const;

  bool settings_loaded_ = false;
  std::shared_ptr<const settings::Snapshot> snapshot_;  // what settings_ was copied from
  settings::Settings settings_;
  // The keyed digest (login_digest) of the pair the settings file holds;
  // none when the file lacks one or is not private.
  std::optional<std::array<unsigned char, 32>> settings_pair_;
  std::string settings_problem_;  // why there is no pair (names the file and the fix)
  store::Options options_;
  std::string location_;           // where the store is, chosen at open
  std::string location_override_;  // from the main control's OpenConnection
  std::unique_ptr<store::Connection> default_;
  bool creating_ = false;             // inside create()
  bool main_transaction_ = false;     // the main control's transaction is open
  bool main_transaction_lost_ = false;

  int32_t database_id_ = 0;
  std::string credential_hash_;
  std::vector<std::pair<int32_t, bool>> features_;

  std::array<unsigned char, 32> remember_key_{};
  std::vector<std::array<unsigned char, 32>> remembered_;
  uint64_t generation_ = 1;

  int32_t error_code_ = 0;
  std::string error_text_;
};

// The pair of credentials as the site's hash covers it: length-prefixed, so
// that no two pairs encode alike.
std::string encode_credentials(std::string_view name, std::string_view key);

}  // namespace zurav::control
