// IPredUserFields: a predefined set of values a user field can offer, keyed
// by ID (assigned by the control). Values is a one-dimensional safe array
// (lower bound 0) of IPredUserFieldValue objects.
#pragma once

#include "contract/member.h"

namespace zurav::contract::pred_user_fields {

inline constexpr MemberDesc Id = property(1, "ID", Type::I4);
inline constexpr MemberDesc Name = text(2, "Name", 41);
inline constexpr MemberDesc Values = property(4, "Values", Type::Variant);
inline constexpr MemberDesc Reset = reset(5);
inline constexpr MemberDesc Login = login_property(7);
inline constexpr MemberDesc Next = next(10);
inline constexpr MemberDesc Execute = execute(11);
inline constexpr MemberDesc ErrorText = error_text(12);
inline constexpr MemberDesc UnitTypeId = property(13, "UnitTypeID", Type::I4);
inline constexpr MemberDesc Connection = connection_property(kOwnConnectionId);

inline constexpr const MemberDesc* kMembers[] = {&Id,   &Name,    &Values,    &Reset,
                                                 &Login, &Next,   &Execute,   &ErrorText,
                                                 &UnitTypeId, &Connection};

inline constexpr ClassDesc kClass = describe_class("{9C1D4F2C-34DD-11D5-8192-0050DA63D684}",
                                                   "IPredUserFields", "PreUserFields", kMembers);

}  // namespace zurav::contract::pred_user_fields
