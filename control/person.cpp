// IPerson: a person, keyed by (Id, PubId), who may belong to a company
// (CompanyId, CompanyPubId). Its own code: the Company property, which hands
// out the person's company as a loaded ICompany object.
#include "classes.h"
#include "references.h"
#include "status.h"

namespace zurav::control {
namespace {

constexpr DISPID kCompanyPubId = 11;
constexpr DISPID kCompanyId = 12;
constexpr DISPID kCompanyClassId = 2;     // ICompany.Id
constexpr DISPID kCompanyClassPubId = 1;  // ICompany.PubId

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
  const int64_t id = self.cell_by_id(kCompanyId).number;
  const int64_t pub_id = self.cell_by_id(kCompanyPubId).number;
  if (id == kNullValue || pub_id == kNullValue || (id == 0 && pub_id == 0)) {
    result_object(call, nullptr);
    return S_OK;
  }
  Object* found = make_object(company_class());
  found->set_login(self.login());
  found->set_connection(self.connection());
  Cell& key_id = found->cell_by_id(kCompanyClassId);
  Cell& key_pub = found->cell_by_id(kCompanyClassPubId);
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
  static const ClassOutline outline{"{CB379E2C-2831-4336-95F7-FDB6BD06B3CD}", "IPerson", "person",
                              Shape::Entity, "zv_person", "zv_person_id", nullptr};
  static const ClassDef def(
      outline, {
                action(1, "Execute", Role::Execute),
                action(2, "ErrorText", Role::ErrorText),
                action(3, "Reset", Role::Reset),
                action(4, "Next", Role::Next),
                login(7),
                // id  name             type        column            capacity key
                data(10, "Id", Type::I4, "id", 0, Key::FromSequence),
                data(9, "PubId", Type::I4, "pub_id", 0, Key::DatabaseId),
                data(11, "CompanyPubId", Type::I4, "company_pub_id"),
                data(12, "CompanyId", Type::I4, "company_id"),
                data(13, "Name", Type::Text, "name", 54),
                data(14, "FirstName", Type::Text, "first_name", 50),
                data(15, "ShortName", Type::Text, "short_name", 50),
                custom(18, "Company", Kind::Get, Type::Object, &company),
                custom(19, "HasDependents", Kind::Method, Type::I4, &has_dependents),
                custom(20, "Replace", Kind::Method, Type::I2, &replace_references, 2, 2),
                connection(kConnectionDispid),
            });
  return def;
}

}  // namespace zurav::control
