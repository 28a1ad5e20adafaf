// Dispatch ids of the members the frame calls on the login, the connection
// and the main control.
#pragma once

#include "zurav/automation.h"

namespace zurav::frame {

namespace login_member {
constexpr DISPID kVerifyLogin = 2;  // (string, string) -> int32, 0 = accepted
}  // namespace login_member

namespace connection_member {
constexpr DISPID kOpenConnection = 1;      // (string, string, string) -> int32
constexpr DISPID kCloseConnection = 2;     // () -> nothing
constexpr DISPID kBeginTransaction = 3;    // () -> int32
constexpr DISPID kCommitTransaction = 4;   // () -> int32
constexpr DISPID kRollbackTransaction = 5; // () -> int32
constexpr DISPID kErrorText = 8;           // () -> string
}  // namespace connection_member

// Members of the main control; each answers a 16-bit status.
namespace main_member {
constexpr DISPID kCloseConnection = 2;
constexpr DISPID kStartTransaction = 3;
constexpr DISPID kCommitTransaction = 4;
constexpr DISPID kRollbackTransaction = 5;
constexpr DISPID kGetDatabaseID = 11;     // (int32 out)
constexpr DISPID kVerifyConnection = 60;  // nonzero when the connection is not usable
constexpr DISPID kOpenConnection = 61;    // (string, string, string)
constexpr DISPID kGetError = 62;          // (string out, int32 out)
constexpr DISPID kGetSWFeature = 94;      // (int32 feature, boolean out)
constexpr DISPID kGetNullValue = 175;     // (int32 out)
}  // namespace main_member

}  // namespace zurav::frame
