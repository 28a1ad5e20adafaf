// IResource: a named document folder on a server, keyed by ID (assigned by
// the control). Its full path is the server's path, a separator and RelPath.
#pragma once

#include "contract/member.h"

namespace zurav::contract::resource {

inline constexpr MemberDesc Id = property(1, "ID", Type::I4);
inline constexpr MemberDesc Name = text(2, "Name", 41);
inline constexpr MemberDesc RelPath = text(3, "RelPath", 256);
inline constexpr MemberDesc ServerId = property(4, "ServerID", Type::I4);
inline constexpr MemberDesc Active = property(5, "Active", Type::I2);
inline constexpr MemberDesc Master = property(6, "Master", Type::I2);
inline constexpr MemberDesc InheritAutonum = property(7, "InheritAutonum", Type::I2);
inline constexpr MemberDesc ServerName = get_text(8, "ServerName", 21);
inline constexpr MemberDesc ServerPath = get_text(9, "ServerPath", 41);
inline constexpr MemberDesc Execute = execute(10);
inline constexpr MemberDesc ErrorText = error_text(11);
inline constexpr MemberDesc Login = login_property(12);
inline constexpr MemberDesc Reset = reset(13);
inline constexpr MemberDesc Next = next(14);
inline constexpr MemberDesc HasDependents = method(20, "HasDependents", Type::I4);
// (string path, int16 flag, variant known resources, int32 out resource id);
// reports no status. A found resource is also loaded into the object's
// properties, so they read as after a select.
inline constexpr MemberDesc VerifyResource = method(23, "VerifyResource", Type::None, 4, 4);
inline constexpr MemberDesc Connection = connection_property(kOwnConnectionId);

inline constexpr const MemberDesc* kMembers[] = {
    &Id,         &Name,       &RelPath,   &ServerId, &Active, &Master,
    &InheritAutonum, &ServerName, &ServerPath, &Execute, &ErrorText, &Login,
    &Reset,      &Next,       &HasDependents, &VerifyResource, &Connection};

inline constexpr ClassDesc kClass =
    describe_class("{A9948223-B9B9-11D4-8175-0050DA63D684}", "IResource", "Resource", kMembers);

// The known resources of VerifyResource: a one-dimensional safe array of
// variants (lower bound 0), each a one-dimensional byte array holding the raw
// bytes of one resource record (the library's ResourceDBEnt, natural
// alignment). The control reads these fields from it; texts are
// NUL-terminated within their fields.
namespace known {
inline constexpr int kRecordBytes = 688;
inline constexpr int kEntityKind = 0;     // int32, 10 for a resource
inline constexpr int kId = 4;             // int32
inline constexpr int kName = 8;           // char[41]
inline constexpr int kRelPath = 49;       // char[256]
inline constexpr int kPath = 305;         // char[297]: server path, separator, relPath
inline constexpr int kPathBytes = 297;
inline constexpr int kServerId = 604;     // int32
inline constexpr int kMaster = 608;       // int32
inline constexpr int kActive = 612;       // int32
inline constexpr int kInheritAutonum = 616;  // int32
inline constexpr int kServer = 620;       // the embedded server record
inline constexpr int kServerName = 624;   // char[21]
inline constexpr int kServerPath = 645;   // char[41]
inline constexpr int kServerPathBytes = 41;
}  // namespace known

}  // namespace zurav::contract::resource
