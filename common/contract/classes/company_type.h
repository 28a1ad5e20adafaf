// ICompanyType: a company type, keyed by its code.
#pragma once

#include "contract/member.h"

namespace zurav::contract::company_type {

// Describes the company type class, a short code with a description, and gathers its descriptors
// into the table that kClass is built from.
inline constexpr MemberDesc Execute = execute(1);
inline constexpr MemberDesc ErrorText = error_text(2);
inline constexpr MemberDesc Reset = reset(3);
inline constexpr MemberDesc Next = next(4);
inline constexpr MemberDesc Login = login_property(7);
// The capacity is one more than the characters kept, so 21 leaves room for a code of 20.
inline constexpr MemberDesc Code = text(9, "Code", 21);
inline constexpr MemberDesc Description = text(10, "Description", 41);
inline constexpr MemberDesc HasDependents = method(11, "HasDependents", Type::I4);
// Takes exactly one argument because the key has one part; ICompany.Replace takes two for its
// two-part key.
inline constexpr MemberDesc Replace = method(12, "Replace", Type::I2, 1, 1);  // (newCode)
inline constexpr MemberDesc Connection = connection_property(kOwnConnectionId);

inline constexpr const MemberDesc* kMembers[] = {&Execute, &ErrorText,   &Reset,
                                                 &Next,    &Login,       &Code,
                                                 &Description, &HasDependents, &Replace,
                                                 &Connection};

inline constexpr ClassDesc kClass =
    describe_class("{7A1C403F-ED4E-4DE2-A450-8860588782F9}", "ICompanyType",
                   "Company Types", kMembers);

}  // namespace zurav::contract::company_type
