// ISample: a test class of every value type a data property has (I2, I4,
// Bool, R8, texts) and a member with its own code, registered in the control
// beside its classes, with its table created on the site's store. The
// record the library reads it into is in src/frame/sample_record.h.
#pragma once

#include <cstdint>

#include "contract/member.h"

namespace zurav::testing::sample {

namespace m {
using contract::MemberDesc;
using contract::Type;
inline constexpr MemberDesc Id = contract::property(1, "Id", Type::I4);
inline constexpr MemberDesc Small = contract::property(2, "Small", Type::I2);
inline constexpr MemberDesc Flag = contract::property(3, "Flag", Type::Bool);
inline constexpr MemberDesc Ratio = contract::property(4, "Ratio", Type::R8);
inline constexpr MemberDesc Label = contract::text(5, "Label", 11);
inline constexpr MemberDesc Count = contract::property(6, "Count", Type::I4);
inline constexpr MemberDesc Note = contract::text(7, "Note", 9);
inline constexpr MemberDesc Echo = contract::get_only(8, "Echo", Type::I4);  // its own code: 7
inline constexpr MemberDesc Execute = contract::execute(10);
inline constexpr MemberDesc ErrorText = contract::error_text(11);
inline constexpr MemberDesc Reset = contract::reset(12);
inline constexpr MemberDesc Next = contract::next(13);
inline constexpr MemberDesc Login = contract::login_property(14);
inline constexpr MemberDesc Connection = contract::connection_property(contract::kOwnConnectionId);
inline constexpr const MemberDesc* kMembers[] = {&Id,      &Small,     &Flag,  &Ratio, &Label,
                                                 &Count,   &Note,      &Echo,  &Execute,
                                                 &ErrorText, &Reset,   &Next,  &Login, &Connection};
inline constexpr contract::ClassDesc kClass =
    contract::describe_class("{5A3F1E20-8C41-4B7A-9E0D-3C2B1A0F9E11}", "ISample",
                             "Sample", kMembers);
}  // namespace m

// Registers the class in the automation registry (once per process).
void register_class();
// Creates the class's table on the site's default store connection; the
// site's settings must be readable (a login was verified).
void create_table();

}  // namespace zurav::testing::sample
