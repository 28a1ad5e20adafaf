#include "frame/credentials.h"

namespace zurav::frame {

Credentials library_credentials(bool fresh) {
  Credentials out;
  if (!fresh) out.from = settings::last_seen();
  // Unchanged, the file costs one read of its watch and no file-system call.
  if (out.from == nullptr || !out.from->ok) out.from = settings::current();
  if (!out.from->ok) {
    out.error = out.from->error;
    return out;
  }
  out.ok = settings::credentials(out.from->settings, &out.name, &out.key, &out.error);
  return out;
}

}  // namespace zurav::frame
