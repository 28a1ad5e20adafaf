// IHierStyle: a node of the characteristic tree (the site's hierarchical
// style codes), keyed by Key (assigned by the control, with the node's
// level). Actions 7 and 8 insert and delete a node with its dependants and
// answer the rows they touched.
#pragma once

#include "contract/member.h"

namespace zurav::contract::hier_style {

inline constexpr MemberDesc Login = login_property(1);
inline constexpr MemberDesc Execute = execute(2);
inline constexpr MemberDesc ErrorText = error_text(3);
inline constexpr MemberDesc Reset = reset(4);
inline constexpr MemberDesc Next = next(5);
inline constexpr MemberDesc Code = text(9, "Code", 21);
inline constexpr MemberDesc Description = text(10, "Description", 41);
inline constexpr MemberDesc ParentKey = text(11, "ParentKey", 256);
// 1: a single lookup; 4: the whole tree.
inline constexpr MemberDesc SelectMode = put_only(12, "SelectMode", Type::I2);
inline constexpr MemberDesc Key = text(13, "Key", 256);
inline constexpr MemberDesc Level = get_only(15, "Level", Type::I4);
inline constexpr MemberDesc Connection = connection_property(kOwnConnectionId);

// The actions besides those of every entity class.
inline constexpr int kInsertWithDependants = 7;
inline constexpr int kDeleteWithDependants = 8;

inline constexpr const MemberDesc* kMembers[] = {
    &Login,     &Execute,    &ErrorText, &Reset, &Next,  &Code,      &Description,
    &ParentKey, &SelectMode, &Key,       &Level, &Connection};

inline constexpr ClassDesc kClass = describe_class("{A2A02AE9-C4AA-11D4-8177-0050DA63D684}",
                                                   "IHierStyle", "HierStyle", kMembers);

}  // namespace zurav::contract::hier_style
