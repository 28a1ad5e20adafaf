// Companies, company types and persons: the records the host exchanges with
// the library, their record functions, and the operations that read and
// change them in the design database.
//
// Records hold text in the host's code page, NUL-terminated, in fixed-size
// fields whose capacity includes the terminator. Every record of this family
// is allocated and released on one heap by the New and Free functions below;
// a record made by New belongs to the caller until its Free function releases
// it. Companies, company types and persons travel in vectors of record
// pointers; customers, owners, designers and salespersons in singly linked
// lists through `next`.
//
// The record functions never throw; given a null record they do nothing (the
// compare and sort functions answer 0). The operations throw CDBCException:
// with the status of the database control, with 201 when an object of the
// control cannot be created, with 202 when the login is refused, and with
// status 204 when an argument cannot be taken (a null record pointer or a
// role outside 0..2); a 204 record carries the family's entity label
// ("Company", "Company Types" or "Person"), the name of the function as its
// context and a message saying which argument is wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zurav/api.h"
#include "zurav/automation.h"
#include "zurav/error.h"

// A company; also the first member of the customer and owner records and a
// member of the designer and salesperson records.
struct CompanyDBEnt {
  // Comparison flags; 0x0000FFFF after DB_InitCompanyEnt. Bit 0x100, set in
  // both records, makes DB_CompareCompanyEnt also compare `number`. Bit
  // 0x400000 is set on the second record's company by the designer and
  // salesperson comparisons.
  int32_t flags;
  int32_t id;     // first half of the company's key
  int32_t pubId;  // second half of the company's key
  char name[51];
  char location[51];
  char addr1[51];
  char addr2[51];
  char city[31];
  char state[21];
  char zip[15];
  char country[21];
  char phone[21];
  char fax[21];
  char type[41];  // code of the company's type
  char number[51];
  int32_t category;  // a 16-bit value of the company object, sign-extended
  char typeDesc[41];  // description of the type; filled by the host only
};

// Bits of CompanyDBEnt::flags.
constexpr int32_t COMPANY_FLAGS_DEFAULT = 0x0000FFFF;
constexpr int32_t COMPANY_FLAG_COMPARE_NUMBER = 0x100;
constexpr int32_t COMPANY_FLAG_COMPARED_AS_PERSON_COMPANY = 0x400000;

// An entry of the company-type table, keyed by its code.
struct CompanyTypeDBEnt {
  char code[21];
  char description[41];
};

// A person; the first member of the designer and salesperson records.
struct PersonDBEnt {
  int32_t id;     // first half of the person's key
  int32_t pubId;  // second half of the person's key
  char name[55];
  char firstName[51];
  char shortName[51];
  int32_t companyId;     // `id` of the person's company
  int32_t companyPubId;  // `pubId` of the person's company
};

// Customers and owners: a company with a list link. The company is the first
// member, so a pointer to the record is also a valid CompanyDBEnt pointer.
struct CustomerDBEnt {
  CompanyDBEnt company;
  int32_t workspace;
  CustomerDBEnt* next;
};

struct OwnerDBEnt {
  CompanyDBEnt company;
  int32_t workspace;
  OwnerDBEnt* next;
};

// Designers and salespersons: a person with the person's company and a list
// link. The person is the first member.
struct DesignerDBEnt {
  PersonDBEnt person;
  CompanyDBEnt company;
  int32_t workspace;
  DesignerDBEnt* next;
};

struct SalesPersonDBEnt {
  PersonDBEnt person;
  CompanyDBEnt company;
  int32_t workspace;
  SalesPersonDBEnt* next;
};

static_assert(sizeof(CompanyDBEnt) == 488, "CompanyDBEnt layout");
static_assert(offsetof(CompanyDBEnt, name) == 12, "CompanyDBEnt layout");
static_assert(offsetof(CompanyDBEnt, number) == 387, "CompanyDBEnt layout");
static_assert(offsetof(CompanyDBEnt, category) == 440, "CompanyDBEnt layout");
static_assert(offsetof(CompanyDBEnt, typeDesc) == 444, "CompanyDBEnt layout");
static_assert(sizeof(CompanyTypeDBEnt) == 62, "CompanyTypeDBEnt layout");
static_assert(sizeof(PersonDBEnt) == 176, "PersonDBEnt layout");
static_assert(offsetof(PersonDBEnt, companyId) == 168, "PersonDBEnt layout");
static_assert(offsetof(CustomerDBEnt, company) == 0, "the company starts the customer record");
static_assert(offsetof(OwnerDBEnt, company) == 0, "the company starts the owner record");
static_assert(offsetof(DesignerDBEnt, person) == 0, "the person starts the designer record");
static_assert(offsetof(SalesPersonDBEnt, person) == 0, "the person starts the salesperson record");
static_assert(offsetof(DesignerDBEnt, company) == 176, "DesignerDBEnt layout");
static_assert(sizeof(CustomerDBEnt) == sizeof(OwnerDBEnt), "customers and owners share a layout");
static_assert(offsetof(CustomerDBEnt, workspace) == offsetof(OwnerDBEnt, workspace) &&
                  offsetof(CustomerDBEnt, next) == offsetof(OwnerDBEnt, next),
              "customers and owners share a layout");
static_assert(sizeof(DesignerDBEnt) == sizeof(SalesPersonDBEnt) &&
                  offsetof(DesignerDBEnt, workspace) == offsetof(SalesPersonDBEnt, workspace) &&
                  offsetof(DesignerDBEnt, next) == offsetof(SalesPersonDBEnt, next),
              "designers and salespersons share a layout");

// Roles of the company list: which record each element is.
enum eCompanyRole : int32_t {
  eCompanyRoleCompany = 0,   // CompanyDBEnt records
  eCompanyRoleOwner = 1,     // owner records
  eCompanyRoleCustomer = 2,  // customer records
};

// Roles of the person list and read.
enum ePersonRole : int32_t {
  ePersonRolePerson = 0,       // PersonDBEnt records, no company
  ePersonRoleDesigner = 1,     // designer records, company filled on request
  ePersonRoleSalesPerson = 2,  // salesperson records, company filled on request
};

static_assert(sizeof(eCompanyRole) == 4 && sizeof(ePersonRole) == 4, "roles are 32-bit");

// Initialise: set the defaults (flags 0x0000FFFF, numbers 0, texts empty,
// workspace 0, next null); nothing is allocated.
ZURAV_API void DB_InitCompanyEnt(CompanyDBEnt* rec);
ZURAV_API void DB_InitCompanyTypeEnt(CompanyTypeDBEnt*& rec);
ZURAV_API void DB_InitPersonEnt(PersonDBEnt* rec);
ZURAV_API void DB_InitCustomerEnt(CustomerDBEnt* rec);
ZURAV_API void DB_InitOwnerEnt(OwnerDBEnt* rec);
ZURAV_API void DB_InitDesignerEnt(DesignerDBEnt* rec);
ZURAV_API void DB_InitSalesPersonEnt(SalesPersonDBEnt* rec);

// Allocate one initialised record and store its address through the
// argument. Throws std::bad_alloc when memory runs out.
ZURAV_API void DB_NewCompanyEnt(CompanyDBEnt*& rec);
ZURAV_API void DB_NewCompanyTypeEnt(CompanyTypeDBEnt*& rec);
ZURAV_API void DB_NewPersonEnt(PersonDBEnt*& rec);
ZURAV_API void DB_NewCustomerEnt(CustomerDBEnt** rec);
ZURAV_API void DB_NewOwnerEnt(OwnerDBEnt** rec);
ZURAV_API void DB_NewDesignerEnt(DesignerDBEnt** rec);
ZURAV_API void DB_NewSalesPersonEnt(SalesPersonDBEnt** rec);

// Copy. Mind the argument order, which differs between the families.
// Every field but `flags`, which keeps the destination's value.
ZURAV_API void DB_CopyCompanyEnt(CompanyDBEnt* dest, CompanyDBEnt* src);
ZURAV_API void DB_CopyCompanyTypeEnt(CompanyTypeDBEnt* src, CompanyTypeDBEnt* dest);
// The key and the three names; the destination keeps its company key.
ZURAV_API void DB_CopyPersonEnt(PersonDBEnt* src, PersonDBEnt* dest);
// Initialise `dest`, then (src not null) copy the company and `workspace`;
// `next` stays null.
ZURAV_API void DB_CopyCustomerEnt(CustomerDBEnt* dest, CustomerDBEnt* src);
ZURAV_API void DB_CopyOwnerEnt(OwnerDBEnt* dest, OwnerDBEnt* src);
// Initialise `dest`, then (src not null) copy the person's key and names,
// `workspace` and the company; `next` stays null.
ZURAV_API void DB_CopyDesignerEnt(DesignerDBEnt* dest, DesignerDBEnt* src);
ZURAV_API void DB_CopySalespersonEnt(SalesPersonDBEnt* dest, SalesPersonDBEnt* src);

// Release. The vector functions release every element (whichever record of
// the family it was made as) and leave the vector empty; the list functions
// follow `next` from the head.
ZURAV_API void DB_FreeCompanyEnt(CompanyDBEnt* rec);
ZURAV_API void DB_FreeCompanyTypeEnt(CompanyTypeDBEnt* rec);
ZURAV_API void DB_FreePersonEnt(PersonDBEnt* rec);
ZURAV_API void DB_FreeCompanyEntList(std::vector<CompanyDBEnt*>& list);
ZURAV_API void DB_FreeCompanyTypeList(std::vector<CompanyTypeDBEnt*>& list);
ZURAV_API void DB_FreePersonEntList(std::vector<PersonDBEnt*>& list);
ZURAV_API void DB_FreeCustomerEntList(CustomerDBEnt* head);
ZURAV_API void DB_FreeOwnerEntList(OwnerDBEnt* head);
ZURAV_API void DB_FreeDesignerEntList(DesignerDBEnt* head);
ZURAV_API void DB_FreeSalesPersonEntList(SalesPersonDBEnt* head);

// Compare: 1 when the two records match, 0 otherwise. Texts are compared
// trimmed and without regard to case. Companies match on name, location,
// addr1, addr2, city, state and country, and on number when both carry bit
// 0x100. Designers and salespersons match on the person's name and first
// name and on their companies; a comparison that gets past the names sets
// bit 0x400000 in the flags of b's company.
ZURAV_API int DB_CompareCompanyEnt(CompanyDBEnt* a, CompanyDBEnt* b);
ZURAV_API int DB_CompareCustomerEnt(CustomerDBEnt* a, CustomerDBEnt* b);
ZURAV_API int DB_CompareOwnerEnt(OwnerDBEnt* a, OwnerDBEnt* b);
ZURAV_API int DB_CompareDesignerEnt(DesignerDBEnt* a, DesignerDBEnt* b);
ZURAV_API int DB_CompareSalesPersonEnt(SalesPersonDBEnt* a, SalesPersonDBEnt* b);

// Sort: negative when a comes first, 0 when equal, positive otherwise.
// Customers by name, then location; designers by name, then first name.
ZURAV_API int DB_SortCustomerEnt(CustomerDBEnt* a, CustomerDBEnt* b);
ZURAV_API int DB_SortDesignerEnt(DesignerDBEnt* a, DesignerDBEnt* b);

// Companies. A company is found by (id, pubId).
// 1 and the record filled when the company exists; 0 and the record as it was
// when it does not.
ZURAV_API unsigned char DB_GetCompany(CompanyDBEnt* rec);
// Updates the company; a company that does not exist is an error (status 11).
ZURAV_API void DB_SetCompany(CompanyDBEnt* rec);
// Deletes the company; a company that does not exist is an error (status 11).
ZURAV_API void DB_DeleteCompany(CompanyDBEnt* rec);
// Inserts the company; the new key is stored in `id` and `pubId`.
ZURAV_API void DB_AddNewCompany(CompanyDBEnt* rec);
// 1 when other data refers to the company.
ZURAV_API unsigned char DB_CompanyHasDependents(CompanyDBEnt* rec);
// Makes the database refer to (newId, newPubId) wherever it referred to rec.
ZURAV_API void DB_CompanyReplaceCompany(CompanyDBEnt* rec, int newId, int newPubId);
// Appends every company to `list`, as CompanyDBEnt records (role 0) or as
// owner and customer records (roles 1 and 2); release them with
// DB_FreeCompanyEntList. On failure `list` is left as it was.
ZURAV_API void DB_GetAllCompanies(std::vector<CompanyDBEnt*>& list, eCompanyRole role);

// Company types. A company type is found by its code.
ZURAV_API unsigned char DB_GetCompanyType(CompanyTypeDBEnt* rec);
// True when companies use the type.
ZURAV_API bool DB_CompanyTypeHasDependents(CompanyTypeDBEnt* rec);
// Makes the database use newCode wherever it used rec's code.
ZURAV_API void DB_ReplaceCompanyType(CompanyTypeDBEnt* rec, const char* newCode);
ZURAV_API void DB_AddNewCompanyType(const CompanyTypeDBEnt* const rec);
ZURAV_API void DB_SetCompanyType(const CompanyTypeDBEnt* const rec);
ZURAV_API void DB_DeleteCompanyType(const CompanyTypeDBEnt* const rec);
// Fills `list` with every company type. With the company-type cache on and
// filled, the cached types are appended and the whole list is sorted by
// description; a list that is not empty then (or was not empty to begin
// with) is returned without asking the database. `login` may be null (the
// operation then makes its own login); a given login is not released.
ZURAV_API void DB_GetAllCompanyTypes(IDispatch* login, std::vector<CompanyTypeDBEnt*>& list);
// Copies the description of the type whose code is exactly `code` into
// `descr` (a buffer of at least 41 bytes), or the empty text when there is
// none. A null `code` leaves `descr` empty; a null `descr` does nothing.
ZURAV_API void DB_FindCompanyTypeDescr(const char* code, char* descr);

// Persons. A person is found by (id, pubId).
// 1 and the record filled when the person exists, 0 and the record as it was
// otherwise. With role 1 or 2 and withCompany true, `rec` must point at a
// designer or salesperson record: its company is read as well.
ZURAV_API unsigned char DB_GetPerson(PersonDBEnt* rec, ePersonRole role, bool withCompany);
// Updates the person; a person that does not exist is an error (status 11).
ZURAV_API void DB_SetPerson(PersonDBEnt* rec);
// Deletes the person; a person that does not exist is an error (status 11).
ZURAV_API void DB_DeletePerson(PersonDBEnt* rec);
// Inserts the person; the new key is stored in `id` and `pubId`.
ZURAV_API void DB_AddNewPerson(PersonDBEnt* rec);
// 1 when other data refers to the person.
ZURAV_API unsigned char DB_PersonHasDependents(PersonDBEnt* rec);
// Makes the database refer to (newId, newPubId) wherever it referred to rec.
ZURAV_API void DB_PersonReplacePerson(PersonDBEnt* rec, int newId, int newPubId);
// Appends every person to `list`, as PersonDBEnt records (role 0) or as
// designer and salesperson records (roles 1 and 2, with their companies when
// withCompany is true); release them with DB_FreePersonEntList. On failure
// `list` is left as it was.
ZURAV_API void DB_GetAllPersons(std::vector<PersonDBEnt*>& list, ePersonRole role,
                                bool withCompany);
