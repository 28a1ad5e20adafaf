// ILogin: verifies the library credentials; a verified login is what every
// action of an object needs in its Login property.
#pragma once

#include "contract/member.h"

namespace zurav::contract::login {

// (string, string) -> int32; 0 = accepted (contract/status.h, login_result).
inline constexpr MemberDesc VerifyLogin = method(2, "VerifyLogin", Type::I4, 2, 2);

inline constexpr const MemberDesc* kMembers[] = {&VerifyLogin};

inline constexpr ClassDesc kClass =
    describe_class("{FF40D44C-88C7-11D4-8164-0050DA63D684}", "ILogin",
                   "Login", kMembers);

}  // namespace zurav::contract::login
