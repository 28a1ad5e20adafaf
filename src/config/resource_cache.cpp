// The resource cache: the id index owns the library's copies, the name index
// refers to them, and the safe array of their raw bytes is built on request.
#include <cstring>
#include <utility>

#include "cache/cache.h"
#include "config/caches.h"
#include "text/text.h"

namespace zurav::config {
namespace {

ResourceDBCache* g_instance = nullptr;

OwnedResource resource_copy(ResourceDBEnt* rec) {
  ResourceDBEnt* made = nullptr;
  DB_NewResourceEnt(made);
  OwnedResource owned(made);
  DB_CopyResourceEnt(rec, made);
  return owned;
}

std::string name_of(const ResourceDBEnt& rec) {
  return std::string(rec.name, strnlen(rec.name, sizeof rec.name));
}

bool acceptable(const ResourceDBEnt* rec) {
  return rec != nullptr && rec->entityKind == CONFIG_ENTITY_RESOURCE;
}

// Appends the copies once all are made, so that running out of memory leaves
// `list` as it was.
template <class Keep>
void append_copies(const std::multimap<std::string, ResourceDBEnt*, ResourceNameLess>& by_name,
                   std::vector<ResourceDBEnt*>& list, Keep keep) {
  std::vector<OwnedResource> copies;
  copies.reserve(by_name.size());
  for (const auto& entry : by_name) {
    if (keep(*entry.second)) copies.push_back(resource_copy(entry.second));
  }
  list.reserve(list.size() + copies.size());
  for (OwnedResource& copy : copies) list.push_back(copy.release());
}

// A byte array holding the raw record.
SAFEARRAY* record_bytes(const ResourceDBEnt& rec) {
  SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, sizeof(ResourceDBEnt));
  if (bytes == nullptr) return nullptr;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(bytes, &data))) {
    SafeArrayDestroy(bytes);
    return nullptr;
  }
  std::memcpy(data, &rec, sizeof rec);
  SafeArrayUnaccessData(bytes);
  return bytes;
}

}  // namespace

bool ResourceNameLess::operator()(const std::string& a, const std::string& b) const {
  return text::compare_ci(a, b) < 0;
}

Cache::~Cache() = default;

ResourceDBCache& ResourceDBCache::instance() {
  // Never destroyed: a host may unload from a static destructor of its own.
  if (g_instance == nullptr) g_instance = new ResourceDBCache;
  return *g_instance;
}

ResourceDBCache::~ResourceDBCache() {
  Clear();
  if (g_instance == this) g_instance = nullptr;
}

bool ResourceDBCache::GetAll(std::vector<ResourceDBEnt*>& list) {
  if (by_name_.empty() || !by_id_.complete() || active_only_) return false;
  append_copies(by_name_, list, [](const ResourceDBEnt&) { return true; });
  return true;
}

bool ResourceDBCache::GetAllActive(std::vector<ResourceDBEnt*>& list) {
  if (by_name_.empty() || !by_id_.complete()) return false;
  append_copies(by_name_, list, [](const ResourceDBEnt& rec) { return rec.active != 0; });
  return true;
}

bool ResourceDBCache::load(std::vector<ResourceDBEnt*>& list, bool active_only) {
  ById::Map fresh;
  ByName names;
  for (ResourceDBEnt* rec : list) {
    if (rec == nullptr || fresh.count(rec->id) != 0) continue;
    OwnedResource copy = resource_copy(rec);
    ResourceDBEnt* cached = copy.get();
    fresh.emplace(rec->id, std::move(copy));
    names.emplace(name_of(*cached), cached);
  }
  if (fresh.empty()) return false;
  register_caches();
  Clear();
  by_name_.swap(names);
  by_id_.fill(std::move(fresh));
  active_only_ = active_only;
  return true;
}

bool ResourceDBCache::Load(std::vector<ResourceDBEnt*>& list) { return load(list, false); }

bool ResourceDBCache::LoadActive(std::vector<ResourceDBEnt*>& list) { return load(list, true); }

ResourceDBEnt* ResourceDBCache::Find(int32_t id) {
  OwnedResource* found = by_id_.find(id);
  return found == nullptr ? nullptr : resource_copy(found->get()).release();
}

bool ResourceDBCache::Add(ResourceDBEnt* rec) {
  if (!acceptable(rec) || by_id_.find(rec->id) != nullptr) return false;
  OwnedResource copy = resource_copy(rec);
  ResourceDBEnt* cached = copy.get();
  std::string name = name_of(*cached);
  register_caches();
  drop_array();
  // The id index owns the copy before the name index refers to it, so that
  // running out of memory can leave a record unnamed but never a name
  // without its record.
  by_id_.insert(rec->id, std::move(copy));
  by_name_.emplace(std::move(name), cached);
  return true;
}

void ResourceDBCache::unfile_name(const ResourceDBEnt* cached) {
  auto range = by_name_.equal_range(name_of(*cached));
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == cached) {
      by_name_.erase(it);
      return;
    }
  }
  // Not found under its name: the entry is searched for by record.
  for (auto it = by_name_.begin(); it != by_name_.end(); ++it) {
    if (it->second == cached) {
      by_name_.erase(it);
      return;
    }
  }
}

bool ResourceDBCache::Update(ResourceDBEnt* rec) {
  if (!acceptable(rec)) return false;
  OwnedResource* found = by_id_.find(rec->id);
  if (found == nullptr) return false;
  ResourceDBEnt* cached = found->get();
  drop_array();
  unfile_name(cached);
  DB_CopyResourceEnt(rec, cached);
  // Filed under the name as the copy holds it (cut to its field).
  by_name_.emplace(name_of(*cached), cached);
  return true;
}

bool ResourceDBCache::Remove(ResourceDBEnt* rec) {
  if (!acceptable(rec)) return false;
  OwnedResource* found = by_id_.find(rec->id);
  if (found == nullptr) return false;
  drop_array();
  unfile_name(found->get());
  by_id_.erase(rec->id);
  return true;
}

bool ResourceDBCache::IsEmpty() { return by_id_.empty(); }

void ResourceDBCache::Clear() {
  drop_array();
  by_name_.clear();
  by_id_.clear();
  active_only_ = false;
}

bool ResourceDBCache::Reload() {
  Clear();
  const auto load_all = cache_loaders().all_resources;
  if (load_all == nullptr) return false;
  std::vector<ResourceDBEnt*> loaded;
  try {
    load_all(loaded);
    // With caching on the list operation has loaded the cache itself; this
    // keeps the cache whole also when it has not.
    if (cache::query(cache::kResources)) Load(loaded);
  } catch (const CDBCException&) {
    DB_FreeResourceEntList(loaded);
    Clear();
    return false;
  } catch (...) {
    DB_FreeResourceEntList(loaded);
    Clear();
    throw;
  }
  DB_FreeResourceEntList(loaded);
  return true;
}

void ResourceDBCache::drop_array() {
  if (array_ != nullptr) SafeArrayDestroy(array_);
  array_ = nullptr;
  array_variant_ = VARIANT{};
}

const VARIANT* ResourceDBCache::RecordsArray() {
  if (array_ != nullptr) return &array_variant_;
  if (by_id_.empty()) return nullptr;
  SAFEARRAY* outer = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<uint32_t>(by_id_.size()));
  if (outer == nullptr) return nullptr;
  int32_t index = 0;
  for (const auto& entry : by_id_.entries()) {
    SAFEARRAY* bytes = record_bytes(*entry.second);
    if (bytes == nullptr) {
      SafeArrayDestroy(outer);
      return nullptr;
    }
    VARIANT element{};
    element.vt = VT_ARRAY | VT_UI1;
    element.parray = bytes;
    // The element is stored as a copy; the byte array is ours to destroy.
    const HRESULT stored = SafeArrayPutElement(outer, &index, &element);
    SafeArrayDestroy(bytes);
    if (FAILED(stored)) {
      SafeArrayDestroy(outer);
      return nullptr;
    }
    ++index;
  }
  array_ = outer;
  array_variant_ = VARIANT{};
  array_variant_.vt = VT_ARRAY | VT_VARIANT;
  array_variant_.parray = array_;
  return &array_variant_;
}

}  // namespace zurav::config
