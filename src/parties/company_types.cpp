// The company-type operations: read, insert, update, delete, dependency
// query, replace and list, with the company-type cache kept up to date.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "cache/cache.h"
#include "frame/arguments.h"
#include "parties/company_type_cache.h"
#include "parties/fields.h"
#include "text/text.h"
#include "zurav/parties.h"

namespace {

namespace frame = zurav::frame;
namespace parties = zurav::parties;
namespace type_cache = zurav::parties::company_type_cache;
using parties::kCompanyType;

const char* const kEntity = "Company Types";
const frame::EntityExports kExports{kCompanyType, kEntity, "the company type record"};

bool cache_on() { return zurav::cache::query(zurav::cache::kCompanyTypes); }

std::string_view description_of(const CompanyTypeDBEnt* rec) {
  if (rec == nullptr) return {};
  return std::string_view(rec->description, strnlen(rec->description, sizeof rec->description));
}

}  // namespace

unsigned char DB_GetCompanyType(CompanyTypeDBEnt* rec) {
  return kExports.get("DB_GetCompanyType", rec);
}

void DB_AddNewCompanyType(const CompanyTypeDBEnt* const rec) {
  // A company type is inserted by its code: no key is assigned or read back.
  kExports.insert("DB_AddNewCompanyType", rec);
  if (cache_on()) type_cache::add(*rec);
}

void DB_SetCompanyType(const CompanyTypeDBEnt* const rec) {
  kExports.set("DB_SetCompanyType", rec);
  if (cache_on()) type_cache::update(*rec);
}

void DB_DeleteCompanyType(const CompanyTypeDBEnt* const rec) {
  kExports.remove("DB_DeleteCompanyType", rec);
  if (cache_on()) type_cache::remove(*rec);
}

bool DB_CompanyTypeHasDependents(CompanyTypeDBEnt* rec) {
  return kExports.dependents("DB_CompanyTypeHasDependents", rec);
}

void DB_ReplaceCompanyType(CompanyTypeDBEnt* rec, const char* newCode) {
  frame::require(rec, kEntity, "DB_ReplaceCompanyType", "the company type record");
  frame::require(newCode, kEntity, "DB_ReplaceCompanyType", "the new code");
  zurav::automation::Args args;
  args.text(newCode);
  frame::replace(kCompanyType, rec, args);
}

void DB_GetAllCompanyTypes(IDispatch* login, std::vector<CompanyTypeDBEnt*>& list) {
  frame::ListGuard<CompanyTypeDBEnt> guard(list, &DB_FreeCompanyTypeEnt);

  // Served from the cache when it holds the whole list: the cached copies
  // join the list, which is then ordered by description. A cache that holds
  // only the types added since it was last cleared answers nothing here.
  if (cache_on() && type_cache::complete() && !type_cache::empty()) {
    type_cache::copy_all_to(list);
    std::stable_sort(list.begin(), list.end(),
                     [](const CompanyTypeDBEnt* a, const CompanyTypeDBEnt* b) {
                       if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
                       return zurav::text::compare_ci(description_of(a), description_of(b)) < 0;
                     });
  }
  if (!list.empty()) {
    guard.commit();
    return;
  }

  try {
    frame::list_all(kCompanyType, list, &DB_FreeCompanyTypeEnt, login, &DB_NewCompanyTypeEnt);
  } catch (const CDBCException&) {
    type_cache::clear();
    throw;
  }
  if (cache_on()) type_cache::fill_from(list);
  guard.commit();
}

void DB_FindCompanyTypeDescr(const char* code, char* descr) {
  if (descr == nullptr) return;
  if (code == nullptr) {
    descr[0] = '\0';
    return;
  }
  std::vector<CompanyTypeDBEnt*> types;
  // On failure the list operation leaves `types` empty; its exception passes on.
  DB_GetAllCompanyTypes(nullptr, types);
  descr[0] = '\0';
  for (const CompanyTypeDBEnt* type : types) {
    // Byte equality over the field and its terminator: exact and case-sensitive.
    if (type != nullptr && std::strncmp(type->code, code, sizeof type->code) == 0) {
      zurav::text::bounded_copy(descr, sizeof type->description, description_of(type));
      break;
    }
  }
  DB_FreeCompanyTypeList(types);
}
