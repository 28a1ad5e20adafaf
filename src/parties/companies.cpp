// The company operations: read, update, delete, insert, dependency query,
// replace and list, over the common entity operations.
#include "parties/arguments.h"
#include "parties/fields.h"
#include "zurav/parties.h"

namespace {

namespace frame = zurav::frame;
namespace parties = zurav::parties;
using parties::kCompany;

// Offers the company operations as free functions that hand their own name and the record to one
// shared kExports object, which carries them out for the company entity. Only the list has logic
// of its own: it checks the role first, then lets list_all obtain its records through a callback
// that picks the record type.
const char* const kEntity = "Company";
const frame::EntityExports kExports{kCompany, kEntity, "the company record"};

}  // namespace

unsigned char DB_GetCompany(CompanyDBEnt* rec) { return kExports.get("DB_GetCompany", rec); }

void DB_SetCompany(CompanyDBEnt* rec) { kExports.set("DB_SetCompany", rec); }

void DB_DeleteCompany(CompanyDBEnt* rec) { kExports.remove("DB_DeleteCompany", rec); }

void DB_AddNewCompany(CompanyDBEnt* rec) { kExports.add("DB_AddNewCompany", rec); }

unsigned char DB_CompanyHasDependents(CompanyDBEnt* rec) {
  return kExports.dependents("DB_CompanyHasDependents", rec) ? 1 : 0;
}

void DB_CompanyReplaceCompany(CompanyDBEnt* rec, int newId, int newPubId) {
  kExports.replace_key("DB_CompanyReplaceCompany", rec, newId, newPubId);
}

void DB_GetAllCompanies(std::vector<CompanyDBEnt*>& list, eCompanyRole role) {
  parties::require_role(role, kEntity, "DB_GetAllCompanies", "company");
  frame::list_all(
      kCompany, list, &DB_FreeCompanyEnt, nullptr,
      [role](CompanyDBEnt*& slot) {
        if (role == eCompanyRoleCompany) {
          DB_NewCompanyEnt(slot);
        } else {
          // Owners and customers share their record; its company comes first.
          OwnerDBEnt* owner = nullptr;
          DB_NewOwnerEnt(&owner);
          // The list holds a pointer to the company part, and a caller that asked for owners or
          // customers may cast it back to OwnerDBEnt, so company has to stay the first member.
          slot = &owner->company;
        }
      });
}
