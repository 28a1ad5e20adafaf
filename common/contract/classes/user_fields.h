// IUserFields: the definition of a user field, keyed by (Type, ID); the
// caller chooses the id. Type: 1 designs (and embedded designs), 2 layouts,
// 3 projects.
#pragma once

#include "contract/member.h"

namespace zurav::contract::user_fields {

inline constexpr MemberDesc Next = next(3);
inline constexpr MemberDesc Execute = execute(4);
inline constexpr MemberDesc ErrorText = error_text(5);
inline constexpr MemberDesc Login = login_property(6);
inline constexpr MemberDesc Reset = reset(7);
inline constexpr MemberDesc Id = property(9, "ID", Type::I2);
inline constexpr MemberDesc FieldType = property(10, "Type", Type::I2);
inline constexpr MemberDesc Description = text(11, "Description", 41);
// A unit-type object (IUnitType) describing UnitTypeID; empty when it is 0.
inline constexpr MemberDesc UnitType = get_only(12, "UnitType", Type::Object);
inline constexpr MemberDesc DefaultExpression = text(13, "DefaultExpression", 256);
inline constexpr MemberDesc Standard = property(14, "Standard", Type::I2);
inline constexpr MemberDesc PredefinedSetId = property(15, "PredefinedSetID", Type::I4);
inline constexpr MemberDesc UnitTypeId = property(16, "UnitTypeID", Type::I4);
inline constexpr MemberDesc Connection = connection_property(kOwnConnectionId);

inline constexpr const MemberDesc* kMembers[] = {
    &Next,     &Execute,          &ErrorText,       &Login,      &Reset,
    &Id,       &FieldType,        &Description,     &UnitType,   &DefaultExpression,
    &Standard, &PredefinedSetId,  &UnitTypeId,      &Connection};

inline constexpr ClassDesc kClass = describe_class("{9C1D4ED0-34DD-11D5-8192-0050DA63D684}",
                                                   "IUserFields", "UserFields", kMembers);

}  // namespace zurav::contract::user_fields
