// IConnection: a store connection of its own, for the library's persistent
// connection and for transactions. A nonzero int32 result is a failure.
#pragma once

#include "contract/member.h"

namespace zurav::contract::connection {

inline constexpr MemberDesc OpenConnection = method(1, "OpenConnection", Type::I4, 0, 3);
inline constexpr MemberDesc CloseConnection = method(2, "CloseConnection", Type::None);
inline constexpr MemberDesc BeginTransaction = method(3, "BeginTransaction", Type::I4);
inline constexpr MemberDesc CommitTransaction = method(4, "CommitTransaction", Type::I4);
inline constexpr MemberDesc RollbackTransaction = method(5, "RollbackTransaction", Type::I4);
inline constexpr MemberDesc ErrorText = error_text(8);

inline constexpr const MemberDesc* kMembers[] = {&OpenConnection,    &CloseConnection,
                                                 &BeginTransaction,  &CommitTransaction,
                                                 &RollbackTransaction, &ErrorText};

inline constexpr ClassDesc kClass =
    describe_class("{7D271E4E-BBCA-11D4-BA2D-00105AABC44B}", "IConnection",
                   "Connection", kMembers);

}  // namespace zurav::contract::connection
