// Transactions: the Connection object of DBC_StartTransaction and the main
// control's own transaction members.
#include <string>

#include "contract/classes.h"
#include "frame/module.h"
#include "frame/operation.h"
#include "zurav/transaction.h"

namespace zurav::frame {
namespace {

using automation::Args;
using automation::Driver;
using automation::Ref;

// The entity name in the errors thrown by both finish and DBC_StartTransaction.
constexpr const char* kEntity = "Connection";

// For members without arguments that answer 0 on success.
int32_t call_result(IDispatch* connection, DISPID id) {
  Args none;
  return Driver(connection).call_i4(id, none);
}

std::string connection_error_text(IDispatch* connection) {
  return Driver(connection).call_text(zurav::contract::connection::ErrorText.id);
}

// Passes no place for a result, so callers report the result of commit or rollback, not that of
// the close.
void close_connection(IDispatch* connection) {
  Args none;
  Driver(connection).invoke(zurav::contract::connection::CloseConnection.id, DISPATCH_METHOD, none, nullptr);
}

// Commit or rollback: the member, then CloseConnection, then the release; the
// error text of a failure is read before the connection is closed.
void finish(IDispatch* handle, DISPID member, const char* context) {
  // Adopting takes over the caller's reference, so the handle is consumed even when finish throws.
  // A null handle gets a new connection that is never opened here.
  Ref connection = handle != nullptr ? Ref::adopt(handle) : create_connection();
  const int32_t result = call_result(connection.get(), member);
  if (result != 0) {
    // Copied into a string of its own, because the message is still needed after the connection is
    // released.
    const std::string text = connection_error_text(connection.get());
    close_connection(connection.get());
    connection.reset();
    throw_error(kEntity, result, context, text.c_str());
  }
  close_connection(connection.get());
}

}  // namespace
}  // namespace zurav::frame

// Creates, opens and begins, in that order. The caller gets the one reference and gives it back
// through commit or rollback.
IDispatch* DBC_StartTransaction() {
  namespace frame = zurav::frame;
  zurav::automation::Ref connection = frame::create_connection();
  zurav::automation::Args args;
  args.absent_text().absent_text().absent_text();
  int32_t result = zurav::automation::Driver(connection.get())
                       .call_i4(zurav::contract::connection::OpenConnection.id, args);
  // Always names the last call made, so the error tells whether opening or beginning failed.
  const char* context = "connObject->OpenConnection()";
  if (result == 0) {
    result = frame::call_result(connection.get(), zurav::contract::connection::BeginTransaction.id);
    context = "connObject->BeginTransaction()";
  }
  if (result != 0) {
    // Must come before the reset: the text is asked of the connection itself.
    const std::string text = frame::connection_error_text(connection.get());
    connection.reset();
    frame::throw_error(frame::kEntity, result, context, text.c_str());
  }
  // Gives up the reference without releasing it; finish adopts it later.
  return connection.detach();
}

void DBC_CommitTransaction(IDispatch* transaction) {
  zurav::frame::finish(transaction, zurav::contract::connection::CommitTransaction.id,
                       "connObject->CommitTransaction()");
}

void DBC_RollbackTransaction(IDispatch* transaction) {
  zurav::frame::finish(transaction, zurav::contract::connection::RollbackTransaction.id,
                       "connObject->RollbackTransaction()");
}

// Works on the main control and involves no connection handle. Without a control the answer is
// kNoControl; otherwise the control's own status is passed on, as in the two functions below.
int DB_StartTransaction() {
  zurav::frame::CVorbinCADdb* control = zurav::frame::main_control();
  return control ? control->StartTransaction() : zurav::contract::status::kNoControl;
}

int DB_CommitTransaction() {
  zurav::frame::CVorbinCADdb* control = zurav::frame::main_control();
  return control ? control->CommitTransaction() : zurav::contract::status::kNoControl;
}

int DB_RollbackTransaction() {
  zurav::frame::CVorbinCADdb* control = zurav::frame::main_control();
  return control ? control->RollbackTransaction() : zurav::contract::status::kNoControl;
}
