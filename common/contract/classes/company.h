// ICompany: a company, keyed by (Id, PubId); the customer and owner class too.
#pragma once

#include "contract/member.h"

namespace zurav::contract::company {

// Describes the company class: address and contact texts, the two-part key, and the usual actions
// and row members. The ids start with the data here and Execute comes only at 17, so code that
// calls by id must take it from these constants and not from another class. Each descriptor
// reaches kClass through kMembers.
inline constexpr MemberDesc PubId = property(1, "PubId", Type::I4);
inline constexpr MemberDesc Id = property(2, "Id", Type::I4);
inline constexpr MemberDesc Number = text(3, "Number", 51);
inline constexpr MemberDesc Name = text(4, "Name", 51);
inline constexpr MemberDesc Location = text(5, "Location", 51);
inline constexpr MemberDesc Addr1 = text(6, "Addr1", 51);
inline constexpr MemberDesc Addr2 = text(7, "Addr2", 51);
inline constexpr MemberDesc City = text(8, "City", 31);
inline constexpr MemberDesc State = text(9, "State", 21);
inline constexpr MemberDesc Zip = text(10, "Zip", 15);
inline constexpr MemberDesc Country = text(11, "Country", 21);
inline constexpr MemberDesc Phone = text(12, "Phone", 21);
inline constexpr MemberDesc Fax = text(13, "Fax", 21);
inline constexpr MemberDesc Category = property(14, "Category", Type::I2);
// This constant has the same name as the contract's value type. The lines below write
// contract::Type in full, which keeps the two apart for the reader.
inline constexpr MemberDesc Type = text(15, "Type", 41);
inline constexpr MemberDesc Execute = execute(17);
inline constexpr MemberDesc ErrorText = error_text(18);
inline constexpr MemberDesc Reset = reset(19);
inline constexpr MemberDesc Next = next(20);
inline constexpr MemberDesc Count = get_only(21, "Count", contract::Type::I4);
inline constexpr MemberDesc Login = login_property(23);
inline constexpr MemberDesc SearchFilter = put_only(25, "SearchFilter", contract::Type::Variant);
inline constexpr MemberDesc HasDependents = method(26, "HasDependents", contract::Type::I4);
// The new key goes in with Id first, although PubId has the lower member id. Swapped arguments
// would be hard to notice, because both parts of the key are Type::I4.
inline constexpr MemberDesc Replace = method(27, "Replace", contract::Type::I2, 2, 2);  // (newId, newPubId)
// The id comes from a constant that other classes share, so no other member here may take that
// number.
inline constexpr MemberDesc Connection = connection_property(kOwnConnectionId);

inline constexpr const MemberDesc* kMembers[] = {
    &PubId, &Id,      &Number,    &Name,  &Location, &Addr1, &Addr2,        &City,
    &State, &Zip,     &Country,   &Phone, &Fax,      &Category, &Type,     &Execute,
    &ErrorText, &Reset, &Next,    &Count, &Login,    &SearchFilter, &HasDependents, &Replace,
    &Connection};

inline constexpr ClassDesc kClass =
    describe_class("{7AA92644-2F3F-4F34-8BF7-5194E500BA18}", "ICompany",
                   "Company", kMembers);

}  // namespace zurav::contract::company
