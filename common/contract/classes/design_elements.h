// The element objects of a design's attached lists: created one per list
// entry, put into an array and handed to IDesign (or read from one).
#pragma once

#include "contract/member.h"

namespace zurav::contract {

namespace design_user_field {
// Describes the small objects that carry one list entry each for a design. They have no Execute or
// Login: the caller fills them, puts them into an array and hands that to IDesign, whose Execute
// writes them. Each class has a namespace of its own, which lets the names kMembers, kClass and
// Mode recur without a clash.
inline constexpr MemberDesc FieldId = property(1, "FieldID", Type::I2);
// Always 1.
inline constexpr MemberDesc Mode = property(2, "Mode", Type::I2);
inline constexpr MemberDesc Value = text(3, "Value", 256);
inline constexpr const MemberDesc* kMembers[] = {&FieldId, &Mode, &Value};
inline constexpr ClassDesc kClass = describe_class("{671194F0-AEBC-11D5-81CD-0050DA63D684}",
                                                   "IDesignUserField", "Design", kMembers);
}  // namespace design_user_field

namespace design_style {
// Always 2.
inline constexpr MemberDesc Mode = property(1, "Mode", Type::I2);
// The code has id 2 here and on ILayoutDesignStyle too, but the description has id 3 here and 5
// there. Code that reads both kinds of style can't share the description's id.
inline constexpr MemberDesc Code = text(2, "Code", 21);
inline constexpr MemberDesc Description = text(3, "Description", 41);
inline constexpr const MemberDesc* kMembers[] = {&Mode, &Code, &Description};
inline constexpr ClassDesc kClass = describe_class("{40AE85F2-AEBC-11D5-81CD-0050DA63D684}",
                                                   "IDesignStyle", "Design", kMembers);
}  // namespace design_style

namespace design_print_item {
// This member and the next two repeat the key of IDesign, with the same types and capacity.
inline constexpr MemberDesc DesignName = text(1, "DesignName", 256);
inline constexpr MemberDesc ResourceId = property(2, "ResourceID", Type::I4);
inline constexpr MemberDesc Revision = property(3, "Revision", Type::I2);
// ILayoutDesign.PrintItems hands out objects that are read through members 4 and 5, the ids of
// this member and PrintItemName. Renumbering them would break a reader that goes by id.
inline constexpr MemberDesc PrintItemId = property(4, "PrintItemID", Type::I2);
inline constexpr MemberDesc PrintItemName = text(5, "PrintItemName", 41);
inline constexpr MemberDesc Reset = reset(6);
inline constexpr const MemberDesc* kMembers[] = {&DesignName, &ResourceId, &Revision,
                                                 &PrintItemId, &PrintItemName, &Reset};
inline constexpr ClassDesc kClass = describe_class("{9C1D4E8D-34DD-11D5-8192-0050DA63D684}",
                                                   "IDesignPrintItem", "Projects", kMembers);
}  // namespace design_print_item

namespace thumbnail {
// The underscore keeps the constant apart from the contract's Type; the member name itself stays
// "Type".
inline constexpr MemberDesc Type_ = property(1, "Type", Type::I2);
// A one-dimensional array of bytes (VT_ARRAY | VT_UI1).
inline constexpr MemberDesc Data = property(2, "Data", Type::Variant);
inline constexpr const MemberDesc* kMembers[] = {&Type_, &Data};
inline constexpr ClassDesc kClass = describe_class("{22F26EFC-B2C6-11D5-81D0-0050DA63D684}",
                                                   "IThumbnail", "Design", kMembers);
}  // namespace thumbnail

}  // namespace zurav::contract
