// The company operations: read, update, delete, insert, dependency query,
// replace and list, over the common entity operations.
#include "parties/arguments.h"
#include "parties/sequences.h"
#include "zurav/parties.h"

namespace {

namespace frame = zurav::frame;
namespace parties = zurav::parties;
using parties::kCompany;

const char* const kEntity = "Company";

}  // namespace

unsigned char DB_GetCompany(CompanyDBEnt* rec) {
  frame::require(rec, kEntity, "DB_GetCompany", "the company record");
  return frame::get_by_key(kCompany, rec) ? 1 : 0;
}

void DB_SetCompany(CompanyDBEnt* rec) {
  frame::require(rec, kEntity, "DB_SetCompany", "the company record");
  frame::change(kCompany, rec, frame::ACTION_UPDATE);
}

void DB_DeleteCompany(CompanyDBEnt* rec) {
  frame::require(rec, kEntity, "DB_DeleteCompany", "the company record");
  frame::change(kCompany, rec, frame::ACTION_DELETE);
}

void DB_AddNewCompany(CompanyDBEnt* rec) {
  frame::require(rec, kEntity, "DB_AddNewCompany", "the company record");
  frame::add(kCompany, rec);
}

unsigned char DB_CompanyHasDependents(CompanyDBEnt* rec) {
  frame::require(rec, kEntity, "DB_CompanyHasDependents", "the company record");
  return frame::has_dependents(kCompany, rec) ? 1 : 0;
}

void DB_CompanyReplaceCompany(CompanyDBEnt* rec, int newId, int newPubId) {
  frame::require(rec, kEntity, "DB_CompanyReplaceCompany", "the company record");
  zurav::automation::Args args;
  args.i4(newId).i4(newPubId);
  frame::replace(kCompany, rec, args);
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
          slot = &owner->company;
        }
      });
}
