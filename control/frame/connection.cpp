// IConnection: a store connection of its own, for the library's persistent
// connection and for transactions. An object whose Connection property holds
// an open IConnection runs its statements on that connection. Opening checks
// the credentials of the site's settings file, so an open IConnection also
// counts as a verified login.
#include "objects/classes.h"
#include "contract/classes/connection.h"
#include "objects/object.h"
#include "site/status.h"

namespace zurav::control {
namespace {

class ConnectionObject : public Object {
 public:
  explicit ConnectionObject(const ClassDef& def) : Object(def) {}
  ~ConnectionObject() override { close(); }

  store::Connection* own_store() override { return store_.get(); }
  bool verified_login() const override { return store_ != nullptr; }

  void open(std::unique_ptr<store::Connection> connection) { store_ = std::move(connection); }
  void close() {
    if (store_ == nullptr) return;
    store_->rollback();
    store_.reset();
  }

 private:
  std::unique_ptr<store::Connection> store_;
};

ConnectionObject& self_of(Object& self) { return static_cast<ConnectionObject&>(self); }

// Runs `work` on the open connection, with the store's failures as results.
template <class Work>
int32_t on_open(Object& self, Work&& work) {
  store::Connection* connection = self.own_store();
  if (connection == nullptr) {
    return self.fail(status::kFailure, "the connection is not open; run OpenConnection first");
  }
  return self.answer([&](store::Connection*& used) -> int32_t {
    used = connection;
    return work(*connection);
  });
}

// OpenConnection(location, user, password): the strings must be absent or
// empty; the connection goes to the site's store.
HRESULT open_connection(Object& self, Call& call) {
  std::string texts[3];
  for (uint32_t i = 0; i < 3; ++i) {
    const HRESULT hr = arg_text(call, i, &texts[i]);
    if (FAILED(hr)) return hr;
  }
  self.error_text().clear();
  int32_t result = status::kOk;
  if (!texts[0].empty() || !texts[1].empty() || !texts[2].empty()) {
    result = self.fail(status::kFailure,
                       "a connection object opens the site's own store; pass absent strings");
  } else if (self.own_store() != nullptr) {
    result = self.fail(status::kFailure, "the connection is already open");
  } else {
    result = self.answer([&](store::Connection*&) -> int32_t {
      const int32_t login = Site::instance().verify_configured_login();
      if (login != login_result::kAccepted) {
        return self.fail(status::kFailure,
                         "the connection was refused: " + Site::instance().error_text());
      }
      self_of(self).open(Site::instance().open_extra());
      return status::kOk;
    });
  }
  result_i4(call, result);
  return S_OK;
}

HRESULT close_connection(Object& self, Call&) {
  self.error_text().clear();
  self_of(self).close();
  return S_OK;
}

HRESULT begin_transaction(Object& self, Call& call) {
  self.error_text().clear();
  result_i4(call, on_open(self, [&](store::Connection& c) -> int32_t {
              if (c.in_transaction()) {
                return self.fail(status::kFailure, "a transaction is already open on this connection");
              }
              c.begin();
              return status::kOk;
            }));
  return S_OK;
}

// CommitTransaction and RollbackTransaction. A failed commit leaves no
// transaction behind (the store rolls it back).
HRESULT finish_transaction(Object& self, Call& call, bool commit) {
  self.error_text().clear();
  result_i4(call, on_open(self, [&](store::Connection& c) -> int32_t {
              if (!c.in_transaction()) {
                return self.fail(status::kFailure, "no transaction is open on this connection");
              }
              commit ? c.commit() : c.rollback();
              return status::kOk;
            }));
  return S_OK;
}

HRESULT commit_transaction(Object& self, Call& call) { return finish_transaction(self, call, true); }
HRESULT rollback_transaction(Object& self, Call& call) {
  return finish_transaction(self, call, false);
}

}  // namespace

Object* new_connection_object(const ClassDef& def) { return new ConnectionObject(def); }

const ClassDef& connection_class() {
  namespace c = contract::connection;
  static const ClassOutline outline{&c::kClass, "connection", Shape::Connection, nullptr, nullptr,
                                    nullptr};
  static const ClassDef def(outline, {
                                         custom(c::OpenConnection, &open_connection),
                                         custom(c::CloseConnection, &close_connection),
                                         custom(c::BeginTransaction, &begin_transaction),
                                         custom(c::CommitTransaction, &commit_transaction),
                                         custom(c::RollbackTransaction, &rollback_transaction),
                                         action(c::ErrorText, Role::ErrorText),
                                     });
  return def;
}

}  // namespace zurav::control
