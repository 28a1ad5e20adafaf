// The person operations: read (with the person's company for designers and
// salespersons), update, delete, insert, dependency query, replace and list,
// over the common entity operations.
#include "parties/arguments.h"
#include "parties/fields.h"
#include "contract/classes/company.h"
#include "contract/classes/person.h"
#include "zurav/parties.h"

namespace {

namespace frame = zurav::frame;
namespace parties = zurav::parties;
using parties::kPerson;

const char* const kEntity = "Person";
const frame::EntityExports kExports{kPerson, kEntity, "the person record"};

bool reads_company(ePersonRole role, bool with_company) {
  return with_company && (role == ePersonRoleDesigner || role == ePersonRoleSalesPerson);
}

// The person read. For a designer or salesperson record with its company
// asked for, the company comes from the object the person's Company property
// delivers; without one the record's company stays as it was.
void read_person(zurav::automation::Driver& object, PersonDBEnt* rec, ePersonRole role,
                 bool with_company) {
  frame::read_record(object, rec, kPerson.full);
  if (!reads_company(role, with_company)) return;
  zurav::automation::Ref company = object.get_object(zurav::contract::person::Company.id);
  if (!company) return;
  zurav::automation::Driver company_object(company.get(), zurav::contract::company::kClass.clsid);
  // A designer and a salesperson record both start with the person.
  DesignerDBEnt* whole = reinterpret_cast<DesignerDBEnt*>(rec);
  frame::read_record(company_object, &whole->company, parties::kCompanyOfPerson);
}

}  // namespace

unsigned char DB_GetPerson(PersonDBEnt* rec, ePersonRole role, bool withCompany) {
  frame::require(rec, kEntity, "DB_GetPerson", "the person record");
  parties::require_role(role, kEntity, "DB_GetPerson", "person");
  if (reads_company(role, withCompany)) {
    // The whole designer or salesperson record is read into a copy.
    DesignerDBEnt* whole = reinterpret_cast<DesignerDBEnt*>(rec);
    return frame::get_by_key(kPerson, whole,
                             [&](zurav::automation::Driver& object, DesignerDBEnt* into) {
                               read_person(object, &into->person, role, withCompany);
                             })
               ? 1
               : 0;
  }
  return frame::get_by_key(kPerson, rec,
                           [&](zurav::automation::Driver& object, PersonDBEnt* into) {
                             read_person(object, into, role, withCompany);
                           })
             ? 1
             : 0;
}

void DB_SetPerson(PersonDBEnt* rec) { kExports.set("DB_SetPerson", rec); }

void DB_DeletePerson(PersonDBEnt* rec) { kExports.remove("DB_DeletePerson", rec); }

void DB_AddNewPerson(PersonDBEnt* rec) { kExports.add("DB_AddNewPerson", rec); }

unsigned char DB_PersonHasDependents(PersonDBEnt* rec) {
  return kExports.dependents("DB_PersonHasDependents", rec) ? 1 : 0;
}

void DB_PersonReplacePerson(PersonDBEnt* rec, int newId, int newPubId) {
  kExports.replace_key("DB_PersonReplacePerson", rec, newId, newPubId);
}

void DB_GetAllPersons(std::vector<PersonDBEnt*>& list, ePersonRole role, bool withCompany) {
  parties::require_role(role, kEntity, "DB_GetAllPersons", "person");
  frame::list_all(
      kPerson, list, &DB_FreePersonEnt, nullptr,
      [role](PersonDBEnt*& slot) {
        if (role == ePersonRolePerson) {
          DB_NewPersonEnt(slot);
        } else {
          // Designers and salespersons share their record; its person comes first.
          DesignerDBEnt* designer = nullptr;
          DB_NewDesignerEnt(&designer);
          slot = &designer->person;
        }
      },
      [&](zurav::automation::Driver& object, PersonDBEnt* into) {
        read_person(object, into, role, withCompany);
      });
}
