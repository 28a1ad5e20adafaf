// The full path of a resource: its server's path, a separator when that
// path ends in neither "\" nor "/", then the resource's relative path.
#pragma once

#include "zurav/config.h"

namespace zurav::config {

// The separator a server path uses: "/" when it holds a "/", "\" when it
// holds only backslashes, "/" when it holds neither.
char path_separator_of(const char* server_path);

// Fills resource->path from server.path and relPath (cut to the field). An
// empty server path gives the relative path alone.
void compose_resource_path(ResourceDBEnt* resource);

}  // namespace zurav::config
