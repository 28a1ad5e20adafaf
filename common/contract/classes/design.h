// IDesign: one revision of a design document, keyed by (Name, ResourceID,
// Revision). Its attached lists (user-field values, styles, print items,
// thumbnails) are put as arrays of element objects (design_elements.h) and
// written by the same Execute as the header.
#pragma once

#include "contract/member.h"

namespace zurav::contract::design {

// An array of ISearchCondition objects; the select answers the designs that
// meet every condition by its connector.
inline constexpr MemberDesc Filter = put_only(1, "Filter", Type::Variant);
// Must hold a verified login before Execute is called. The id is 2 here but 7 on IFlute and 23 on
// ICompany, as ids count within one class only.
inline constexpr MemberDesc Login = login_property(2);
// First part of the three-part key. With a capacity of 256 a name can have 255 characters;
// IDesignPrintItem.DesignName and ILayout.Name have the same capacity, so a name passes between
// them uncut.
inline constexpr MemberDesc Name = text(3, "Name", 256);
inline constexpr MemberDesc ResourceId = property(4, "ResourceID", Type::I4);
// A 16-bit integer, unlike the 32-bit ResourceID beside it, so a revision above 32767 can't be
// passed.
inline constexpr MemberDesc Revision = property(5, "Revision", Type::I2);
inline constexpr MemberDesc Description = text(6, "Description", 81);
// A company is keyed by Id and PubId together, so this member and OwnerID have to be set as a
// pair. The customer, designer and salesperson members below come in the same pairs, each with the
// PubID at the lower id: 10 and 11, 12 and 13, 14 and 15.
inline constexpr MemberDesc OwnerPubId = property(7, "OwnerPubID", Type::I4);
inline constexpr MemberDesc OwnerId = property(8, "OwnerID", Type::I4);
inline constexpr MemberDesc BoardId = property(9, "BoardID", Type::I4);
inline constexpr MemberDesc CustomerPubId = property(10, "CustomerPubID", Type::I4);
inline constexpr MemberDesc CustomerId = property(11, "CustomerID", Type::I4);
inline constexpr MemberDesc DesignerPubId = property(12, "DesignerPubID", Type::I4);
inline constexpr MemberDesc DesignerId = property(13, "DesignerID", Type::I4);
inline constexpr MemberDesc SalespersonPubId = property(14, "SalespersonPubID", Type::I4);
inline constexpr MemberDesc SalespersonId = property(15, "SalespersonID", Type::I4);
// Millimetres.
inline constexpr MemberDesc Length = property(16, "Length", Type::R8);
inline constexpr MemberDesc Width = property(17, "Width", Type::R8);
inline constexpr MemberDesc Depth = property(18, "Depth", Type::R8);
inline constexpr MemberDesc BlankLength = property(19, "BlankLength", Type::R8);
inline constexpr MemberDesc BlankHeight = property(20, "BlankHeight", Type::R8);
inline constexpr MemberDesc Area = property(21, "Area", Type::R8);
inline constexpr MemberDesc Caliper = property(22, "Caliper", Type::R8);
// The one integer among the R8 members with ids 16 to 24. Code that handles that range as a run of
// doubles has to leave out 23.
inline constexpr MemberDesc GrainDirection = property(23, "GrainDirection", Type::I2);
inline constexpr MemberDesc RuleLength = property(24, "RuleLength", Type::R8);
inline constexpr MemberDesc Author = text(25, "Author", 41);
inline constexpr MemberDesc RevisionDate = property(26, "RevisionDate", Type::Date);
inline constexpr MemberDesc SaveDate = property(27, "SaveDate", Type::Date);
// Three separate texts with ids 28 to 30, each of 20 characters at most, against 80 for
// Description. A longer text must be split or cut by the caller.
inline constexpr MemberDesc ShortDescription1 = text(28, "ShortDescription1", 21);
inline constexpr MemberDesc ShortDescription2 = text(29, "ShortDescription2", 21);
inline constexpr MemberDesc ShortDescription3 = text(30, "ShortDescription3", 21);
inline constexpr MemberDesc RevisionDescription = text(31, "RevisionDescription", 81);
// Writes the header and the attached lists in one action, so the arrays below have to be put
// before it is called.
inline constexpr MemberDesc Execute = execute(32);
inline constexpr MemberDesc ErrorText = error_text(33);
inline constexpr MemberDesc Reset = reset(34);
inline constexpr MemberDesc Next = next(35);
// Read only: the resource is chosen through ResourceID, and this gives its name.
inline constexpr MemberDesc ResourceName = get_text(36, "ResourceName", 41);
inline constexpr MemberDesc Count = get_only(37, "Count", Type::I4);
// Uses a fixed id of 40, where ICompany, IFlute and others take theirs from kOwnConnectionId.
inline constexpr MemberDesc Connection = connection_property(40);
// Arrays of IDesignPrintItem, IDesignStyle, IDesignUserField objects.
inline constexpr MemberDesc PrintItems = put_only(42, "PrintItems", Type::Variant);
// Put only, like PrintItems and UserFields, so a caller can't read the list back through IDesign.
// Thumbnails is the exception and goes both ways.
inline constexpr MemberDesc Styles = put_only(43, "Styles", Type::Variant);
inline constexpr MemberDesc UserFields = put_only(44, "UserFields", Type::Variant);
// An array of IThumbnail objects.
inline constexpr MemberDesc Thumbnails = property(45, "Thumbnails", Type::Variant);
// (int32, text, int32, int16): copies or moves the design named by the key.
inline constexpr MemberDesc CopyMoveDesingProject = method(47, "CopyMoveDesingProject", Type::I2, 4, 4);

// Follows the order of the ids, which have gaps at 38, 39, 41 and 46. Position and id agree up to
// Count, the 37th entry, but Connection is the 38th and has id 40.
inline constexpr const MemberDesc* kMembers[] = {
    &Filter,      &Login,          &Name,          &ResourceId,        &Revision,
    &Description, &OwnerPubId,     &OwnerId,       &BoardId,           &CustomerPubId,
    &CustomerId,  &DesignerPubId,  &DesignerId,    &SalespersonPubId,  &SalespersonId,
    &Length,      &Width,          &Depth,         &BlankLength,       &BlankHeight,
    &Area,        &Caliper,        &GrainDirection, &RuleLength,       &Author,
    &RevisionDate, &SaveDate,      &ShortDescription1, &ShortDescription2, &ShortDescription3,
    &RevisionDescription, &Execute, &ErrorText,    &Reset,             &Next,
    &ResourceName, &Count,         &Connection,    &PrintItems,        &Styles,
    &UserFields,  &Thumbnails,     &CopyMoveDesingProject};

// This GUID differs from that of IConnection only in its first group, 7D271C23 against 7D271E4E,
// so compare the whole string when copying or searching.
inline constexpr ClassDesc kClass = describe_class("{7D271C23-BBCA-11D4-BA2D-00105AABC44B}",
                                                   "IDesign", "Design", kMembers);

}  // namespace zurav::contract::design
