// The resource operations: read (from the resource cache when it holds the
// resource), update, delete, insert, the dependency query and the lists,
// with the resource cache kept in step with the database; and the lookup of
// the resource that holds a file-system path.
#include <cstring>
#include <memory>
#include <string>

#include "config/arguments.h"
#include "config/cache_switch.h"
#include "config/caches.h"
#include "config/resource_path.h"
#include "config/fields.h"
#include "contract/classes/resource.h"
#include "frame/list_guard.h"
#include "frame/module.h"
#include "text/text.h"
#include "zurav/config.h"

namespace zurav::config {

char path_separator_of(const char* server_path) {
  if (std::strchr(server_path, '/') != nullptr) return '/';
  if (std::strchr(server_path, '\\') != nullptr) return '\\';
  return '/';
}

void compose_resource_path(ResourceDBEnt* resource) {
  const char* server_path = resource->server.path;
  std::string path(server_path, strnlen(server_path, sizeof resource->server.path));
  if (!path.empty() && path.back() != '\\' && path.back() != '/') {
    path += path_separator_of(path.c_str());
  }
  path.append(resource->relPath, strnlen(resource->relPath, sizeof resource->relPath));
  text::bounded_copy(resource->path, sizeof resource->path, path);
}

}  // namespace zurav::config

namespace {

namespace frame = zurav::frame;
namespace config = zurav::config;
namespace automation = zurav::automation;
namespace rs = zurav::contract::resource;
using config::kResource;

const char* const kEntity = "Resource";
const frame::EntityExports kExports{kResource, kEntity, "the resource record"};

bool cache_on() { return config::resource_cache_on(); }

config::ResourceDBCache& cache() { return config::ResourceDBCache::instance(); }

// A copy of a record as the cache takes it (entity kind 10 whatever the
// caller's record holds).
ResourceDBEnt cache_copy(const ResourceDBEnt& rec) {
  ResourceDBEnt copy;
  DB_CopyResourceEnt(const_cast<ResourceDBEnt*>(&rec), &copy);
  return copy;
}

// Copies the cached resource with `id` into `dest`; false when not cached.
bool find_cached(int32_t id, ResourceDBEnt* dest) {
  ResourceDBEnt* found = cache().Find(id);
  if (found == nullptr) return false;
  DB_CopyResourceEnt(found, dest);
  DB_FreeResourceEnt(found);
  return true;
}

// Reads the resource the object holds and composes its full path.
void read_resource(automation::Driver& object, ResourceDBEnt* into) {
  frame::read_record(object, into, config::kResourceRead);
  config::compose_resource_path(into);
}

void read_resource_properties(automation::Driver& object, ResourceDBEnt* into) {
  frame::read_properties(object, into, config::kResourceRead);
  config::compose_resource_path(into);
}

// The resource with the record's id from the database, through `login`
// (null: a login of its own).
bool select_resource(IDispatch* login, ResourceDBEnt* resource) {
  frame::Operation op(kResource.cls, login);
  frame::begin(op);
  frame::write_record(op, resource, kResource.key);
  if (op.execute_checked(frame::ACTION_SELECT, kResource.context.select) == frame::STATUS_NO_ROW) {
    op.reset();
    return false;
  }
  ResourceDBEnt read = *resource;
  read_resource(op.object(), &read);
  op.reset();
  *resource = read;
  return true;
}

// After a change through the library: with the cache on, the stored
// resource replaces what the cache held of it (a resource whose server
// changed comes back with its new server path); with the cache off nothing
// consults it, and it is emptied so that it never answers what the database
// no longer holds when it is switched on.
void refresh_cached(int32_t id) {
  if (!cache_on()) {
    cache().Clear();
    return;
  }
  if (cache().IsEmpty()) return;
  ResourceDBEnt stored;
  DB_InitResourceEnt(&stored);
  stored.id = id;
  try {
    if (!select_resource(nullptr, &stored)) {
      cache().Remove(&stored);
    } else if (!cache().Update(&stored)) {
      cache().Add(&stored);
    }
  } catch (const CDBCException&) {
    // The change itself is done; a cache that cannot learn of it is dropped.
    cache().Clear();
  }
}

// The list of resources from the database through `login`, only the active
// ones when `active_only`, appended to `list` all or nothing.
void read_list(IDispatch* login, bool login_first, bool active_only, const int32_t* server_id,
               std::vector<ResourceDBEnt*>& list) {
  frame::ListGuard<ResourceDBEnt> guard(list, &DB_FreeResourceEnt);
  frame::Operation op(kResource.cls, login);
  if (login_first) {
    op.put_login();
    op.reset();
  } else {
    frame::begin(op);
  }
  if (active_only) op.object().put_i2(rs::Active.id, 1);
  if (server_id != nullptr) op.object().put_i4(rs::ServerId.id, *server_id);
  if (op.execute_checked(frame::ACTION_SELECT, kResource.context.list_select) !=
      frame::STATUS_NO_ROW) {
    do {
      ResourceDBEnt*& slot = guard.add_slot();
      DB_NewResourceEnt(slot);
      read_resource(op.object(), slot);
    } while (op.next_checked(kResource.context.list_next));
  }
  op.reset();
  op.release();
  guard.commit();
}

// Appends copies of the whole cached list (name order) to `list`, the
// inactive resources left out when `active_only`. False, and `list` as it
// was, unless the cache holds the whole list.
bool from_cache(std::vector<ResourceDBEnt*>& list, bool active_only) {
  if (!cache_on()) return false;
  return active_only ? cache().GetAllActive(list) : cache().GetAll(list);
}

}  // namespace

unsigned char DB_GetResource(IDispatch* login, ResourceDBEnt* resource) {
  config::require(resource, kEntity, "DB_GetResource", "the resource record");
  if (cache_on() && !cache().IsEmpty() && find_cached(resource->id, resource)) {
    return 1;
  }
  return select_resource(login, resource) ? 1 : 0;
}

void DB_SetResource(ResourceDBEnt* resource) {
  kExports.set("DB_SetResource", resource);
  refresh_cached(resource->id);
}

void DB_DeleteResource(ResourceDBEnt* resource) {
  kExports.remove("DB_DeleteResource", resource);
  if (cache_on()) {
    ResourceDBEnt gone = cache_copy(*resource);
    cache().Remove(&gone);
  } else {
    cache().Clear();
  }
}

void DB_AddNewResource(ResourceDBEnt* resource) {
  kExports.add("DB_AddNewResource", resource, &read_resource_properties);
  if (!cache_on()) {
    cache().Clear();
  } else if (!cache().IsEmpty()) {
    ResourceDBEnt added = cache_copy(*resource);
    cache().Add(&added);
  }
}

unsigned char DB_ResourceHasDependents(ResourceDBEnt* resource) {
  return kExports.dependents("DB_ResourceHasDependents", resource) ? 1 : 0;
}

void DB_GetAllResources(std::vector<ResourceDBEnt*>& list, bool activeOnly) {
  if (from_cache(list, activeOnly)) return;
  const std::size_t start = list.size();
  read_list(nullptr, false, activeOnly, nullptr, list);
  if (!cache_on()) return;
  // A list of the active resources makes the cache whole for requests of
  // active resources only, so that no list of all of them misses one.
  std::vector<ResourceDBEnt*> read(list.begin() + start, list.end());
  const bool loaded = activeOnly ? cache().LoadActive(read) : cache().Load(read);
  if (!loaded) cache().Clear();
}

void DB_GetAllResources(std::vector<ResourceDBEnt*>& list, IDispatch* login) {
  // The database is asked for the active resources, and so is the cache.
  if (from_cache(list, true)) return;
  const std::size_t start = list.size();
  read_list(login, true, true, nullptr, list);
  if (!cache_on()) return;
  std::vector<ResourceDBEnt*> read(list.begin() + start, list.end());
  cache().LoadActive(read);  // an empty list leaves the cache as it was
}

void DB_GetAllResourcesByServerID(int32_t serverId, std::vector<ResourceDBEnt*>& list) {
  read_list(nullptr, false, false, &serverId, list);
}

int32_t DB_VerifyResource(const char* path, ResourceDBEnt* resource, bool flag) {
  config::require(path, kEntity, "DB_VerifyResource", "the path");
  config::require(resource, kEntity, "DB_VerifyResource", "the resource record");
  frame::Operation op(kResource.cls);
  frame::begin(op);
  const bool cached = cache_on() && !cache().IsEmpty();
  VARIANT known;
  VariantInit(&known);
  if (cached) {
    // The cache's own array, passed by reference: the call copies neither
    // the array nor its records, and nothing here clears it.
    const VARIANT* array = cache().RecordsArray();
    if (array != nullptr) {
      known.vt = VT_BYREF | VT_VARIANT;
      known.pvarVal = const_cast<VARIANT*>(array);
    }
  }
  int32_t id = 0;
  {
    automation::Args args;
    args.text(path).i2(flag ? 1 : 0).variant(known).out_i4(&id);
    op.object().call(rs::VerifyResource.id, args);
  }
  if (id > 0) {
    ResourceDBEnt read = *resource;
    read_resource_properties(op.object(), &read);
    *resource = read;
    if (cached) {
      ResourceDBEnt probe;
      DB_InitResourceEnt(&probe);
      if (!find_cached(id, &probe)) {
        ResourceDBEnt added = cache_copy(*resource);
        cache().Add(&added);
      }
    }
  }
  op.reset();
  return id;
}

int32_t DB_ValidateResource(const char* path, unsigned char* isResource, int32_t* resourceId,
                            bool flag) {
  config::require(isResource, kEntity, "DB_ValidateResource", "the isResource flag");
  config::require(resourceId, kEntity, "DB_ValidateResource", "the resource id");
  *isResource = 0;
  *resourceId = 0;
  const frame::ModuleState& state = frame::module();
  if (!state.control || !state.connection_open || path == nullptr) return 0;
  std::string adjusted(path);
  const std::size_t n = adjusted.size();
  if (n > 3 && (adjusted.back() == '\\' || adjusted.back() == '/')) {
    const std::size_t colon = adjusted.rfind(':');
    // A drive root ("C:\") keeps its separator.
    if (colon == std::string::npos || colon != n - 2) adjusted.pop_back();
  }
  ResourceDBEnt* found = nullptr;
  DB_NewResourceEnt(found);
  std::unique_ptr<ResourceDBEnt, void (*)(ResourceDBEnt*)> owned(found, &DB_FreeResourceEnt);
  const int32_t id = DB_VerifyResource(adjusted.c_str(), found, flag);
  // An answer of 0 or less is no resource.
  if (id > 0) {
    *isResource = 1;
    *resourceId = id;
  }
  return 0;
}
