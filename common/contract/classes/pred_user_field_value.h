// IPredUserFieldValue: one value of a predefined set, carried in the set's
// Values array. A plain holder of two properties: it has no login and no
// actions of its own, so its failures are the set's.
#pragma once

#include "contract/member.h"

namespace zurav::contract::pred_user_field_value {

inline constexpr MemberDesc Id = property(1, "ID", Type::I4);
inline constexpr MemberDesc Value = text(2, "Value", 256);

inline constexpr const MemberDesc* kMembers[] = {&Id, &Value};

inline constexpr ClassDesc kClass =
    describe_class("{F1318CF7-3EEE-11D5-BA38-00105AABC44B}", "IPredUserFieldValue",
                   "PreUserFields", kMembers);

}  // namespace zurav::contract::pred_user_field_value
