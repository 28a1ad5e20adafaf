// The company operations: read, update, delete, insert, dependency query,
// replace and list.
#include "parties/arguments.h"
#include "parties/list_guard.h"
#include "parties/sequences.h"
#include "zurav/parties.h"

namespace {

using zurav::frame::Operation;
namespace frame = zurav::frame;
namespace parties = zurav::parties;

const char* const kEntity = "Company";

// Opens a single-record operation: login, object, Reset, Login, the full
// write of `rec`.
void start_with_record(Operation& op, const CompanyDBEnt* rec) {
  op.reset();
  op.put_login();
  frame::write_record(op, rec, parties::kCompanyFull);
}

}  // namespace

unsigned char DB_GetCompany(CompanyDBEnt* rec) {
  parties::require_record(rec, kEntity, "DB_GetCompany", "the company record");
  Operation op(parties::kCompanyClass);
  op.reset();
  op.put_login();
  frame::write_record(op, rec, parties::kCompanyKey);
  if (op.execute_checked(frame::ACTION_SELECT, "companyObject->Execute(ACTION_SELECT)") ==
      frame::STATUS_NO_ROW) {
    op.reset();
    return 0;
  }
  // Read into a copy so that a failing read leaves the caller's record whole.
  CompanyDBEnt read = *rec;
  frame::read_record(op.object(), &read, parties::kCompanyFull);
  op.reset();
  *rec = read;
  return 1;
}

void DB_SetCompany(CompanyDBEnt* rec) {
  parties::require_record(rec, kEntity, "DB_SetCompany", "the company record");
  Operation op(parties::kCompanyClass);
  start_with_record(op, rec);
  op.execute_checked(frame::ACTION_UPDATE, "companyObject->Execute(ACTION_UPDATE)", true);
  op.reset();
}

void DB_DeleteCompany(CompanyDBEnt* rec) {
  parties::require_record(rec, kEntity, "DB_DeleteCompany", "the company record");
  Operation op(parties::kCompanyClass);
  start_with_record(op, rec);
  op.execute_checked(frame::ACTION_DELETE, "companyObject->Execute(ACTION_DELETE)", true);
  op.reset();
}

void DB_AddNewCompany(CompanyDBEnt* rec) {
  parties::require_record(rec, kEntity, "DB_AddNewCompany", "the company record");
  Operation op(parties::kCompanyClass);
  start_with_record(op, rec);
  frame::write_record(op, rec, parties::kCompanyNewKey);
  op.execute_checked(frame::ACTION_INSERT, "companyObject->Execute(ACTION_INSERT)");
  CompanyDBEnt key = *rec;
  frame::read_record(op.object(), &key, parties::kCompanyKey);
  op.reset();
  rec->id = key.id;
  rec->pubId = key.pubId;
}

unsigned char DB_CompanyHasDependents(CompanyDBEnt* rec) {
  parties::require_record(rec, kEntity, "DB_CompanyHasDependents", "the company record");
  Operation op(parties::kCompanyClass);
  start_with_record(op, rec);
  const int32_t dependents = op.object().call_i4(parties::company_member::kHasDependents);
  op.reset();
  return dependents != 0 ? 1 : 0;
}

void DB_CompanyReplaceCompany(CompanyDBEnt* rec, int newId, int newPubId) {
  parties::require_record(rec, kEntity, "DB_CompanyReplaceCompany", "the company record");
  Operation op(parties::kCompanyClass);
  start_with_record(op, rec);
  zurav::automation::Args args;
  args.i4(newId).i4(newPubId);
  const int16_t status = op.object().call_i2(parties::company_member::kReplace, args);
  op.check_result(status, "companyObject->Replace(newBoardID, newCompanyPubID)");
  op.reset();
}

void DB_GetAllCompanies(std::vector<CompanyDBEnt*>& list, eCompanyRole role) {
  parties::require_role(role, kEntity, "DB_GetAllCompanies", "company");
  parties::ListGuard<CompanyDBEnt> guard(list, &DB_FreeCompanyEnt);
  Operation op(parties::kCompanyClass);
  op.reset();
  op.put_login();
  if (op.execute_checked(frame::ACTION_SELECT, "companyObject->Execute(ACTION_SELECT)") ==
      frame::STATUS_NO_ROW) {
    return;
  }
  do {
    CompanyDBEnt*& slot = guard.add_slot();
    if (role == eCompanyRoleCompany) {
      DB_NewCompanyEnt(slot);
    } else {
      // Owners and customers share their record; its company comes first.
      OwnerDBEnt* owner = nullptr;
      DB_NewOwnerEnt(&owner);
      slot = &owner->company;
    }
    frame::read_record(op.object(), slot, parties::kCompanyFull);
  } while (op.next_checked("companyObject->Next()"));
  op.release();
  guard.commit();
}
