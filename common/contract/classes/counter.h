// ICounter: a named running number, keyed by ID (assigned by the control).
#pragma once

#include "contract/member.h"

namespace zurav::contract::counter {

// Describes the counter class: a key, a name and the current number, with the usual actions,
// collected in kMembers for kClass.
inline constexpr MemberDesc Execute = execute(1);
inline constexpr MemberDesc ErrorText = error_text(2);
inline constexpr MemberDesc Reset = reset(3);
inline constexpr MemberDesc Next = next(4);
inline constexpr MemberDesc Login = login_property(7);
// The constant is spelled Id but the member name is "ID"; code that compares names must use the
// string.
inline constexpr MemberDesc Id = property(9, "ID", Type::I4);
inline constexpr MemberDesc Name = text(10, "Name", 21);
// A 32-bit signed integer, so the number can go no higher than 2147483647.
inline constexpr MemberDesc Value = property(11, "Value", Type::I4);
inline constexpr MemberDesc Connection = connection_property(kOwnConnectionId);

inline constexpr const MemberDesc* kMembers[] = {&Execute, &ErrorText, &Reset, &Next,
                                                 &Login,   &Id,        &Name,  &Value,
                                                 &Connection};

inline constexpr ClassDesc kClass =
    describe_class("{5E74D8FE-14C4-45C9-B8B8-B74F7C0E9BB5}", "ICounter", "Counter", kMembers);

}  // namespace zurav::contract::counter
