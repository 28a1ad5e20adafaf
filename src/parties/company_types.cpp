// The company-type operations: read, insert, update, delete, dependency
// query, replace and list, with the company-type cache kept up to date.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "cache/cache.h"
#include "parties/arguments.h"
#include "parties/company_type_cache.h"
#include "parties/list_guard.h"
#include "parties/sequences.h"
#include "text/text.h"
#include "zurav/parties.h"

namespace {

using zurav::frame::Operation;
namespace frame = zurav::frame;
namespace parties = zurav::parties;
namespace type_cache = zurav::parties::company_type_cache;

const char* const kEntity = "Company Types";

bool cache_on() { return zurav::cache::query(zurav::cache::kCompanyTypes); }

// Insert, update and delete share one shape: the write, Execute, the error
// text and a second Reset while the object is alive; the status is examined
// once the object and the login are gone. 11 is not an error here.
void change_company_type(const CompanyTypeDBEnt* rec, int16_t action, const char* context) {
  Operation op(parties::kCompanyTypeClass);
  op.reset();
  op.put_login();
  frame::write_record(op, rec, parties::kCompanyTypeFull);
  const int16_t status = op.execute(action);
  const std::string text = op.error_text();
  op.reset();
  if (status == frame::STATUS_FAILED || status == frame::STATUS_STORE_FAILED) {
    op.fail_with(status, context, text);
  }
  op.release();
}

std::string_view description_of(const CompanyTypeDBEnt* rec) {
  if (rec == nullptr) return {};
  return std::string_view(rec->description, strnlen(rec->description, sizeof rec->description));
}

}  // namespace

unsigned char DB_GetCompanyType(CompanyTypeDBEnt* rec) {
  parties::require_record(rec, kEntity, "DB_GetCompanyType", "the company type record");
  Operation op(parties::kCompanyTypeClass);
  op.reset();
  op.put_login();
  frame::write_record(op, rec, parties::kCompanyTypeKey);
  if (op.execute_checked(frame::ACTION_SELECT, "companyTypeObject->Execute(ACTION_SELECT)") ==
      frame::STATUS_NO_ROW) {
    return 0;
  }
  // Read into a copy so that a failing read leaves the caller's record whole.
  CompanyTypeDBEnt read = *rec;
  frame::read_record(op.object(), &read, parties::kCompanyTypeFull);
  *rec = read;
  return 1;
}

void DB_AddNewCompanyType(const CompanyTypeDBEnt* const rec) {
  parties::require_record(rec, kEntity, "DB_AddNewCompanyType", "the company type record");
  change_company_type(rec, frame::ACTION_INSERT, "companyTypeObject->Execute(ACTION_INSERT)");
  if (cache_on()) type_cache::add(*rec);
}

void DB_SetCompanyType(const CompanyTypeDBEnt* const rec) {
  parties::require_record(rec, kEntity, "DB_SetCompanyType", "the company type record");
  change_company_type(rec, frame::ACTION_UPDATE, "companyTypeObject->Execute(ACTION_UPDATE)");
  if (cache_on()) type_cache::update(*rec);
}

void DB_DeleteCompanyType(const CompanyTypeDBEnt* const rec) {
  parties::require_record(rec, kEntity, "DB_DeleteCompanyType", "the company type record");
  change_company_type(rec, frame::ACTION_DELETE, "companyTypeObject->Execute(ACTION_DELETE)");
  if (cache_on()) type_cache::remove(*rec);
}

bool DB_CompanyTypeHasDependents(CompanyTypeDBEnt* rec) {
  parties::require_record(rec, kEntity, "DB_CompanyTypeHasDependents", "the company type record");
  Operation op(parties::kCompanyTypeClass);
  op.reset();
  op.put_login();
  frame::write_record(op, rec, parties::kCompanyTypeFull);
  int32_t dependents = 0;
  try {
    dependents = op.object().call_i4(parties::company_type_member::kHasDependents);
  } catch (const CDispatchException&) {
    // A failure of the automation layer in this query is reported like a
    // failed action of the object.
    op.fail(frame::STATUS_FAILED, "companyTypeObject->HasDependents()");
  }
  op.reset();
  return dependents != 0;
}

void DB_ReplaceCompanyType(CompanyTypeDBEnt* rec, const char* newCode) {
  parties::require_record(rec, kEntity, "DB_ReplaceCompanyType", "the company type record");
  parties::require_record(newCode, kEntity, "DB_ReplaceCompanyType", "the new code");
  Operation op(parties::kCompanyTypeClass);
  op.reset();
  op.put_login();
  frame::write_record(op, rec, parties::kCompanyTypeFull);
  zurav::automation::Args args;
  args.text(newCode);
  const int16_t status = op.object().call_i2(parties::company_type_member::kReplace, args);
  op.check_result(status, "companyTypeObject->Replace(code)");
}

void DB_GetAllCompanyTypes(IDispatch* login, std::vector<CompanyTypeDBEnt*>& list) {
  parties::ListGuard<CompanyTypeDBEnt> guard(list, &DB_FreeCompanyTypeEnt);

  // Served from the cache: the cached copies join the list, which is then
  // ordered by description.
  if (cache_on() && !type_cache::empty()) {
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

  Operation op(parties::kCompanyTypeClass, login);
  op.put_login();
  op.reset();
  const int16_t status = op.execute(frame::ACTION_SELECT);
  if (status == frame::STATUS_FAILED || status == frame::STATUS_STORE_FAILED) {
    type_cache::clear();
    op.fail(status, "companyTypeCtrl->Execute(ACTION_SELECT)");
  }
  if (status != frame::STATUS_NO_ROW) {
    do {
      CompanyTypeDBEnt*& slot = guard.add_slot();
      DB_NewCompanyTypeEnt(slot);
      frame::read_record(op.object(), slot, parties::kCompanyTypeFull);
    } while (op.next_checked("companyTypeCtrl->Next()"));
  }
  if (cache_on()) type_cache::fill_from(list);
  op.release();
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
