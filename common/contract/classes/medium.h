// IMedium: a fluted medium (one paper board on one flute), keyed by Id or by
// its (PaperId, FluteId) pair.
#pragma once

#include "contract/member.h"

namespace zurav::contract::medium {

inline constexpr MemberDesc Execute = execute(1);
inline constexpr MemberDesc ErrorText = error_text(2);
inline constexpr MemberDesc Reset = reset(3);
inline constexpr MemberDesc Next = next(4);
inline constexpr MemberDesc Login = login_property(7);
inline constexpr MemberDesc Connection = connection_property(8);
inline constexpr MemberDesc PaperId = property(9, "PaperId", Type::I4);
inline constexpr MemberDesc Id = property(10, "Id", Type::I4);
inline constexpr MemberDesc FluteId = property(11, "FluteId", Type::I4);
inline constexpr MemberDesc HasDependents = method(12, "HasDependents", Type::I2);
inline constexpr MemberDesc XmlFilePath = put_only(13, "XmlFilePath", Type::Text);

inline constexpr const MemberDesc* kMembers[] = {
    &Execute, &ErrorText, &Reset,   &Next,          &Login,      &Connection,
    &PaperId, &Id,        &FluteId, &HasDependents, &XmlFilePath};

inline constexpr ClassDesc kClass =
    describe_class("{150DEA70-0368-40B2-ACB9-78ADA9A24661}", "IMedium", "Board Medium", kMembers);

}  // namespace zurav::contract::medium
