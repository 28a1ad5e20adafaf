// IUnitType: a unit of measure for numeric user fields, keyed by ID. The
// site's unit types are seeded when the site is created and read only.
#pragma once

#include "contract/member.h"

namespace zurav::contract::unit_type {

inline constexpr MemberDesc Id = get_only(1, "ID", Type::I4);
inline constexpr MemberDesc Name = get_text(2, "Name", 41);
// Read into float fields.
inline constexpr MemberDesc Factor = get_only(3, "Factor", Type::R8);
inline constexpr MemberDesc Fuzz = get_only(4, "Fuzz", Type::R8);
inline constexpr MemberDesc MetricCode = get_text(5, "MetricCode", 11);
inline constexpr MemberDesc ImperialCode = get_text(6, "ImperialCode", 11);
inline constexpr MemberDesc Reset = reset(7);
inline constexpr MemberDesc Next = next(10);
inline constexpr MemberDesc Execute = execute(11);
inline constexpr MemberDesc ErrorText = error_text(12);
inline constexpr MemberDesc Login = login_property(13);
inline constexpr MemberDesc Connection = connection_property(kOwnConnectionId);

inline constexpr const MemberDesc* kMembers[] = {
    &Id,    &Name, &Factor,  &Fuzz,      &MetricCode, &ImperialCode,
    &Reset, &Next, &Execute, &ErrorText, &Login,      &Connection};

inline constexpr ClassDesc kClass = describe_class("{F1318CDF-3EEE-11D5-BA38-00105AABC44B}",
                                                   "IUnitType", "Unit Type", kMembers);

}  // namespace zurav::contract::unit_type
