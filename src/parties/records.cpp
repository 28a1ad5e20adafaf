// Record functions of the company and person family: initialise, allocate,
// copy, release, compare and sort.
//
// Every record of the family comes from malloc and goes back with free. A
// company vector may hold owner and customer records and a person vector
// designer and salesperson records (the list operations store them there by
// their first member); free() needs no size, so the vector Free functions
// release each element whole, whatever record it was made as.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "frame/field_copy.h"
#include "frame/record_alloc.h"
#include "text/text.h"
#include "zurav/parties.h"

namespace {

using zurav::frame::allocate_raw;
using zurav::frame::free_raw_all;
using zurav::frame::free_raw_chain;

// A field's text is never read past the field, even when it lacks a
// terminator; a copied text that fills its whole field is cut at a character
// boundary and terminated.
using zurav::frame::copy_text_field;
using zurav::frame::field_text;

// Negative, zero or positive, with case and surrounding blanks ignored, so " ALPHA" ranks equal to
// "Alpha".
template <std::size_t N>
int order_of(const char (&a)[N], const char (&b)[N]) {
  return zurav::text::compare_trimmed_ci(field_text(a), field_text(b));
}

// Equality is defined through the sort order, so two texts match exactly when neither sorts before
// the other.
template <std::size_t N>
bool same_text(const char (&a)[N], const char (&b)[N]) {
  return order_of(a, b) == 0;
}

// The flags must be set after the memset, which would wipe them. The defaults include the number
// flag, so two fresh records have their numbers compared.
void init_company(CompanyDBEnt* rec) {
  std::memset(rec, 0, sizeof *rec);
  rec->flags = COMPANY_FLAGS_DEFAULT;
}

// All zero means empty names, key 0/0 and no company.
void init_person(PersonDBEnt* rec) { std::memset(rec, 0, sizeof *rec); }

// The company copy: every field but flags.
void copy_company(CompanyDBEnt* dest, const CompanyDBEnt* src) {
  if (dest == src) return;
  dest->id = src->id;
  dest->pubId = src->pubId;
  copy_text_field(dest->name, src->name);
  copy_text_field(dest->location, src->location);
  copy_text_field(dest->addr1, src->addr1);
  copy_text_field(dest->addr2, src->addr2);
  copy_text_field(dest->city, src->city);
  copy_text_field(dest->state, src->state);
  copy_text_field(dest->zip, src->zip);
  copy_text_field(dest->country, src->country);
  copy_text_field(dest->phone, src->phone);
  copy_text_field(dest->fax, src->fax);
  copy_text_field(dest->type, src->type);
  copy_text_field(dest->number, src->number);
  dest->category = src->category;
  copy_text_field(dest->typeDesc, src->typeDesc);
}

// The person copy: key and names; the company key stays the destination's.
void copy_person(PersonDBEnt* dest, const PersonDBEnt* src) {
  if (dest == src) return;
  dest->id = src->id;
  dest->pubId = src->pubId;
  copy_text_field(dest->name, src->name);
  copy_text_field(dest->firstName, src->firstName);
  copy_text_field(dest->shortName, src->shortName);
}

// Answers 1 for the same company and 0 for a different one, so the result is no sort order; null
// on either side counts as different. Key, zip, phone, fax, type, typeDesc and category have no
// say.
int compare_companies(CompanyDBEnt* a, CompanyDBEnt* b) {
  if (a == nullptr || b == nullptr) return 0;
  if (!same_text(a->name, b->name) || !same_text(a->location, b->location) ||
      !same_text(a->addr1, b->addr1) || !same_text(a->addr2, b->addr2) ||
      !same_text(a->city, b->city) || !same_text(a->state, b->state) ||
      !same_text(a->country, b->country)) {
    return 0;
  }
  // The number counts only when both records carry the flag. With C-100 against C-101, flags
  // 0xFFFF on both sides give 0, but 0x00FF on one side gives 1.
  if ((a->flags & COMPANY_FLAG_COMPARE_NUMBER) != 0 &&
      (b->flags & COMPANY_FLAG_COMPARE_NUMBER) != 0) {
    return same_text(a->number, b->number) ? 1 : 0;
  }
  return 1;
}

// Designers and salespersons share their layout and their rules.
template <typename Rec>
void init_person_role(Rec* rec) {
  if (rec == nullptr) return;
  init_person(&rec->person);
  init_company(&rec->company);
  rec->workspace = 0;
  // A null next makes the record a complete list of one, which the linked-list Free functions can
  // release.
  rec->next = nullptr;
}

// The destination is reset before the source is checked, so a null source leaves an initialised
// record, not the old contents. The reset also decides what the copies below skip: the person's
// company key ends as 0, the company flags as the default, and next as null, so the copy never
// hangs in the source's list.
template <typename Rec>
void copy_person_role(Rec* dest, Rec* src) {
  if (dest == nullptr || dest == src) return;
  init_person_role(dest);
  if (src == nullptr) return;
  copy_person(&dest->person, &src->person);
  dest->workspace = src->workspace;
  copy_company(&dest->company, &src->company);
}

template <typename Rec>
int compare_person_roles(Rec* a, Rec* b) {
  if (a == nullptr || b == nullptr) return 0;
  // A name mismatch returns before the flag below is set, so b stays unchanged in that case.
  if (!same_text(a->person.name, b->person.name) ||
      !same_text(a->person.firstName, b->person.firstName)) {
    return 0;
  }
  // The comparison changes its second argument. The mark is set before the companies are compared
  // and stays whatever the result; a is not marked, so swapping the arguments moves the mark.
  b->company.flags |= COMPANY_FLAG_COMPARED_AS_PERSON_COMPANY;
  return compare_companies(&a->company, &b->company);
}

// Customers and owners likewise.
template <typename Rec>
void init_company_role(Rec* rec) {
  if (rec == nullptr) return;
  init_company(&rec->company);
  rec->workspace = 0;
  rec->next = nullptr;
}

// Follows the same steps as copy_person_role: reset, stop on a null source, then copy all but the
// flags and next.
template <typename Rec>
void copy_company_role(Rec* dest, Rec* src) {
  if (dest == nullptr || dest == src) return;
  init_company_role(dest);
  if (src == nullptr) return;
  copy_company(&dest->company, &src->company);
  dest->workspace = src->workspace;
}

template <typename Rec>
void new_role_record(Rec** rec, void (*init)(Rec*)) {
  if (rec == nullptr) return;
  Rec* made = allocate_raw<Rec>();
  init(made);
  *rec = made;
}

}  // namespace

void DB_InitCompanyEnt(CompanyDBEnt* rec) {
  if (rec != nullptr) init_company(rec);
}

// The pointer is taken by reference but not changed; only the record it points to is cleared.
void DB_InitCompanyTypeEnt(CompanyTypeDBEnt*& rec) {
  if (rec != nullptr) std::memset(rec, 0, sizeof *rec);
}

void DB_InitPersonEnt(PersonDBEnt* rec) {
  if (rec != nullptr) init_person(rec);
}

void DB_InitCustomerEnt(CustomerDBEnt* rec) { init_company_role(rec); }
void DB_InitOwnerEnt(OwnerDBEnt* rec) { init_company_role(rec); }
void DB_InitDesignerEnt(DesignerDBEnt* rec) { init_person_role(rec); }
void DB_InitSalesPersonEnt(SalesPersonDBEnt* rec) { init_person_role(rec); }

void DB_NewCompanyEnt(CompanyDBEnt*& rec) {
  CompanyDBEnt* made = allocate_raw<CompanyDBEnt>();
  init_company(made);
  rec = made;
}

void DB_NewCompanyTypeEnt(CompanyTypeDBEnt*& rec) {
  CompanyTypeDBEnt* made = allocate_raw<CompanyTypeDBEnt>();
  DB_InitCompanyTypeEnt(made);
  rec = made;
}

void DB_NewPersonEnt(PersonDBEnt*& rec) {
  PersonDBEnt* made = allocate_raw<PersonDBEnt>();
  init_person(made);
  rec = made;
}

void DB_NewCustomerEnt(CustomerDBEnt** rec) { new_role_record(rec, &DB_InitCustomerEnt); }
void DB_NewOwnerEnt(OwnerDBEnt** rec) { new_role_record(rec, &DB_InitOwnerEnt); }
void DB_NewDesignerEnt(DesignerDBEnt** rec) { new_role_record(rec, &DB_InitDesignerEnt); }
void DB_NewSalesPersonEnt(SalesPersonDBEnt** rec) {
  new_role_record(rec, &DB_InitSalesPersonEnt);
}

// A null source leaves the destination untouched here, whereas the role copies reset it.
void DB_CopyCompanyEnt(CompanyDBEnt* dest, CompanyDBEnt* src) {
  if (dest != nullptr && src != nullptr) copy_company(dest, src);
}

void DB_CopyCompanyTypeEnt(CompanyTypeDBEnt* src, CompanyTypeDBEnt* dest) {
  if (dest == nullptr || src == nullptr || dest == src) return;
  copy_text_field(dest->code, src->code);
  copy_text_field(dest->description, src->description);
}

void DB_CopyPersonEnt(PersonDBEnt* src, PersonDBEnt* dest) {
  if (dest != nullptr && src != nullptr) copy_person(dest, src);
}

void DB_CopyCustomerEnt(CustomerDBEnt* dest, CustomerDBEnt* src) { copy_company_role(dest, src); }
void DB_CopyOwnerEnt(OwnerDBEnt* dest, OwnerDBEnt* src) { copy_company_role(dest, src); }
void DB_CopyDesignerEnt(DesignerDBEnt* dest, DesignerDBEnt* src) { copy_person_role(dest, src); }
void DB_CopySalespersonEnt(SalesPersonDBEnt* dest, SalesPersonDBEnt* src) {
  copy_person_role(dest, src);
}

void DB_FreeCompanyEnt(CompanyDBEnt* rec) { std::free(rec); }
void DB_FreeCompanyTypeEnt(CompanyTypeDBEnt* rec) { std::free(rec); }
void DB_FreePersonEnt(PersonDBEnt* rec) { std::free(rec); }

void DB_FreeCompanyEntList(std::vector<CompanyDBEnt*>& list) { free_raw_all(list); }
void DB_FreeCompanyTypeList(std::vector<CompanyTypeDBEnt*>& list) { free_raw_all(list); }
void DB_FreePersonEntList(std::vector<PersonDBEnt*>& list) { free_raw_all(list); }

void DB_FreeCustomerEntList(CustomerDBEnt* head) { free_raw_chain(head, &CustomerDBEnt::next); }
void DB_FreeOwnerEntList(OwnerDBEnt* head) { free_raw_chain(head, &OwnerDBEnt::next); }
void DB_FreeDesignerEntList(DesignerDBEnt* head) { free_raw_chain(head, &DesignerDBEnt::next); }
void DB_FreeSalesPersonEntList(SalesPersonDBEnt* head) {
  free_raw_chain(head, &SalesPersonDBEnt::next);
}

int DB_CompareCompanyEnt(CompanyDBEnt* a, CompanyDBEnt* b) { return compare_companies(a, b); }

int DB_CompareCustomerEnt(CustomerDBEnt* a, CustomerDBEnt* b) {
  // The check has to come before the company members are addressed; compare_companies would not
  // see the null.
  if (a == nullptr || b == nullptr) return 0;
  return compare_companies(&a->company, &b->company);
}

int DB_CompareOwnerEnt(OwnerDBEnt* a, OwnerDBEnt* b) {
  if (a == nullptr || b == nullptr) return 0;
  return compare_companies(&a->company, &b->company);
}

// When the person names match, this sets the compared mark in b's company flags.
int DB_CompareDesignerEnt(DesignerDBEnt* a, DesignerDBEnt* b) {
  return compare_person_roles(a, b);
}

int DB_CompareSalesPersonEnt(SalesPersonDBEnt* a, SalesPersonDBEnt* b) {
  return compare_person_roles(a, b);
}

// Three-way order by company name, with the location deciding only when the names tie:
// "Alpha"/"North" comes before " ALPHA"/"south". Null on either side gives 0.
int DB_SortCustomerEnt(CustomerDBEnt* a, CustomerDBEnt* b) {
  if (a == nullptr || b == nullptr) return 0;
  const int by_name = order_of(a->company.name, b->company.name);
  return by_name != 0 ? by_name : order_of(a->company.location, b->company.location);
}

// The same scheme with the person's name and then first name; the company has no influence.
int DB_SortDesignerEnt(DesignerDBEnt* a, DesignerDBEnt* b) {
  if (a == nullptr || b == nullptr) return 0;
  const int by_name = order_of(a->person.name, b->person.name);
  return by_name != 0 ? by_name : order_of(a->person.firstName, b->person.firstName);
}
