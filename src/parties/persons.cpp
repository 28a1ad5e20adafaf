// The person operations: read (with the person's company for designers and
// salespersons), update, delete, insert, dependency query, replace and list.
#include "parties/arguments.h"
#include "parties/list_guard.h"
#include "parties/sequences.h"
#include "zurav/parties.h"

namespace {

using zurav::frame::Operation;
namespace frame = zurav::frame;
namespace parties = zurav::parties;

const char* const kEntity = "Person";

bool reads_company(ePersonRole role, bool with_company) {
  return with_company && (role == ePersonRoleDesigner || role == ePersonRoleSalesPerson);
}

// The person read. For a designer or salesperson record with its company
// asked for, the company comes from the object the person's Company property
// delivers; without one the record's company stays as it was.
void read_person(Operation& op, PersonDBEnt* rec, ePersonRole role, bool with_company) {
  frame::read_record(op.object(), rec, parties::kPersonFull);
  if (!reads_company(role, with_company)) return;
  zurav::automation::Ref company = op.object().get_object(parties::person_member::kCompany);
  if (!company) return;
  zurav::automation::Driver company_object(company.get());
  // A designer and a salesperson record both start with the person.
  DesignerDBEnt* whole = reinterpret_cast<DesignerDBEnt*>(rec);
  frame::read_record(company_object, &whole->company, parties::kCompanyOfPerson);
}

void start_with_record(Operation& op, const PersonDBEnt* rec) {
  op.reset();
  op.put_login();
  frame::write_record(op, rec, parties::kPersonFull);
}

}  // namespace

unsigned char DB_GetPerson(PersonDBEnt* rec, ePersonRole role, bool withCompany) {
  parties::require_record(rec, kEntity, "DB_GetPerson", "the person record");
  parties::require_role(role, kEntity, "DB_GetPerson", "person");
  Operation op(parties::kPersonClass);
  op.reset();
  op.put_login();
  frame::write_record(op, rec, parties::kPersonKey);
  if (op.execute_checked(frame::ACTION_SELECT, "personObject->Execute(ACTION_SELECT)") ==
      frame::STATUS_NO_ROW) {
    op.reset();
    return 0;
  }
  // Read into a copy of the whole record so that a failing read leaves the
  // caller's record as it was.
  if (reads_company(role, withCompany)) {
    DesignerDBEnt read = *reinterpret_cast<DesignerDBEnt*>(rec);
    read_person(op, &read.person, role, withCompany);
    op.reset();
    *reinterpret_cast<DesignerDBEnt*>(rec) = read;
  } else {
    PersonDBEnt read = *rec;
    read_person(op, &read, role, withCompany);
    op.reset();
    *rec = read;
  }
  return 1;
}

void DB_SetPerson(PersonDBEnt* rec) {
  parties::require_record(rec, kEntity, "DB_SetPerson", "the person record");
  Operation op(parties::kPersonClass);
  start_with_record(op, rec);
  op.execute_checked(frame::ACTION_UPDATE, "personObject->Execute(ACTION_UPDATE)", true);
  op.reset();
}

void DB_DeletePerson(PersonDBEnt* rec) {
  parties::require_record(rec, kEntity, "DB_DeletePerson", "the person record");
  Operation op(parties::kPersonClass);
  start_with_record(op, rec);
  op.execute_checked(frame::ACTION_DELETE, "personObject->Execute(ACTION_DELETE)", true);
  op.reset();
}

void DB_AddNewPerson(PersonDBEnt* rec) {
  parties::require_record(rec, kEntity, "DB_AddNewPerson", "the person record");
  Operation op(parties::kPersonClass);
  start_with_record(op, rec);
  frame::write_record(op, rec, parties::kPersonNewKey);
  op.execute_checked(frame::ACTION_INSERT, "personObject->Execute(ACTION_INSERT)");
  PersonDBEnt key = *rec;
  frame::read_record(op.object(), &key, parties::kPersonKey);
  op.reset();
  rec->id = key.id;
  rec->pubId = key.pubId;
}

unsigned char DB_PersonHasDependents(PersonDBEnt* rec) {
  parties::require_record(rec, kEntity, "DB_PersonHasDependents", "the person record");
  Operation op(parties::kPersonClass);
  start_with_record(op, rec);
  const int32_t dependents = op.object().call_i4(parties::person_member::kHasDependents);
  op.reset();
  return dependents != 0 ? 1 : 0;
}

void DB_PersonReplacePerson(PersonDBEnt* rec, int newId, int newPubId) {
  parties::require_record(rec, kEntity, "DB_PersonReplacePerson", "the person record");
  Operation op(parties::kPersonClass);
  start_with_record(op, rec);
  zurav::automation::Args args;
  args.i4(newId).i4(newPubId);
  const int16_t status = op.object().call_i2(parties::person_member::kReplace, args);
  op.check_result(status, "personObject->Replace(newPersonID, newPersonPubID)");
  op.reset();
}

void DB_GetAllPersons(std::vector<PersonDBEnt*>& list, ePersonRole role, bool withCompany) {
  parties::require_role(role, kEntity, "DB_GetAllPersons", "person");
  parties::ListGuard<PersonDBEnt> guard(list, &DB_FreePersonEnt);
  Operation op(parties::kPersonClass);
  op.reset();
  op.put_login();
  if (op.execute_checked(frame::ACTION_SELECT, "personObject->Execute(ACTION_SELECT)") ==
      frame::STATUS_NO_ROW) {
    return;
  }
  do {
    PersonDBEnt*& slot = guard.add_slot();
    if (role == ePersonRolePerson) {
      DB_NewPersonEnt(slot);
    } else {
      // Designers and salespersons share their record; its person comes first.
      DesignerDBEnt* designer = nullptr;
      DB_NewDesignerEnt(&designer);
      slot = &designer->person;
    }
    read_person(op, slot, role, withCompany);
  } while (op.next_checked("personObject->Next()"));
  op.release();
  guard.commit();
}
