// The library credentials: the two login strings of the settings file.
#pragma once

#include <memory>
#include <string>

#include "settings/settings.h"

namespace zurav::frame {

struct Credentials {
  std::shared_ptr<const settings::Snapshot> from;  // the settings they were read from
  bool ok = false;
  std::string name;
  std::string key;
  std::string error;  // when !ok: names the file and the fix, never a credential
};

// The credentials of the settings file. `fresh`: as the file is now (its
// watch is checked); otherwise as last seen, without a system call, which
// suits a caller that hands them to VerifyLogin: the control checks the file
// as it is now and refuses a pair the file no longer holds. Refused (!ok)
// when the file is missing, unreadable, readable by group or others, or
// lacks a credential.
Credentials library_credentials(bool fresh);

}  // namespace zurav::frame
