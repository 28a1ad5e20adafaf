// The four entity-by-id exports of owners, customers, designers and
// salespersons: the company and person lookups with every failure turned
// into the main control exports' status convention.
#include "documents/document_calls.h"
#include "frame/operation.h"
#include "zurav/document_lists.h"

using zurav::frame::CODE_BAD_ARGUMENT;
using zurav::frame::STATUS_FAILED;

namespace {

// Id 0 names nobody: 0, not found, the record untouched. Otherwise the key
// and a cleared workspace are set and `lookup` answers whether it exists;
// any failure of it is 4 with *found 0.
template <typename Rec, typename Key, typename Lookup>
int entity_by_id(int32_t id, int32_t pubId, Rec* rec, Key key, unsigned char* found,
                 Lookup&& lookup) {
  if (found == nullptr) return CODE_BAD_ARGUMENT;
  *found = 0;
  if (id == 0) return 0;
  if (rec == nullptr) return CODE_BAD_ARGUMENT;
  key(*rec).id = id;
  key(*rec).pubId = pubId;
  rec->workspace = 0;
  try {
    *found = lookup(*rec) ? 1 : 0;
    return 0;
  } catch (...) {
    *found = 0;
    return STATUS_FAILED;
  }
}

auto company_of = [](auto& rec) -> CompanyDBEnt& { return rec.company; };
auto person_of = [](auto& rec) -> PersonDBEnt& { return rec.person; };

}  // namespace

int DB_GetOwnerEntity(int32_t, int32_t id, int32_t pubId, OwnerDBEnt* owner,
                      unsigned char* found) {
  return entity_by_id(id, pubId, owner, company_of, found,
                      [](OwnerDBEnt& r) { return DB_GetCompany(&r.company) != 0; });
}

int DB_GetCustomerEntity(int32_t, int32_t id, int32_t pubId, CustomerDBEnt* customer,
                         unsigned char* found) {
  return entity_by_id(id, pubId, customer, company_of, found,
                      [](CustomerDBEnt& r) { return DB_GetCompany(&r.company) != 0; });
}

int DB_GetDesignerEntity(int32_t, int32_t id, int32_t pubId, DesignerDBEnt* designer,
                         unsigned char* found) {
  return entity_by_id(id, pubId, designer, person_of, found, [](DesignerDBEnt& r) {
    return DB_GetPerson(&r.person, ePersonRoleDesigner, true) != 0;
  });
}

int DB_GetSalesPersonEntity(int32_t, int32_t id, int32_t pubId, SalesPersonDBEnt* salesperson,
                            unsigned char* found) {
  return entity_by_id(id, pubId, salesperson, person_of, found, [](SalesPersonDBEnt& r) {
    return DB_GetPerson(&r.person, ePersonRoleSalesPerson, true) != 0;
  });
}
