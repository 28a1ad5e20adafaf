// IBoard: a board of the catalogue, keyed by Id (assigned by the control).
// The ten slot ids are the board's liner papers and fluted mediums.
#pragma once

#include "contract/member.h"

namespace zurav::contract::board {

// Describes the board class as compile-time data: one constant per member, then a table of
// pointers to them, then the class description built from that table. A member's constant gives
// its number, its name and its value type, or a size for a text. Nothing runs here and no board
// data is held. A change to a member is made in its constant, while adding or removing one also
// touches the table.
inline constexpr MemberDesc Execute = execute(1);
inline constexpr MemberDesc ErrorText = error_text(2);
inline constexpr MemberDesc Reset = reset(3);
// Lists advance by Next like every entity class; the board's table of
// members does not name it, so it takes the id the other classes give it.
inline constexpr MemberDesc Next = next(4);
inline constexpr MemberDesc Login = login_property(7);
inline constexpr MemberDesc Connection = connection_property(8);
// Built with property and not get_only, although the control assigns the value.
inline constexpr MemberDesc Id = property(9, "Id", Type::I4);
// A text member carries a size where the other properties carry a Type.
inline constexpr MemberDesc Code = text(10, "Code", 26);
inline constexpr MemberDesc Description = text(11, "Description", 161);
inline constexpr MemberDesc Cal = property(12, "Cal", Type::R8);
inline constexpr MemberDesc Flute = text(13, "Flute", 17);
// Numbers are written out and do not follow from the position: 14 is unused here, as are 5, 6 and
// 20 to 24. Inserting a member must not shift those after it.
inline constexpr MemberDesc TestCode = text(15, "TestCode", 7);
inline constexpr MemberDesc TestVal = property(16, "TestVal", Type::R8);
inline constexpr MemberDesc IL = property(17, "IL", Type::R8);
inline constexpr MemberDesc OG = property(18, "OG", Type::R8);
inline constexpr MemberDesc CRRV = property(19, "CRRV", Type::R8);
inline constexpr MemberDesc BasisWeight = property(25, "BasisWeight", Type::R8);
inline constexpr MemberDesc BasisCost = property(26, "BasisCost", Type::R8);
inline constexpr MemberDesc HasDependents = method(27, "HasDependents", Type::I2);
// The pair 1, 1 goes with the single argument; HasDependents takes none and leaves both numbers
// out.
inline constexpr MemberDesc Replace = method(28, "Replace", Type::I2, 1, 1);  // (newBoardId)
// The ten slots take 29 to 38 in a row, six liners and four mediums. The third liner has two
// slots, A and B, so the slot number within a name does not give its position. All are I4, like
// Id.
inline constexpr MemberDesc Liner1 = property(29, "Liner1", Type::I4);
inline constexpr MemberDesc Medium1 = property(30, "Medium1", Type::I4);
inline constexpr MemberDesc Liner2 = property(31, "Liner2", Type::I4);
inline constexpr MemberDesc Medium2 = property(32, "Medium2", Type::I4);
inline constexpr MemberDesc Liner3A = property(33, "Liner3A", Type::I4);
inline constexpr MemberDesc Liner3B = property(34, "Liner3B", Type::I4);
inline constexpr MemberDesc Medium3 = property(35, "Medium3", Type::I4);
inline constexpr MemberDesc Liner4 = property(36, "Liner4", Type::I4);
inline constexpr MemberDesc Medium4 = property(37, "Medium4", Type::I4);
inline constexpr MemberDesc Liner5 = property(38, "Liner5", Type::I4);
inline constexpr MemberDesc Transparency = property(39, "Transparency", Type::R8);
// The Out and In triples use the same order, Diffuse, Ambient, Specular, at 40 to 42 and 43 to 45.
inline constexpr MemberDesc OutClrDiffuse = property(40, "OutClrDiffuse", Type::I4);
inline constexpr MemberDesc OutClrAmbient = property(41, "OutClrAmbient", Type::I4);
inline constexpr MemberDesc OutClrSpecular = property(42, "OutClrSpecular", Type::I4);
inline constexpr MemberDesc InClrDiffuse = property(43, "InClrDiffuse", Type::I4);
inline constexpr MemberDesc InClrAmbient = property(44, "InClrAmbient", Type::I4);
inline constexpr MemberDesc InClrSpecular = property(45, "InClrSpecular", Type::I4);
inline constexpr MemberDesc OutTexImage = text(46, "OutTexImage", 256);
// Heights are R8 but widths are I4, for Out and In alike, so the two cannot share one type. The
// FluteTex group has a width and no height.
inline constexpr MemberDesc OutTexHeight = property(47, "OutTexHeight", Type::R8);
inline constexpr MemberDesc OutTexWidth = property(48, "OutTexWidth", Type::I4);
inline constexpr MemberDesc InTexImage = text(49, "InTexImage", 256);
inline constexpr MemberDesc InTexHeight = property(50, "InTexHeight", Type::R8);
inline constexpr MemberDesc InTexWidth = property(51, "InTexWidth", Type::I4);
inline constexpr MemberDesc FluteTexImage = text(52, "FluteTexImage", 256);
inline constexpr MemberDesc FluteTexWidth = property(53, "FluteTexWidth", Type::I4);
inline constexpr MemberDesc FluteTexOpt = property(54, "FluteTexOpt", Type::I4);
inline constexpr MemberDesc WeightPerArea = property(55, "WeightPerArea", Type::R8);
inline constexpr MemberDesc CostPerArea = property(56, "CostPerArea", Type::R8);
// Put to 0 when a board object is created; the control keeps it and gives it
// no meaning of its own (reserved for a later read mode).
inline constexpr MemberDesc ReadMode = property(57, "ReadMode", Type::I2);
// Declared for writing only, so it has no value to read back. It passes Type::Text directly and,
// unlike the text() members, states no size.
inline constexpr MemberDesc XmlFilePath = put_only(58, "XmlFilePath", Type::Text);

// A constant declared above but left out here still compiles, yet never reaches kClass, since
// describe_class is given only this table. It lists all 50 members in the order of their
// declarations. The addresses are usable at compile time because the constants have static
// storage.
inline constexpr const MemberDesc* kMembers[] = {
    &Execute,       &ErrorText,     &Reset,          &Next,          &Login,
    &Connection,    &Id,            &Code,           &Description,   &Cal,
    &Flute,         &TestCode,      &TestVal,        &IL,            &OG,
    &CRRV,          &BasisWeight,   &BasisCost,      &HasDependents, &Replace,
    &Liner1,        &Medium1,       &Liner2,         &Medium2,       &Liner3A,
    &Liner3B,       &Medium3,       &Liner4,         &Medium4,       &Liner5,
    &Transparency,  &OutClrDiffuse, &OutClrAmbient,  &OutClrSpecular, &InClrDiffuse,
    &InClrAmbient,  &InClrSpecular, &OutTexImage,    &OutTexHeight,  &OutTexWidth,
    &InTexImage,    &InTexHeight,   &InTexWidth,     &FluteTexImage, &FluteTexWidth,
    &FluteTexOpt,   &WeightPerArea, &CostPerArea,    &ReadMode,      &XmlFilePath};

// Has to follow kMembers, which it takes as an argument. The GUID and both names belong to this
// class alone, so a description copied for a new class needs its own.
inline constexpr ClassDesc kClass =
    describe_class("{1176B03D-04FA-49F7-A3F1-49161337E41A}", "IBoard", "Board", kMembers);

}  // namespace zurav::contract::board
