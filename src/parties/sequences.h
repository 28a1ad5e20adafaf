// The object classes of the company and person family and the sequences that
// move records between their fields and an object's properties. Each table is
// written once, in sequences.cpp; the operations only choose which to walk.
#pragma once

#include "frame/operation.h"

namespace zurav::parties {

// Member dispatch ids the operations call directly (everything else moves
// through the tables below).
namespace company_member {
constexpr DISPID kHasDependents = 26;
constexpr DISPID kReplace = 27;
}  // namespace company_member

namespace company_type_member {
constexpr DISPID kHasDependents = 11;
constexpr DISPID kReplace = 12;
}  // namespace company_type_member

namespace person_member {
constexpr DISPID kCompany = 18;
constexpr DISPID kHasDependents = 19;
constexpr DISPID kReplace = 20;
}  // namespace person_member

// ICompany, ICompanyType and IPerson with the members the frame drives.
extern const frame::ClassInfo kCompanyClass;
extern const frame::ClassInfo kCompanyTypeClass;
extern const frame::ClassInfo kPersonClass;

// CompanyDBEnt <-> ICompany.
// The key alone: Id, PubId (the select's put and the insert's read-back).
extern const frame::Sequence kCompanyKey;
// Id = 0 and PubId = 0, put after the full write of an insert.
extern const frame::Sequence kCompanyNewKey;
// The full record. Write and read walk the same order: Id, PubId, Name,
// Location, Addr1, Addr2, City, State, Zip, Country, Phone, Fax, Type,
// Category (16 bits), Number.
extern const frame::Sequence kCompanyFull;

// CompanyTypeDBEnt <-> ICompanyType.
extern const frame::Sequence kCompanyTypeKey;   // Code
extern const frame::Sequence kCompanyTypeFull;  // Code, Description

// PersonDBEnt <-> IPerson.
extern const frame::Sequence kPersonKey;     // Id, PubId
extern const frame::Sequence kPersonNewKey;  // Id = 0, PubId = 0
// Write and read: Id, PubId, Name, FirstName, ShortName, CompanyId,
// CompanyPubId.
extern const frame::Sequence kPersonFull;
// The person's company (the ICompany object of IPerson.Company) into the
// CompanyDBEnt of a designer or salesperson record: Name, Location, Addr1,
// Addr2, City, State, Country, Number, Zip, Phone, Fax, Category. The key,
// type and flags are left alone.
extern const frame::Sequence kCompanyOfPerson;

}  // namespace zurav::parties
