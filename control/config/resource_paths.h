// How a path is matched with the resources of the site. A resource's full
// path is its server's path, a separator and its relative path; the
// separator is the server path's own ("/" when it holds a "/", "\" when it
// holds only backslashes, "/" when it holds neither), and a path is compared
// with a resource by that resource's separator. Paths are compared the way
// the site's file system compares them (POSIX: exactly, letter case
// included), component by component: repeated separators count as one, "."
// components are dropped and ".." removes the component before it, so a path
// cannot climb out of a resource and still match it. Stored paths stay as
// given; each resource keeps its normalised full path (match_key) beside
// them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/store.h"

namespace zurav::control::resource_paths {

// The separator a resource on a server with this path is compared by.
char separator_of(std::string_view server_path);

// `path` normalised at `sep`: a leading separator kept (an absolute path),
// the components joined by `sep`. Empty when the path is empty, holds no
// component, or climbs above its start with "..".
std::string normalise(std::string_view path, char sep);

// The normalised full path of a resource.
std::string match_key(std::string_view server_path, std::string_view rel_path, char* sep);

// The keys a resource holding `path` may have, compared by `sep`: every
// whole-component prefix of the normalised path, longest first.
std::vector<std::string> candidate_keys(std::string_view path, char sep);

// Whether `key` (normalised at `sep`) is a whole-component prefix of the
// normalised `path`, or `path` itself.
bool holds(const std::string& key, const std::string& path, char sep);

// Rewrites the match keys of the resources where `column` (a fixed name,
// "zv_resource.id" or "zv_resource.server_id") is `value`, from the stored
// paths.
void refresh_match_keys(store::Connection& connection, const char* column, int64_t value);

// The id of the resource whose full path is the longest whole-component
// prefix of `path` (only active ones when `active_only`), 0 for none. One
// indexed lookup per component of the path and separator.
int64_t find_resource(store::Connection& connection, std::string_view path, bool active_only);

}  // namespace zurav::control::resource_paths
