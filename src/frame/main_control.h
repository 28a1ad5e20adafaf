// CVorbinCADdb: the library's wrapper of the main control, the control object
// hosted as child 1002 of a host dialog. One method per member of the main
// control; each answers the member's 16-bit status, sign-extended. A failure
// of the automation layer passes to the caller as CDispatchException.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "automation/driver.h"

namespace zurav::frame {

class HostDialog;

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

  // Any other member with a 16-bit status (the document members).
  int call_status(DISPID id, automation::Args& args);

 private:
  CVorbinCADdb(HostDialog* host, automation::Ref object);

  HostDialog* host_;
  automation::Ref object_;
};

}  // namespace zurav::frame
