// The company, company-type and person classes of the database control and
// the record sequences the operations walk.
#include "parties/sequences.h"

#include "zurav/parties.h"

namespace zurav::parties {
namespace {

using frame::FieldKind;

// ICompany members.
constexpr DISPID kCoPubId = 1;
constexpr DISPID kCoId = 2;
constexpr DISPID kCoNumber = 3;
constexpr DISPID kCoName = 4;
constexpr DISPID kCoLocation = 5;
constexpr DISPID kCoAddr1 = 6;
constexpr DISPID kCoAddr2 = 7;
constexpr DISPID kCoCity = 8;
constexpr DISPID kCoState = 9;
constexpr DISPID kCoZip = 10;
constexpr DISPID kCoCountry = 11;
constexpr DISPID kCoPhone = 12;
constexpr DISPID kCoFax = 13;
constexpr DISPID kCoCategory = 14;
constexpr DISPID kCoType = 15;

// ICompanyType members.
constexpr DISPID kCtCode = 9;
constexpr DISPID kCtDescription = 10;

// IPerson members.
constexpr DISPID kPePubId = 9;
constexpr DISPID kPeId = 10;
constexpr DISPID kPeCompanyPubId = 11;
constexpr DISPID kPeCompanyId = 12;
constexpr DISPID kPeName = 13;
constexpr DISPID kPeFirstName = 14;
constexpr DISPID kPeShortName = 15;

constexpr frame::FieldMap kCompanyKeySteps[] = {
    ZURAV_FIELD(CompanyDBEnt, id, kCoId, FieldKind::Int32),
    ZURAV_FIELD(CompanyDBEnt, pubId, kCoPubId, FieldKind::Int32),
};

constexpr frame::FieldMap kCompanyNewKeySteps[] = {
    ZURAV_CONSTANT(kCoId, 0),
    ZURAV_CONSTANT(kCoPubId, 0),
};

constexpr frame::FieldMap kCompanyFullSteps[] = {
    ZURAV_FIELD(CompanyDBEnt, id, kCoId, FieldKind::Int32),
    ZURAV_FIELD(CompanyDBEnt, pubId, kCoPubId, FieldKind::Int32),
    ZURAV_FIELD(CompanyDBEnt, name, kCoName, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, location, kCoLocation, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, addr1, kCoAddr1, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, addr2, kCoAddr2, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, city, kCoCity, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, state, kCoState, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, zip, kCoZip, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, country, kCoCountry, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, phone, kCoPhone, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, fax, kCoFax, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, type, kCoType, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, category, kCoCategory, FieldKind::Int16),
    ZURAV_FIELD(CompanyDBEnt, number, kCoNumber, FieldKind::Text),
};

constexpr frame::FieldMap kCompanyTypeKeySteps[] = {
    ZURAV_FIELD(CompanyTypeDBEnt, code, kCtCode, FieldKind::Text),
};

constexpr frame::FieldMap kCompanyTypeFullSteps[] = {
    ZURAV_FIELD(CompanyTypeDBEnt, code, kCtCode, FieldKind::Text),
    ZURAV_FIELD(CompanyTypeDBEnt, description, kCtDescription, FieldKind::Text),
};

constexpr frame::FieldMap kPersonKeySteps[] = {
    ZURAV_FIELD(PersonDBEnt, id, kPeId, FieldKind::Int32),
    ZURAV_FIELD(PersonDBEnt, pubId, kPePubId, FieldKind::Int32),
};

constexpr frame::FieldMap kPersonNewKeySteps[] = {
    ZURAV_CONSTANT(kPeId, 0),
    ZURAV_CONSTANT(kPePubId, 0),
};

constexpr frame::FieldMap kPersonFullSteps[] = {
    ZURAV_FIELD(PersonDBEnt, id, kPeId, FieldKind::Int32),
    ZURAV_FIELD(PersonDBEnt, pubId, kPePubId, FieldKind::Int32),
    ZURAV_FIELD(PersonDBEnt, name, kPeName, FieldKind::Text),
    ZURAV_FIELD(PersonDBEnt, firstName, kPeFirstName, FieldKind::Text),
    ZURAV_FIELD(PersonDBEnt, shortName, kPeShortName, FieldKind::Text),
    ZURAV_FIELD(PersonDBEnt, companyId, kPeCompanyId, FieldKind::Int32),
    ZURAV_FIELD(PersonDBEnt, companyPubId, kPeCompanyPubId, FieldKind::Int32),
};

constexpr frame::FieldMap kCompanyOfPersonSteps[] = {
    ZURAV_FIELD(CompanyDBEnt, name, kCoName, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, location, kCoLocation, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, addr1, kCoAddr1, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, addr2, kCoAddr2, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, city, kCoCity, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, state, kCoState, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, country, kCoCountry, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, number, kCoNumber, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, zip, kCoZip, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, phone, kCoPhone, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, fax, kCoFax, FieldKind::Text),
    ZURAV_FIELD(CompanyDBEnt, category, kCoCategory, FieldKind::Int16),
};

}  // namespace

const frame::ClassInfo kCompanyClass = {
    "{7AA92644-2F3F-4F34-8BF7-5194E500BA18}", "Company", "dbCompany->CreateDispatch",
    /*execute*/ 17, /*error_text*/ 18, /*reset*/ 19, /*next*/ 20, /*login*/ 23};

const frame::ClassInfo kCompanyTypeClass = {
    "{7A1C403F-ED4E-4DE2-A450-8860588782F9}", "Company Types", "dbCompanyTypes->CreateDispatch",
    /*execute*/ 1, /*error_text*/ 2, /*reset*/ 3, /*next*/ 4, /*login*/ 7};

const frame::ClassInfo kPersonClass = {
    "{CB379E2C-2831-4336-95F7-FDB6BD06B3CD}", "Person", "dbPerson->CreateDispatch",
    /*execute*/ 1, /*error_text*/ 2, /*reset*/ 3, /*next*/ 4, /*login*/ 7};

const frame::Sequence kCompanyKey = frame::sequence(kCompanyKeySteps);
const frame::Sequence kCompanyNewKey = frame::sequence(kCompanyNewKeySteps);
const frame::Sequence kCompanyFull = frame::sequence(kCompanyFullSteps);
const frame::Sequence kCompanyTypeKey = frame::sequence(kCompanyTypeKeySteps);
const frame::Sequence kCompanyTypeFull = frame::sequence(kCompanyTypeFullSteps);
const frame::Sequence kPersonKey = frame::sequence(kPersonKeySteps);
const frame::Sequence kPersonNewKey = frame::sequence(kPersonNewKeySteps);
const frame::Sequence kPersonFull = frame::sequence(kPersonFullSteps);
const frame::Sequence kCompanyOfPerson = frame::sequence(kCompanyOfPersonSteps);

}  // namespace zurav::parties
