// The main control: the default store connection, its transaction, the
// site's database id and software features, and the last error.
#include "objects/classes.h"
#include "contract/classes/main_control.h"
#include "testing/fault_plan.h"
#include "frame/main_control_support.h"
#include "objects/object.h"
#include "site/status.h"

namespace zurav::control {
namespace {

Site& site() { return Site::instance(); }

HRESULT close_connection(Object&, Call& call) {
  site().close();
  result_i2(call, status::kOk);
  return S_OK;
}

HRESULT start_transaction(Object& self, Call& call) {
  result_i2(call, on_default(self, [](store::Connection& c) -> int16_t {
              if (c.in_transaction()) {
                return main_failure(status::kFailure, error_code::kFailure,
                              "a transaction of the main control is already open");
              }
              c.begin();
              site().main_transaction_begun();
              return status::kOk;
            }));
  return S_OK;
}

// CommitTransaction and RollbackTransaction: end the main control's
// transaction on the default connection. A failed commit leaves no
// transaction behind (the store rolls it back). A transaction that went
// with its lost connection cannot be committed: the commit answers the loss
// (-7) again; a rollback has nothing left to do.
HRESULT finish_transaction(Object& self, Call& call, bool commit) {
  if (site().main_transaction_ended()) {
    result_i2(call, commit ? main_failure(status::kStoreFailure, error_code::kConnectionLost,
                                    "the connection to the store was lost during the main "
                                    "control's transaction, so it was not committed; reopen "
                                    "the connection and do the work again")
                           : status::kOk);
    return S_OK;
  }
  if (!site().connection_open()) {
    result_i2(call, main_failure(status::kFailure, error_code::kFailure,
                           "no transaction of the main control is open"));
    return S_OK;
  }
  result_i2(call, on_default(self, [commit](store::Connection& c) -> int16_t {
              if (!c.in_transaction()) {
                return main_failure(status::kFailure, error_code::kFailure,
                              "no transaction of the main control is open");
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

// GetDatabaseID(int32 out).
HRESULT get_database_id(Object& self, Call& call) {
  int32_t id = 0;
  const int16_t s = on_default(self, [&](store::Connection&) -> int16_t {
    id = site().database_id();
    return status::kOk;
  });
  const HRESULT hr = out_i4(call, 0, id);
  if (FAILED(hr)) return hr;
  result_i2(call, s);
  return S_OK;
}

// VerifyConnection: 0 when the default connection can run a statement now;
// 1 when it is closed or lost (a lost one is dropped, the last error is -7).
HRESULT verify_connection(Object&, Call& call) {
  if (!site().connection_open()) {
    result_i2(call, 1);
    return S_OK;
  }
  store::Connection& c = site().connection();
  bool alive = false;
  try {
    alive = c.alive();
  } catch (const store::StoreError&) {
    alive = false;
  }
  if (!alive) {
    site().connection_lost(&c);
    main_failure(1, error_code::kConnectionLost,
           "the connection to the store was lost; reopen the connection");
  }
  result_i2(call, alive ? 0 : 1);
  return S_OK;
}

// OpenConnection(location, user, password): opens the default connection
// afresh, reading the settings again. An absent or empty location is the
// settings' store; a user and password cannot be given here (a PostgreSQL
// location carries its own).
HRESULT open_connection(Object& self, Call& call) {
  const MethodArgs args(call, contract::main_control::OpenConnection);
  if (args.failed()) return args.finish(call);
  const std::string& location = args.text(0);
  if (!args.text(1).empty() || !args.text(2).empty()) {
    result_i2(call, main_failure(status::kFailure, error_code::kFailure,
                           "OpenConnection takes no user or password: the store location "
                           "carries them; pass absent strings"));
    return S_OK;
  }
  const int16_t s = self.answer([&](store::Connection*&) -> int16_t {
    site().reopen(location);
    site().clear_error();
    return status::kOk;
  });
  result_i2(call, s);
  return S_OK;
}

// GetError(string out, int32 out): the last error's text and code.
HRESULT get_error(Object&, Call& call) {
  int32_t code = site().error_code();
  if (faults::armed()) faults::forced_error_code(&code);
  HRESULT hr = out_text(call, 0, site().error_text());
  if (SUCCEEDED(hr)) hr = out_i4(call, 1, code);
  if (FAILED(hr)) return hr;
  result_i2(call, status::kOk);
  return S_OK;
}

// GetSWFeature(int32 feature, boolean out).
HRESULT get_sw_feature(Object& self, Call& call) {
  const MethodArgs args(call, contract::main_control::GetSWFeature);
  if (FAILED(args.hr())) return args.hr();
  const int32_t feature = args.i4(0);
  bool enabled = false;
  const int16_t s = on_default(self, [&](store::Connection&) -> int16_t {
    enabled = site().feature(feature);
    return status::kOk;
  });
  const HRESULT hr = out_bool(call, 1, enabled);
  if (FAILED(hr)) return hr;
  result_i2(call, s);
  return S_OK;
}

// GetNullValue(int32 out).
HRESULT get_null_value(Object&, Call& call) {
  const HRESULT hr = out_i4(call, 0, kNullValue);
  if (FAILED(hr)) return hr;
  result_i2(call, status::kOk);
  return S_OK;
}

// The main control's own members followed by those of the document
// members' files (main_control_documents.cpp, main_control_layouts.cpp).
std::vector<Member> gathered(std::initializer_list<Member> own) {
  std::vector<Member> all(own);
  for (const std::vector<Member>& part : {main_control_document_members(),
                                          main_control_layout_members()}) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

}  // namespace

const ClassDef& main_control_class() {
  namespace m = contract::main_control;
  static const ClassOutline outline{&m::kClass, "main control", Shape::MainControl, nullptr,
                                    nullptr, nullptr};
  static const ClassDef def(outline, gathered({
                                         custom(m::CloseConnection, &close_connection),
                                         custom(m::StartTransaction, &start_transaction),
                                         custom(m::CommitTransaction, &commit_transaction),
                                         custom(m::RollbackTransaction, &rollback_transaction),
                                         custom(m::GetDatabaseID, &get_database_id),
                                         custom(m::VerifyConnection, &verify_connection),
                                         custom(m::OpenConnection, &open_connection),
                                         custom(m::GetError, &get_error),
                                         custom(m::GetSWFeature, &get_sw_feature),
                                         custom(m::GetNullValue, &get_null_value),
                                     }));
  return def;
}

}  // namespace zurav::control
