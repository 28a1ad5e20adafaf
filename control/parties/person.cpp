// IPerson: a person, keyed by (Id, PubId), who may belong to a company
// (CompanyId, CompanyPubId). Its own code: the Company property, which hands
// out the person's company as a loaded ICompany object.
#include "objects/classes.h"
#include "contract/classes/company.h"
#include "contract/classes/person.h"
#include "objects/references.h"
#include "site/status.h"

namespace zurav::control {
namespace {


// Company (get): a new ICompany object with the person's company loaded,
// carrying the person's Login and Connection; VT_EMPTY when the person has
// no company, the company is not stored, or the lookup failed (ErrorText).
HRESULT company(Object& self, Call& call) {
  self.error_text().clear();
  if (!self.logged_in()) {
    self.fail(status::kFailure, "not logged in");
    result_object(call, nullptr);
    return S_OK;
  }
  const int64_t id = self.cell_by_id(contract::person::CompanyId.id).number;
  const int64_t pub_id = self.cell_by_id(contract::person::CompanyPubId.id).number;
  if (is_null_key(self, {self.def().cell_of(contract::person::CompanyId.id),
                         self.def().cell_of(contract::person::CompanyPubId.id)})) {
    result_object(call, nullptr);
    return S_OK;
  }
  Object* found = make_object(company_class());
  found->set_login(self.login());
  found->set_connection(self.connection());
  Cell& key_id = found->cell_by_id(contract::company::Id.id);
  Cell& key_pub = found->cell_by_id(contract::company::PubId.id);
  key_id.number = id;
  key_id.put = true;
  key_pub.number = pub_id;
  key_pub.put = true;
  const int16_t s = found->execute(4);
  if (s != status::kOk) {
    if (s != status::kNoRow) self.fail(s, found->error_text());
    found->Release();
    result_object(call, nullptr);
    return S_OK;
  }
  result_object(call, found);
  return S_OK;
}

}  // namespace

const ClassDef& person_class() {
  namespace p = contract::person;
  static const ClassOutline outline{&p::kClass, "person", Shape::Entity, "zv_person",
                                    "zv_person_id", nullptr};
  static const ClassDef def(outline, {
                                         key(p::Id, Key::FromSequence),
                                         key(p::PubId, Key::DatabaseId),
                                         custom(p::Company, &company),
                                         not_served(p::Count),
                                         custom(p::HasDependents, &has_dependents),
                                         custom(p::Replace, &replace_references),
                                     });
  return def;
}

}  // namespace zurav::control
