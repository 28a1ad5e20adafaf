// The company, company-type and person classes as the operations drive them.
#include "parties/fields.h"

#include "contract/classes/company.h"
#include "contract/classes/company_type.h"
#include "contract/classes/person.h"
#include "zurav/parties.h"

namespace zurav::parties {
namespace {

namespace co = contract::company;
namespace ct = contract::company_type;
namespace pe = contract::person;
using frame::FieldKind;

constexpr frame::FieldMap kCompanyKeySteps[] = {
    ZURAV_FIELD(CompanyDBEnt, id, co::Id, FieldKind::Int32),
    ZURAV_FIELD(CompanyDBEnt, pubId, co::PubId, FieldKind::Int32),
};

constexpr frame::FieldMap kCompanyNewKeySteps[] = {
    ZURAV_CONSTANT(co::Id, 0),
    ZURAV_CONSTANT(co::PubId, 0),
};

constexpr frame::FieldMap kCompanyFullSteps[] = {
    ZURAV_FIELD(CompanyDBEnt, id, co::Id, FieldKind::Int32),
    ZURAV_FIELD(CompanyDBEnt, pubId, co::PubId, FieldKind::Int32),
    ZURAV_FIELD(CompanyDBEnt, name, co::Name, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, location, co::Location, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, addr1, co::Addr1, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, addr2, co::Addr2, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, city, co::City, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, state, co::State, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, zip, co::Zip, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, country, co::Country, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, phone, co::Phone, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, fax, co::Fax, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, type, co::Type, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, category, co::Category, FieldKind::Int16),
    ZURAV_FIELD(CompanyDBEnt, number, co::Number, FieldKind::Text),
};

constexpr frame::FieldMap kCompanyTypeKeySteps[] = {
    ZURAV_FIELD(CompanyTypeDBEnt, code, ct::Code, FieldKind::Text),
};

constexpr frame::FieldMap kCompanyTypeFullSteps[] = {
    ZURAV_FIELD(CompanyTypeDBEnt, code, ct::Code, FieldKind::Text),
    ZURAV_FIELD(CompanyTypeDBEnt, description, ct::Description, FieldKind::Text),
};

constexpr frame::FieldMap kPersonKeySteps[] = {
    ZURAV_FIELD(PersonDBEnt, id, pe::Id, FieldKind::Int32),
    ZURAV_FIELD(PersonDBEnt, pubId, pe::PubId, FieldKind::Int32),
};

constexpr frame::FieldMap kPersonNewKeySteps[] = {
    ZURAV_CONSTANT(pe::Id, 0),
    ZURAV_CONSTANT(pe::PubId, 0),
};

constexpr frame::FieldMap kPersonFullSteps[] = {
    ZURAV_FIELD(PersonDBEnt, id, pe::Id, FieldKind::Int32),
    ZURAV_FIELD(PersonDBEnt, pubId, pe::PubId, FieldKind::Int32),
    ZURAV_FIELD(PersonDBEnt, name, pe::Name, FieldKind::Text),
    ZURAV_FIELD(PersonDBEnt, firstName, pe::FirstName, FieldKind::Text),
    ZURAV_FIELD(PersonDBEnt, shortName, pe::ShortName, FieldKind::Text),
    ZURAV_FIELD(PersonDBEnt, companyId, pe::CompanyId, FieldKind::Int32),
    ZURAV_FIELD(PersonDBEnt, companyPubId, pe::CompanyPubId, FieldKind::Int32),
};

constexpr frame::FieldMap kCompanyOfPersonSteps[] = {
    ZURAV_FIELD(CompanyDBEnt, name, co::Name, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, location, co::Location, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, addr1, co::Addr1, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, addr2, co::Addr2, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, city, co::City, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, state, co::State, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, country, co::Country, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, number, co::Number, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, zip, co::Zip, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, phone, co::Phone, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, fax, co::Fax, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, category, co::Category, FieldKind::Int16),
};

}  // namespace

const frame::EntityDesc kCompany{
    {co::kClass, "dbCompany->CreateDispatch"},
    ZURAV_ENTITY_CONTEXTS("companyObject", "companyObject", nullptr,
                          "companyObject->Replace(newBoardID, newCompanyPubID)"),
    frame::sequence(kCompanyKeySteps),
    frame::sequence(kCompanyFullSteps),
    frame::sequence(kCompanyNewKeySteps),
    frame::sequence(kCompanyKeySteps),
    &co::HasDependents,
    &co::Replace,
    /*no_row_fails*/ true,
    /*list_login_first*/ false};

const frame::EntityDesc kCompanyType{
    {ct::kClass, "dbCompanyTypes->CreateDispatch"},
    ZURAV_ENTITY_CONTEXTS("companyTypeObject", "companyTypeCtrl",
                          "companyTypeObject->HasDependents()", "companyTypeObject->Replace(code)"),
    frame::sequence(kCompanyTypeKeySteps),
    frame::sequence(kCompanyTypeFullSteps),
    frame::kNoSteps,
    frame::kNoSteps,
    &ct::HasDependents,
    &ct::Replace,
    /*no_row_fails*/ false,
    /*list_login_first*/ true};

const frame::EntityDesc kPerson{
    {pe::kClass, "dbPerson->CreateDispatch"},
    ZURAV_ENTITY_CONTEXTS("personObject", "personObject", nullptr,
                          "personObject->Replace(newPersonID, newPersonPubID)"),
    frame::sequence(kPersonKeySteps),
    frame::sequence(kPersonFullSteps),
    frame::sequence(kPersonNewKeySteps),
    frame::sequence(kPersonKeySteps),
    &pe::HasDependents,
    &pe::Replace,
    /*no_row_fails*/ true,
    /*list_login_first*/ false};

const frame::Sequence kCompanyOfPerson = frame::sequence(kCompanyOfPersonSteps);

}  // namespace zurav::parties
