// The main control: the connection, transaction and site members the library
// calls directly. Every member answers a 16-bit status.
#pragma once

#include "contract/member.h"

namespace zurav::contract::main_control {

inline constexpr MemberDesc CloseConnection = method(2, "CloseConnection", Type::I2);
inline constexpr MemberDesc StartTransaction = method(3, "StartTransaction", Type::I2);
inline constexpr MemberDesc CommitTransaction = method(4, "CommitTransaction", Type::I2);
inline constexpr MemberDesc RollbackTransaction = method(5, "RollbackTransaction", Type::I2);
inline constexpr MemberDesc GetDatabaseID = method(11, "GetDatabaseID", Type::I2, 1, 1);  // (int32 out)
inline constexpr MemberDesc VerifyConnection = method(60, "VerifyConnection", Type::I2);
inline constexpr MemberDesc OpenConnection = method(61, "OpenConnection", Type::I2, 0, 3);
inline constexpr MemberDesc GetError = method(62, "GetError", Type::I2, 2, 2);  // (string out, int32 out)
inline constexpr MemberDesc GetSWFeature = method(94, "GetSWFeature", Type::I2, 2, 2);  // (int32, bool out)
inline constexpr MemberDesc GetNullValue = method(175, "GetNullValue", Type::I2, 1, 1);  // (int32 out)

inline constexpr const MemberDesc* kMembers[] = {
    &CloseConnection, &StartTransaction, &CommitTransaction, &RollbackTransaction, &GetDatabaseID,
    &VerifyConnection, &OpenConnection, &GetError,          &GetSWFeature,        &GetNullValue};

inline constexpr ClassDesc kClass =
    describe_class("{B64EF938-51EA-11D1-AFA2-0060976A10C1}", "main control",
                   "Connection", kMembers);

}  // namespace zurav::contract::main_control
