#include "parties/company_type_cache.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>

#include "cache/cache.h"
#include "cache/list_cache.h"
#include "text/text.h"

namespace zurav::parties::company_type_cache {
namespace {

using Owned = cache::Owned<CompanyTypeDBEnt, &DB_FreeCompanyTypeEnt>;

// The key of an entry is the code of its own cached copy.
struct CodeLess {
  bool operator()(const char* a, const char* b) const { return text::compare_ci(a, b) < 0; }
};
using Cache = cache::ListCache<const char*, Owned, CodeLess>;

Cache& entries() {
  static Cache cached;
  return cached;
}

// A terminated copy of a caller's record.
Owned copy_of(const CompanyTypeDBEnt& rec) {
  return cache::owned_copy<CompanyTypeDBEnt, &DB_FreeCompanyTypeEnt>(rec, &DB_NewCompanyTypeEnt,
                                                                     &DB_CopyCompanyTypeEnt);
}

void release_at_unload() { entries().clear(); }

// The routine and the release are registered with the first entry: before
// that there is nothing to flush or release.
void register_once() {
  static const bool registered = [] {
    cache::register_routine(cache::kCompanyTypes, &refresh);
    cache::register_release(&release_at_unload);
    return true;
  }();
  (void)registered;
}

void insert(Owned copy) {
  register_once();
  const char* key = copy->code;
  entries().insert(key, std::move(copy));
}

}  // namespace

bool empty() { return entries().empty(); }
bool complete() { return entries().complete(); }
std::size_t size() { return entries().size(); }

void copy_all_to(std::vector<CompanyTypeDBEnt*>& list) {
  for (const auto& entry : entries().entries()) {
    Owned copy = copy_of(*entry.second);
    list.push_back(copy.get());
    copy.release();
  }
}

void fill_from(const std::vector<CompanyTypeDBEnt*>& list) {
  // The copies are made before the old entries go, so that running out of
  // memory leaves the cache as it was.
  Cache::Map fresh;
  for (const CompanyTypeDBEnt* rec : list) {
    if (rec == nullptr) continue;
    Owned copy = copy_of(*rec);
    const char* key = copy->code;
    fresh.emplace(key, std::move(copy));
  }
  if (!fresh.empty()) register_once();
  entries().fill(std::move(fresh));
}

void add(const CompanyTypeDBEnt& rec) {
  Owned copy = copy_of(rec);
  if (entries().find(copy->code) != nullptr) return;
  insert(std::move(copy));
}

void update(const CompanyTypeDBEnt& rec) {
  Owned copy = copy_of(rec);
  Owned* found = entries().find(copy->code);
  if (found == nullptr) return;
  // The new code equals the key without regard to case, so the entry keeps
  // its place in the map.
  DB_CopyCompanyTypeEnt(copy.get(), found->get());
}

void remove(const CompanyTypeDBEnt& rec) {
  Owned copy = copy_of(rec);
  entries().erase(copy->code);
}

void clear() { entries().clear(); }

bool drop() {
  const bool on = cache::query(cache::kCompanyTypes);
  if (on && !entries().empty()) clear();
  return on;
}

void refresh(bool reload) {
  if (!cache::query(cache::kCompanyTypes) || entries().empty()) return;
  clear();
  if (!reload) return;
  std::vector<CompanyTypeDBEnt*> loaded;
  try {
    // With the switch on, the list operation fills the cache again.
    DB_GetAllCompanyTypes(nullptr, loaded);
  } catch (...) {
    clear();
  }
  DB_FreeCompanyTypeList(loaded);
}

}  // namespace zurav::parties::company_type_cache
