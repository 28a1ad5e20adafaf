/*
 * Creates the main control as an automation object and turns each wrapper method into one dispatch
 * call on it. A method puts its inputs, and pointers to its own locals for the outputs, into an
 * Args; call_status sends that through Driver under the member's id, and the locals are then
 * copied to the caller. Output pointers may be null, in which case that value is dropped. The
 * status comes back unchanged, so callers judge it themselves.
 */
#include "frame/main_control.h"

#include "frame/host_dialog.h"
#include "contract/classes.h"
#include "frame/operation.h"

namespace zurav::frame {

using automation::Args;
using automation::Driver;
using automation::Ref;

std::unique_ptr<CVorbinCADdb> CVorbinCADdb::create(HostDialog* host, HRESULT* result) {
  IDispatch* made = nullptr;
  HRESULT hr = automation::create_object(contract::main_control::kClass.clsid, &made);
  // A success code without an object counts as a failure, so a null return always comes with a
  // failed *result.
  if (SUCCEEDED(hr) && made == nullptr) hr = E_FAIL;
  if (result) *result = hr;
  if (FAILED(hr)) return nullptr;
  return std::unique_ptr<CVorbinCADdb>(new CVorbinCADdb(host, Ref::adopt(made)));
}

CVorbinCADdb::CVorbinCADdb(HostDialog* host, Ref object) : host_(host), object_(std::move(object)) {
  if (host_ != nullptr) {
    host_->attach_child(kControlChildId, contract::main_control::kClass.clsid, "Database Active X Control");
  }
}

// The dialog lets go of the child first, while the object is still held; the reference is dropped
// after that.
CVorbinCADdb::~CVorbinCADdb() {
  if (host_ != nullptr) host_->detach_child(kControlChildId);
  object_.reset();
}

int CVorbinCADdb::call_status(DISPID id, Args& args) {
  return Driver(object_.get()).call_i2(id, args);
}

int CVorbinCADdb::CloseConnection() {
  Args none;
  return call_status(contract::main_control::CloseConnection.id, none);
}

int CVorbinCADdb::StartTransaction() {
  Args none;
  return call_status(contract::main_control::StartTransaction.id, none);
}

int CVorbinCADdb::CommitTransaction() {
  Args none;
  return call_status(contract::main_control::CommitTransaction.id, none);
}

int CVorbinCADdb::RollbackTransaction() {
  Args none;
  return call_status(contract::main_control::RollbackTransaction.id, none);
}

int CVorbinCADdb::GetDatabaseID(int32_t* id) {
  int32_t value = 0;
  Args args;
  args.out_i4(&value);
  const int status = call_status(contract::main_control::GetDatabaseID.id, args);
  if (id) *id = value;
  return status;
}

int CVorbinCADdb::VerifyConnection() {
  Args none;
  return call_status(contract::main_control::VerifyConnection.id, none);
}

int CVorbinCADdb::OpenConnection() {
  Args args;
  args.absent_text().absent_text().absent_text();
  return call_status(contract::main_control::OpenConnection.id, args);
}

int CVorbinCADdb::GetError(std::string* text, int32_t* code) {
  BSTR message = nullptr;
  int32_t value = 0;
  Args args;
  args.out_text(&message).out_i4(&value);
  int status = 0;
  // The string written to message belongs to this method. The call may throw after the control has
  // set it, so it is freed on that path as well as after the copy.
  try {
    status = call_status(contract::main_control::GetError.id, args);
  } catch (...) {
    SysFreeString(message);
    throw;
  }
  if (text) *text = automation::from_bstr(message);
  SysFreeString(message);
  if (code) *code = value;
  return status;
}

int CVorbinCADdb::GetSWFeature(int32_t feature, bool* enabled) {
  VARIANT_BOOL on = VARIANT_FALSE;
  Args args;
  args.i4(feature).out_bool(&on);
  const int status = call_status(contract::main_control::GetSWFeature.id, args);
  // VARIANT_TRUE is -1, not 1, so the test is against VARIANT_FALSE.
  if (enabled) *enabled = on != VARIANT_FALSE;
  return status;
}

int CVorbinCADdb::GetNullValue(int32_t* value) {
  int32_t v = 0;
  Args args;
  args.out_i4(&v);
  const int status = call_status(contract::main_control::GetNullValue.id, args);
  if (value) *value = v;
  return status;
}

}  // namespace zurav::frame
