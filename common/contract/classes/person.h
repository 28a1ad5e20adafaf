// IPerson: a person, keyed by (Id, PubId), who may belong to a company.
#pragma once

#include "contract/member.h"

namespace zurav::contract::person {

inline constexpr MemberDesc Execute = execute(1);
inline constexpr MemberDesc ErrorText = error_text(2);
inline constexpr MemberDesc Reset = reset(3);
inline constexpr MemberDesc Next = next(4);
inline constexpr MemberDesc Count = get_only(5, "Count", Type::I4);
inline constexpr MemberDesc Login = login_property(7);
inline constexpr MemberDesc PubId = property(9, "PubId", Type::I4);
inline constexpr MemberDesc Id = property(10, "Id", Type::I4);
inline constexpr MemberDesc CompanyPubId = property(11, "CompanyPubId", Type::I4);
inline constexpr MemberDesc CompanyId = property(12, "CompanyId", Type::I4);
inline constexpr MemberDesc Name = text(13, "Name", 55);
inline constexpr MemberDesc FirstName = text(14, "FirstName", 51);
inline constexpr MemberDesc ShortName = text(15, "ShortName", 51);
inline constexpr MemberDesc SearchFilter = put_only(17, "SearchFilter", Type::Variant);
inline constexpr MemberDesc Company = get_only(18, "Company", Type::Object);  // an ICompany
inline constexpr MemberDesc HasDependents = method(19, "HasDependents", Type::I4);
inline constexpr MemberDesc Replace = method(20, "Replace", Type::I2, 2, 2);  // (newId, newPubId)
inline constexpr MemberDesc Connection = connection_property(kOwnConnectionId);

inline constexpr const MemberDesc* kMembers[] = {
    &Execute,   &ErrorText, &Reset,     &Next,         &Count,   &Login,
    &PubId,     &Id,        &CompanyPubId, &CompanyId, &Name,    &FirstName,
    &ShortName, &SearchFilter, &Company, &HasDependents, &Replace, &Connection};

inline constexpr ClassDesc kClass =
    describe_class("{CB379E2C-2831-4336-95F7-FDB6BD06B3CD}", "IPerson",
                   "Person", kMembers);

}  // namespace zurav::contract::person
