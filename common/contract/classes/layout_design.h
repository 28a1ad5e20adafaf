// ILayoutDesign: one placement of a design in a layout, keyed by
// (LayoutName, LayoutResourceID, LayoutRevision, IncludeNum). A select by
// DesignName/DesignResourceID/DesignRevision (and PrintItemID) answers the
// placements of that design.
#pragma once

#include "contract/member.h"

namespace zurav::contract::layout_design {

inline constexpr MemberDesc Execute = execute(1);
inline constexpr MemberDesc ErrorText = error_text(2);
inline constexpr MemberDesc Reset = reset(3);
inline constexpr MemberDesc Next = next(4);
inline constexpr MemberDesc Count = get_only(5, "Count", Type::I4);
inline constexpr MemberDesc Login = login_property(7);
inline constexpr MemberDesc LayoutName = text(9, "LayoutName", 256);
inline constexpr MemberDesc LayoutResourceId = property(10, "LayoutResourceID", Type::I4);
inline constexpr MemberDesc LayoutRevision = property(11, "LayoutRevision", Type::I2);
inline constexpr MemberDesc IncludeNum = property(12, "IncludeNum", Type::I2);
inline constexpr MemberDesc DesignName = put_only(15, "DesignName", Type::Text);
inline constexpr MemberDesc DesignResourceId = put_only(16, "DesignResourceID", Type::I4);
inline constexpr MemberDesc DesignRevision = put_only(17, "DesignRevision", Type::I2);
// The placed design, an IDesign object.
inline constexpr MemberDesc Design = get_only(18, "Design", Type::Object);
// An array of print-item objects read through members 4 and 5.
inline constexpr MemberDesc PrintItems = get_only(19, "PrintItems", Type::Variant);
// The layout, an ILayout object.
inline constexpr MemberDesc Layout = get_only(20, "Layout", Type::Object);
inline constexpr MemberDesc PrintItemId = put_only(21, "PrintItemID", Type::I2);
// An array of IThumbnail objects.
inline constexpr MemberDesc Thumbnails = get_only(22, "Thumbnails", Type::Variant);
// An array of style objects read through members 2 (code) and 5 (description).
inline constexpr MemberDesc Styles = get_only(23, "Styles", Type::Variant);
inline constexpr MemberDesc Connection = connection_property(kOwnConnectionId);

inline constexpr const MemberDesc* kMembers[] = {
    &Execute,    &ErrorText,  &Reset,      &Next,        &Count,       &Login,
    &LayoutName, &LayoutResourceId, &LayoutRevision, &IncludeNum, &DesignName,
    &DesignResourceId, &DesignRevision, &Design, &PrintItems, &Layout,  &PrintItemId,
    &Thumbnails, &Styles,     &Connection};

inline constexpr ClassDesc kClass = describe_class("{6BF8ABCB-86CC-4FBD-B321-DFF4213832FF}",
                                                   "ILayoutDesign", "LayoutDesign", kMembers);

}  // namespace zurav::contract::layout_design

// One style of a placed design, as ILayoutDesign.Styles hands it out: its
// code and the description of the site's style with that code (empty when
// the site has none). Read only; made by the control.
namespace zurav::contract::layout_design_style {

inline constexpr MemberDesc Code = get_text(2, "Code", 21);
inline constexpr MemberDesc Description = get_text(5, "Description", 41);

inline constexpr const MemberDesc* kMembers[] = {&Code, &Description};

inline constexpr ClassDesc kClass = describe_class("{C6F1B85E-67E9-4900-8CCD-73361D341529}",
                                                   "ILayoutDesignStyle", "LayoutDesignStyle",
                                                   kMembers);

}  // namespace zurav::contract::layout_design_style
