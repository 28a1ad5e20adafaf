// CVorbinCADdb: the library's wrapper of the main control, the control object
// hosted as child 1002 of a host dialog. One method per member of the main
// control; each answers the member's 16-bit status, sign-extended. A failure
// of the automation layer passes to the caller as CDispatchException.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "automation/driver.h"
#include "contract/member.h"

namespace zurav::frame {

class HostDialog;

// The arguments of one call of a main-control method, put in the order of
// the method's description (contract/classes/main_control.h). Each put is
// checked against the argument the description has at its place (its type,
// and whether it travels by value or by reference), and a call is made only
// with every argument the method takes: a put that does not match is a
// fault of the library, thrown as std::logic_error before anything is sent.
class MethodArgs {
 public:
  explicit MethodArgs(const contract::MemberDesc& method) : method_(method) {}
  MethodArgs(const MethodArgs&) = delete;
  MethodArgs& operator=(const MethodArgs&) = delete;

  MethodArgs& i2(int16_t v);
  MethodArgs& i4(int32_t v);        // also a NullableI4
  MethodArgs& r8(double v);
  MethodArgs& text(const char* v);  // a Text, a CutText, a date as its text, or an unused value
  MethodArgs& absent_text();
  // Bytes, passed by reference to the caller's variant.
  MethodArgs& bytes(VARIANT* v);
  // By reference: an output, or a value the method reads and may write back.
  MethodArgs& out_i2(int16_t* where);
  MethodArgs& out_i4(int32_t* where);
  MethodArgs& out_r8(double* where);
  MethodArgs& out_bool(VARIANT_BOOL* where);
  MethodArgs& out_text(BSTR* where);
  // An output of any type, into a variant; or one left out.
  MethodArgs& out_variant(VARIANT* where);
  MethodArgs& omitted();

  const contract::MemberDesc& method() const { return method_; }
  // The arguments, once every one the method takes was put.
  automation::Args& complete();

 private:
  // The argument at the next place, if it is one of `types` travelling `dir`.
  template <class... T>
  void next(contract::Dir dir, T... types);

  const contract::MemberDesc& method_;
  automation::Args args_;
  std::size_t at_ = 0;
};

class CVorbinCADdb {
 public:
  // Creates the main control by its class id and places it on `host` as
  // child 1002. On failure returns null and sets *result to the automation
  // result of the creation.
  static std::unique_ptr<CVorbinCADdb> create(HostDialog* host, HRESULT* result);

  // Destroys the control's window: takes it off its dialog, releases the object.
  ~CVorbinCADdb();
  CVorbinCADdb(const CVorbinCADdb&) = delete;
  CVorbinCADdb& operator=(const CVorbinCADdb&) = delete;

  // True while the control's window exists (its object is held).
  bool window_exists() const { return static_cast<bool>(object_); }
  IDispatch* object() const { return object_.get(); }

  int CloseConnection();
  int StartTransaction();
  int CommitTransaction();
  int RollbackTransaction();
  int GetDatabaseID(int32_t* id);
  int VerifyConnection();
  // Opens the control's connection with three absent strings, so that the
  // control uses its own configuration.
  int OpenConnection();
  int GetError(std::string* text, int32_t* code);
  int GetSWFeature(int32_t feature, bool* enabled);
  int GetNullValue(int32_t* value);

  // Any other method with a 16-bit status (the document members).
  int call(MethodArgs& args);
  // A method without arguments.
  int call(const contract::MemberDesc& method);

 private:
  CVorbinCADdb(HostDialog* host, automation::Ref object);

  HostDialog* host_;
  automation::Ref object_;
};

}  // namespace zurav::frame
