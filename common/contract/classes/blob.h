// IBlob: a stored block of data of a document, keyed by (DocName,
// ResourceID, Revision, DocType, BlobName). RehydratePending marks the
// blobs waiting in the rehydration queue.
#pragma once

#include "contract/member.h"

namespace zurav::contract::blob {

inline constexpr MemberDesc DocName = text(1, "DocName", 256);
inline constexpr MemberDesc ResourceId = property(2, "ResourceID", Type::I4);
inline constexpr MemberDesc Revision = property(3, "Revision", Type::I2);
inline constexpr MemberDesc DocType = property(4, "DocType", Type::I2);
inline constexpr MemberDesc SaveDate = get_only(5, "SaveDate", Type::Date);
inline constexpr MemberDesc RehydratePending = property(6, "RehydratePending", Type::I2);
inline constexpr MemberDesc BlobName = text(7, "BlobName", 260);
inline constexpr MemberDesc Login = login_property(8);
inline constexpr MemberDesc Connection = connection_property(9);
// A number of the row handed out by the rehydration walk.
inline constexpr MemberDesc Number = get_only(10, "Number", Type::I4);
inline constexpr MemberDesc Count = get_only(11, "Count", Type::I4);
inline constexpr MemberDesc Execute = execute(12);
inline constexpr MemberDesc ErrorText = error_text(13);
inline constexpr MemberDesc Reset = reset(14);
inline constexpr MemberDesc Next = next(15);
inline constexpr MemberDesc BlobType = property(16, "BlobType", Type::I2);

inline constexpr const MemberDesc* kMembers[] = {
    &DocName, &ResourceId, &Revision, &DocType,   &SaveDate, &RehydratePending,
    &BlobName, &Login,     &Connection, &Number,  &Count,    &Execute,
    &ErrorText, &Reset,    &Next,       &BlobType};

inline constexpr ClassDesc kClass = describe_class("{41550803-5943-11D6-BA9B-0060976A1105}",
                                                   "IBlob", "Blob", kMembers);

}  // namespace zurav::contract::blob
