// Companies, company types and persons in the entity conformance suite.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/entity_conformance.h"
#include "parties/fields.h"
#include "zurav/parties.h"

namespace zurav::parties::test {
namespace {

using frame::test::EntityUnderTest;

// Zeroes the whole field first, so no old bytes stay behind the text, then copies at most capacity
// - 1 bytes, which leaves the last byte as the terminator. Longer text is cut silently at a byte
// count, not at a character boundary: with capacity 4, "Leeds" becomes "Lee". The capacity must be
// at least 1, since capacity - 1 is unsigned.
void put(char* field, std::size_t capacity, const std::string& text) {
  std::memset(field, 0, capacity);
  std::memcpy(field, text.data(), std::min(text.size(), capacity - 1));
}
// The field must be a real char array: for a pointer, sizeof would give the pointer's size and the
// text would be cut to that.
#define PUT(field, text) put(field, sizeof field, text)

using frame::test::as;
using frame::test::list_into;
using frame::test::release_all;

// The initializer is positional. The callables run get, add, set, delete, dependents, replace,
// while the operation names near the end run get, set, delete, add, dependents, replace, so the
// two must not be lined up by index.
const EntityUnderTest kCompanyCase = {
    "Company",
    &kCompany,
    sizeof(CompanyDBEnt),
    [](void* rec, int n) {
      CompanyDBEnt* c = as<CompanyDBEnt>(rec);
      // Must come before the texts, as it sets up the whole record they are written into.
      DB_InitCompanyEnt(c);
      const std::string tag = std::to_string(n);
      PUT(c->name, "Company " + tag);
      PUT(c->location, "Plant " + tag);
      PUT(c->addr1, tag + " Mill Lane");
      PUT(c->addr2, "Unit " + tag);
      PUT(c->city, "Leeds");
      PUT(c->state, "Yorkshire");
      PUT(c->zip, "LS" + tag);
      PUT(c->country, "UK");
      PUT(c->phone, "0113 " + tag);
      PUT(c->fax, "0114 " + tag);
      PUT(c->number, "C-" + tag);
      // Cycles through 0 to 4: n = 7 gives 2, and n = 2 gives 2 as well, so the tagged texts, not
      // the category, tell two records apart.
      c->category = n % 5;
    },
    [](void* rec) { return DB_GetCompany(as<CompanyDBEnt>(rec)) == 1; },
    [](void* rec) { DB_AddNewCompany(as<CompanyDBEnt>(rec)); },
    [](void* rec) { DB_SetCompany(as<CompanyDBEnt>(rec)); },
    [](void* rec) { DB_DeleteCompany(as<CompanyDBEnt>(rec)); },
    [](void* rec) { return DB_CompanyHasDependents(as<CompanyDBEnt>(rec)) == 1; },
    [](void* rec, const void* by) {
      // The replacement is named by id and pubId together, so `by` must already carry both.
      const CompanyDBEnt* b = static_cast<const CompanyDBEnt*>(by);
      DB_CompanyReplaceCompany(as<CompanyDBEnt>(rec), b->id, b->pubId);
    },
    [](std::vector<void*>& list) {
      list_into<CompanyDBEnt>(list, [](std::vector<CompanyDBEnt*>& typed) {
        DB_GetAllCompanies(typed, eCompanyRoleCompany);
      });
    },
    [](std::vector<void*>& list) { release_all<CompanyDBEnt>(list, &DB_FreeCompanyEntList); },
    {"DB_GetCompany", "DB_SetCompany", "DB_DeleteCompany", "DB_AddNewCompany",
     "DB_CompanyHasDependents", "DB_CompanyReplaceCompany"},
    "the company record is null",
};

const EntityUnderTest kCompanyTypeCase = {
    "CompanyType",
    &kCompanyType,
    sizeof(CompanyTypeDBEnt),
    [](void* rec, int n) {
      CompanyTypeDBEnt* t = as<CompanyTypeDBEnt>(rec);
      std::memset(t, 0, sizeof *t);
      // The code is the type's key, so n alone decides which row a record addresses. A longer
      // prefix could push the digits past the field's end, where put cuts them, and different n
      // would then share a code.
      PUT(t->code, "TYPE" + std::to_string(n));
      PUT(t->description, "Type number " + std::to_string(n));
    },
    [](void* rec) { return DB_GetCompanyType(as<CompanyTypeDBEnt>(rec)) == 1; },
    [](void* rec) { DB_AddNewCompanyType(as<CompanyTypeDBEnt>(rec)); },
    [](void* rec) { DB_SetCompanyType(as<CompanyTypeDBEnt>(rec)); },
    [](void* rec) { DB_DeleteCompanyType(as<CompanyTypeDBEnt>(rec)); },
    [](void* rec) { return DB_CompanyTypeHasDependents(as<CompanyTypeDBEnt>(rec)); },
    [](void* rec, const void* by) {
      // Unlike companies and persons, the replacement is passed by its code, not by id and pubId.
      DB_ReplaceCompanyType(as<CompanyTypeDBEnt>(rec),
                            static_cast<const CompanyTypeDBEnt*>(by)->code);
    },
    [](std::vector<void*>& list) {
      list_into<CompanyTypeDBEnt>(list, [](std::vector<CompanyTypeDBEnt*>& typed) {
        // The list of company types answers at once for a list that holds
        // records: it is read into a list of its own and appended.
        std::vector<CompanyTypeDBEnt*> fresh;
        DB_GetAllCompanyTypes(nullptr, fresh);
        // Only the pointers are copied: the records now belong to `typed` and must not be freed
        // through `fresh`, whose destructor leaves them alone.
        typed.insert(typed.end(), fresh.begin(), fresh.end());
      });
    },
    [](std::vector<void*>& list) { release_all<CompanyTypeDBEnt>(list, &DB_FreeCompanyTypeList); },
    {"DB_GetCompanyType", "DB_SetCompanyType", "DB_DeleteCompanyType", "DB_AddNewCompanyType",
     "DB_CompanyTypeHasDependents", "DB_ReplaceCompanyType"},
    "the company type record is null",
};

const EntityUnderTest kPersonCase = {
    "Person",
    &kPerson,
    sizeof(PersonDBEnt),
    [](void* rec, int n) {
      PersonDBEnt* p = as<PersonDBEnt>(rec);
      // As with the company, initialization precedes the three names; fields not set here keep
      // what it gave them.
      DB_InitPersonEnt(p);
      PUT(p->name, "Person " + std::to_string(n));
      PUT(p->firstName, "Anna " + std::to_string(n));
      PUT(p->shortName, "A" + std::to_string(n));
    },
    [](void* rec) { return DB_GetPerson(as<PersonDBEnt>(rec), ePersonRolePerson, false) == 1; },
    [](void* rec) { DB_AddNewPerson(as<PersonDBEnt>(rec)); },
    [](void* rec) { DB_SetPerson(as<PersonDBEnt>(rec)); },
    [](void* rec) { DB_DeletePerson(as<PersonDBEnt>(rec)); },
    [](void* rec) { return DB_PersonHasDependents(as<PersonDBEnt>(rec)) == 1; },
    [](void* rec, const void* by) {
      const PersonDBEnt* b = static_cast<const PersonDBEnt*>(by);
      DB_PersonReplacePerson(as<PersonDBEnt>(rec), b->id, b->pubId);
    },
    [](std::vector<void*>& list) {
      list_into<PersonDBEnt>(list, [](std::vector<PersonDBEnt*>& typed) {
        DB_GetAllPersons(typed, ePersonRolePerson, false);
      });
    },
    [](std::vector<void*>& list) { release_all<PersonDBEnt>(list, &DB_FreePersonEntList); },
    {"DB_GetPerson", "DB_SetPerson", "DB_DeletePerson", "DB_AddNewPerson",
     "DB_PersonHasDependents", "DB_PersonReplacePerson"},
    "the person record is null",
};

// The suite receives addresses, which stay valid because the three cases are namespace-scope
// objects.
ZURAV_ENTITY_CONFORMANCE(Parties, &kCompanyCase, &kCompanyTypeCase, &kPersonCase);

}  // namespace
}  // namespace zurav::parties::test
