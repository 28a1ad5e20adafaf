#include "frame/main_control.h"

#include <stdexcept>
#include <string>

#include "frame/host_dialog.h"
#include "contract/classes.h"
#include "frame/operation.h"

namespace zurav::frame {

using automation::Driver;
using automation::Ref;
using contract::ArgType;
using contract::Dir;
namespace mc = contract::main_control;

// The types an output of any type may have.
#define ZURAV_ANY_OUTPUT                                                                  \
  ArgType::I2, ArgType::I4, ArgType::NullableI4, ArgType::R8, ArgType::Bool, ArgType::Text, \
      ArgType::CutText, ArgType::Date, ArgType::Bytes

template <class... T>
void MethodArgs::next(Dir dir, T... types) {
  if (at_ < method_.max_args) {
    const contract::ArgDesc& arg = method_.args[at_];
    const bool by_reference = arg.dir != Dir::In;
    if ((dir != Dir::In) == by_reference && ((arg.type == types) || ...)) {
      ++at_;
      return;
    }
  }
  throw std::logic_error("argument " + std::to_string(at_ + 1) + " put for " + method_.name +
                         " is not the one its description has there");
}

// Each put: the argument it may be, then the value.
#define ZURAV_PUT(signature, put, dir, ...) \
  MethodArgs& MethodArgs::signature {       \
    next(dir, __VA_ARGS__);                 \
    args_.put;                              \
    return *this;                           \
  }
ZURAV_PUT(i2(int16_t v), i2(v), Dir::In, ArgType::I2)
ZURAV_PUT(i4(int32_t v), i4(v), Dir::In, ArgType::I4, ArgType::NullableI4)
ZURAV_PUT(r8(double v), r8(v), Dir::In, ArgType::R8)
ZURAV_PUT(text(const char* v), text(v), Dir::In, ArgType::Text, ArgType::CutText, ArgType::Date,
          ArgType::Unused)
ZURAV_PUT(absent_text(), absent_text(), Dir::In, ArgType::Text, ArgType::CutText)
ZURAV_PUT(bytes(VARIANT* v), out_variant(v), Dir::In, ArgType::Bytes)
ZURAV_PUT(out_i2(int16_t* where), out_i2(where), Dir::Out, ArgType::I2)
ZURAV_PUT(out_i4(int32_t* where), out_i4(where), Dir::Out, ArgType::I4, ArgType::NullableI4)
ZURAV_PUT(out_r8(double* where), out_r8(where), Dir::Out, ArgType::R8)
ZURAV_PUT(out_bool(VARIANT_BOOL* where), out_bool(where), Dir::Out, ArgType::Bool)
ZURAV_PUT(out_text(BSTR* where), out_text(where), Dir::Out, ArgType::Text, ArgType::CutText)
ZURAV_PUT(out_variant(VARIANT* where), out_variant(where), Dir::Out, ZURAV_ANY_OUTPUT)
ZURAV_PUT(omitted(), omitted(), Dir::Out, ZURAV_ANY_OUTPUT)
#undef ZURAV_PUT
#undef ZURAV_ANY_OUTPUT

automation::Args& MethodArgs::complete() {
  if (at_ != method_.max_args) {
    throw std::logic_error(std::string(method_.name) + " is called with " + std::to_string(at_) +
                           " of its " + std::to_string(method_.max_args) + " arguments");
  }
  return args_;
}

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

int CVorbinCADdb::call(MethodArgs& args) {
  return Driver(object_.get()).call_i2(args.method().id, args.complete());
}

int CVorbinCADdb::call(const contract::MemberDesc& method) {
  MethodArgs none(method);
  return call(none);
}

int CVorbinCADdb::CloseConnection() { return call(mc::CloseConnection); }
int CVorbinCADdb::StartTransaction() { return call(mc::StartTransaction); }
int CVorbinCADdb::CommitTransaction() { return call(mc::CommitTransaction); }
int CVorbinCADdb::RollbackTransaction() { return call(mc::RollbackTransaction); }
int CVorbinCADdb::VerifyConnection() { return call(mc::VerifyConnection); }

int CVorbinCADdb::GetDatabaseID(int32_t* id) {
  int32_t value = 0;
  MethodArgs args(mc::GetDatabaseID);
  args.out_i4(&value);
  const int status = call(args);
  if (id) *id = value;
  return status;
}

int CVorbinCADdb::OpenConnection() {
  MethodArgs args(mc::OpenConnection);
  args.absent_text().absent_text().absent_text();
  return call(args);
}

int CVorbinCADdb::GetError(std::string* text, int32_t* code) {
  BSTR message = nullptr;
  int32_t value = 0;
  MethodArgs args(mc::GetError);
  args.out_text(&message).out_i4(&value);
  int status = 0;
  try {
    status = call(args);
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
  MethodArgs args(mc::GetSWFeature);
  args.i4(feature).out_bool(&on);
  const int status = call(args);
  if (enabled) *enabled = on != VARIANT_FALSE;
  return status;
}

int CVorbinCADdb::GetNullValue(int32_t* value) {
  int32_t v = 0;
  MethodArgs args(mc::GetNullValue);
  args.out_i4(&v);
  const int status = call(args);
  if (value) *value = v;
  return status;
}

}  // namespace zurav::frame
