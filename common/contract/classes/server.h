// IServer: a file server of the site, keyed by ID (assigned by the control).
#pragma once

#include "contract/member.h"

namespace zurav::contract::server {

inline constexpr MemberDesc Id = property(1, "ID", Type::I4);
inline constexpr MemberDesc Name = text(2, "Name", 21);
inline constexpr MemberDesc Path = text(3, "Path", 41);
inline constexpr MemberDesc Login = login_property(4);
inline constexpr MemberDesc Execute = execute(8);
inline constexpr MemberDesc Reset = reset(9);
inline constexpr MemberDesc Next = next(10);
inline constexpr MemberDesc ErrorText = error_text(11);
inline constexpr MemberDesc Connection = connection_property(kOwnConnectionId);

inline constexpr const MemberDesc* kMembers[] = {&Id,    &Name, &Path,      &Login,
                                                 &Execute, &Reset, &Next, &ErrorText,
                                                 &Connection};

inline constexpr ClassDesc kClass =
    describe_class("{CFDA3924-EB16-11D4-BA2F-00105AABC44B}", "IServer", "Server", kMembers);

}  // namespace zurav::contract::server
