// The company and person family as the frame's common operations see it:
// one description per class (class, contexts, key, full and new-key
// sequences), and the sequences of its own operations. Each table is written
// once, in fields.cpp, naming members from the class descriptions.
#pragma once

#include "frame/entity.h"

namespace zurav::parties {

// CompanyDBEnt <-> ICompany. The full record, written and read in one order:
// Id, PubId, Name, Location, Addr1, Addr2, City, State, Zip, Country, Phone,
// Fax, Type, Category (16 bits), Number. The key alone: Id, PubId.
extern const frame::EntityDesc kCompany;
// CompanyTypeDBEnt <-> ICompanyType: Code, Description; the key: Code.
extern const frame::EntityDesc kCompanyType;
// PersonDBEnt <-> IPerson: Id, PubId, Name, FirstName, ShortName, CompanyId,
// CompanyPubId; the key: Id, PubId.
extern const frame::EntityDesc kPerson;

// The person's company (the ICompany object of IPerson.Company) into the
// CompanyDBEnt of a designer or salesperson record: Name, Location, Addr1,
// Addr2, City, State, Country, Number, Zip, Phone, Fax, Category. The key,
// type and flags are left alone.
extern const frame::Sequence kCompanyOfPerson;

}  // namespace zurav::parties
