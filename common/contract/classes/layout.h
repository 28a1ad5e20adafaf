// ILayout: one revision of a layout (a sheet on which designs are stepped
// and repeated), keyed by (Name, ResourceID, Revision). Read here; written
// through the main control.
#pragma once

#include "contract/member.h"

namespace zurav::contract::layout {

// Describes layouts for reading. The caller puts a login, then a key or a Filter, and runs
// Execute; the header fields are then read from the object. Apart from the key, these fields are
// get-only, so changes go through members of the main control such as SetLayoutParties and
// SetLayoutInfo1.
inline constexpr MemberDesc Execute = execute(1);
inline constexpr MemberDesc ErrorText = error_text(2);
inline constexpr MemberDesc Reset = reset(3);
inline constexpr MemberDesc Next = next(4);
inline constexpr MemberDesc Count = get_only(5, "Count", Type::I4);
// The three key members can be both put and read: they select a layout on the way in and name the
// found one on the way out.
inline constexpr MemberDesc Name = text(7, "Name", 256);
inline constexpr MemberDesc ResourceId = property(8, "ResourceID", Type::I4);
inline constexpr MemberDesc Revision = property(9, "Revision", Type::I2);
inline constexpr MemberDesc Description = get_text(10, "Description", 81);
// Forms a company key together with OwnerID, so read both; one half alone does not identify the
// company. The three pairs below work the same way.
inline constexpr MemberDesc OwnerPubId = get_only(11, "OwnerPubID", Type::I4);
inline constexpr MemberDesc OwnerId = get_only(12, "OwnerID", Type::I4);
inline constexpr MemberDesc CustomerPubId = get_only(13, "CustomerPubID", Type::I4);
inline constexpr MemberDesc CustomerId = get_only(14, "CustomerID", Type::I4);
inline constexpr MemberDesc DesignerPubId = get_only(15, "DesignerPubID", Type::I4);
inline constexpr MemberDesc DesignerId = get_only(16, "DesignerID", Type::I4);
inline constexpr MemberDesc SalespersonPubId = get_only(17, "SalespersonPubID", Type::I4);
inline constexpr MemberDesc SalespersonId = get_only(18, "SalespersonID", Type::I4);
inline constexpr MemberDesc GrainDirection = get_only(19, "GrainDirection", Type::I2);
inline constexpr MemberDesc Author = get_text(20, "Author", 41);
inline constexpr MemberDesc RevisionDate = get_only(21, "RevisionDate", Type::Date);
inline constexpr MemberDesc SaveDate = get_only(22, "SaveDate", Type::Date);
inline constexpr MemberDesc RevisionDescription = get_text(23, "RevisionDescription", 81);
inline constexpr MemberDesc RunLength = get_only(24, "RunLength", Type::I4);
// The three machine members follow the order of the machine kinds in the main control: 1 die
// cutter, 2 printing press, 3 step and repeat.
inline constexpr MemberDesc DieCutterId = get_only(25, "DieCutterID", Type::I4);
inline constexpr MemberDesc PrintPressId = get_only(26, "PrintPressID", Type::I4);
inline constexpr MemberDesc StepRepeatId = get_only(27, "StepRepeatID", Type::I4);
// Millimetres.
inline constexpr MemberDesc SheetWidth = get_only(28, "SheetWidth", Type::R8);
// Length comes after width here, while IDesign has Length at 16 and Width at 17. Copying the two
// sizes by position would swap them.
inline constexpr MemberDesc SheetLength = get_only(29, "SheetLength", Type::R8);
// An array of ISearchCondition objects.
inline constexpr MemberDesc Filter = put_only(36, "Filter", Type::Variant);
// The id is 38, not the 7 found on ILayoutDesign, and must be taken from this class.
inline constexpr MemberDesc Login = login_property(38);
inline constexpr MemberDesc ResourceName = get_text(40, "ResourceName", 41);
inline constexpr MemberDesc Connection = connection_property(kOwnConnectionId);

// The ids jump from 29 to 36, 38 and 40, so an entry's position says nothing certain about its id.
inline constexpr const MemberDesc* kMembers[] = {
    &Execute,       &ErrorText,    &Reset,         &Next,          &Count,
    &Name,          &ResourceId,   &Revision,      &Description,   &OwnerPubId,
    &OwnerId,       &CustomerPubId, &CustomerId,   &DesignerPubId, &DesignerId,
    &SalespersonPubId, &SalespersonId, &GrainDirection, &Author,   &RevisionDate,
    &SaveDate,      &RevisionDescription, &RunLength, &DieCutterId, &PrintPressId,
    &StepRepeatId,  &SheetWidth,   &SheetLength,   &Filter,        &Login,
    &ResourceName,  &Connection};

inline constexpr ClassDesc kClass = describe_class("{3F77182D-4FA4-46D1-B080-11257E72774B}",
                                                   "ILayout", "Layout", kMembers);

}  // namespace zurav::contract::layout
