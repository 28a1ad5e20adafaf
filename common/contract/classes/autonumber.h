// IAutoNumber: an autonumber rule (how a new document name is formed for one
// file type in one resource), keyed by (ResourceID, FileType).
#pragma once

#include "contract/member.h"

namespace zurav::contract::autonumber {

inline constexpr MemberDesc Execute = execute(1);
inline constexpr MemberDesc ErrorText = error_text(2);
inline constexpr MemberDesc Reset = reset(3);
inline constexpr MemberDesc Next = next(4);
inline constexpr MemberDesc Login = login_property(7);
inline constexpr MemberDesc ResourceId = property(9, "ResourceID", Type::I4);
inline constexpr MemberDesc FileType = property(10, "FileType", Type::I4);
inline constexpr MemberDesc CounterId = property(11, "CounterID", Type::I4);
inline constexpr MemberDesc Prefix = text(12, "Prefix", 21);
inline constexpr MemberDesc CounterLength = property(13, "CounterLength", Type::I4);
inline constexpr MemberDesc Suffix = text(14, "Suffix", 21);
// () -> text: a new project name from the project rule.
inline constexpr MemberDesc GenerateProjectName = method(15, "GenerateProjectName", Type::Text);
// (text) -> text: a new document name from the rule of a document folder.
inline constexpr MemberDesc GenerateDocumentName =
    method(16, "GenerateDocumentName", Type::Text, 1, 1);
inline constexpr MemberDesc Connection = connection_property(kOwnConnectionId);

inline constexpr const MemberDesc* kMembers[] = {
    &Execute,   &ErrorText, &Reset,  &Next,          &Login,  &ResourceId,
    &FileType,  &CounterId, &Prefix, &CounterLength, &Suffix, &GenerateProjectName,
    &GenerateDocumentName,  &Connection};

inline constexpr ClassDesc kClass = describe_class("{D66FF7A3-E55B-47CD-8B90-8EC3F597AB04}",
                                                   "IAutoNumber", "AutoNumber", kMembers);

}  // namespace zurav::contract::autonumber
