// IFlute: a flute (the profile of a corrugation), keyed by Id.
#pragma once

#include "contract/member.h"

namespace zurav::contract::flute {

// Describes the flute class: a key, a short code and three measures as doubles, with the usual
// actions and row members. The descriptors go into kMembers, and kClass is built from that table.
inline constexpr MemberDesc Execute = execute(1);
inline constexpr MemberDesc ErrorText = error_text(2);
inline constexpr MemberDesc Reset = reset(3);
inline constexpr MemberDesc Next = next(4);
inline constexpr MemberDesc Login = login_property(7);
inline constexpr MemberDesc Id = property(9, "Id", Type::I4);
// Read into a field of 8 bytes, but kept to 4 characters.
inline constexpr MemberDesc Code = text(10, "Code", 5);
inline constexpr MemberDesc Height = property(11, "Height", Type::R8);
inline constexpr MemberDesc Pitch = property(12, "Pitch", Type::R8);
inline constexpr MemberDesc TakeUpFactor = property(13, "TakeUpFactor", Type::R8);
// Answers a 16-bit integer here, while the member of the same name on ICompany and ICompanyType
// answers a 32-bit one. A shared caller has to go by the type in the descriptor.
inline constexpr MemberDesc HasDependents = method(14, "HasDependents", Type::I2);
// Put only and declared without a capacity, unlike Code, so no length limit is stated for the
// path.
inline constexpr MemberDesc XmlFilePath = put_only(15, "XmlFilePath", Type::Text);
inline constexpr MemberDesc Connection = connection_property(kOwnConnectionId);

inline constexpr const MemberDesc* kMembers[] = {
    &Execute, &ErrorText, &Reset,        &Next,          &Login,       &Id,        &Code,
    &Height,  &Pitch,     &TakeUpFactor, &HasDependents, &XmlFilePath, &Connection};

inline constexpr ClassDesc kClass =
    describe_class("{1DE79A59-2A9E-47E9-AE2A-0B82C349B791}", "IFlute", "Board Flute", kMembers);

}  // namespace zurav::contract::flute
