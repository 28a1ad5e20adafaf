// The library credentials: the two login strings of the settings file, read
// again whenever the file changes.
#pragma once

#include <string>

namespace zurav::frame {

// Fills *name and *key from the settings file. Refuses (false, *error naming
// the file and the fix) when the file is missing, malformed, readable by
// group or others, or lacks a credential. Never logs or reports a credential.
bool library_credentials(std::string* name, std::string* key, std::string* error);

}  // namespace zurav::frame
