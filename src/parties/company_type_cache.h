// The company-type cache: one process-wide ordered map from a type's code
// (compared without regard to case) to the library's own copy of the type.
// It is consulted and filled only while the cache switch for company types is
// on; the operations in company_types.cpp decide when. The list is answered
// from it only when it is complete (cache/list_cache.h).
#pragma once

#include <cstddef>
#include <vector>

#include "zurav/parties.h"

namespace zurav::parties::company_type_cache {

bool empty();
// Filled from the whole list since it was last cleared.
bool complete();
std::size_t size();

// Appends a new copy of every cached type to `list`, in the map's order.
void copy_all_to(std::vector<CompanyTypeDBEnt*>& list);

// Empties the cache, then stores a copy of every record of `list` (the whole
// list) under its code; of codes equal without regard to case the first one
// stays. The cache is complete afterwards.
void fill_from(const std::vector<CompanyTypeDBEnt*>& list);

// Stores a copy of `rec` unless an entry has its code already. These three
// keep the entries in step with a change; they do not make the cache complete.
void add(const CompanyTypeDBEnt& rec);
// Copies code and description of `rec` into the entry with its code, if any.
void update(const CompanyTypeDBEnt& rec);
// Removes the entry with rec's code, if any.
void remove(const CompanyTypeDBEnt& rec);

// Releases every cached copy; the cache is not complete until the next fill.
void clear();

// The drop of the cache switch: with the switch on, releases every cached
// copy; answers whether the switch is on.
bool drop();

// The flush and refresh routine registered for company types: drops the
// cache and, with reload true, fills it again from the database. Never throws;
// a failing reload leaves the cache empty.
void refresh(bool reload);

}  // namespace zurav::parties::company_type_cache
