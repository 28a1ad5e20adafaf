#include "frame/credentials.h"

#include "settings/settings.h"

namespace zurav::frame {

bool library_credentials(std::string* name, std::string* key, std::string* error) {
  // The settings file as it is now; unchanged, it costs no file-system call.
  const std::shared_ptr<const settings::Snapshot> now = settings::current();
  if (!now->ok) {
    if (error) *error = now->error;
    return false;
  }
  return settings::credentials(now->settings, name, key, error);
}

}  // namespace zurav::frame
