// IHierarchicalBoard: a node of the board hierarchy, a board or a folder,
// keyed by Key (assigned by the control, with the node's level).
#pragma once

#include "contract/member.h"

namespace zurav::contract::board_hierarchy {

// Describes a tree node with one set of members for both kinds of node, so the board fields and
// the folder fields stand side by side with the node's key, parent and level. The descriptors feed
// kMembers and that table feeds kClass, so they have to be declared in this order.
inline constexpr MemberDesc Execute = execute(1);
inline constexpr MemberDesc ErrorText = error_text(2);
inline constexpr MemberDesc Reset = reset(3);
inline constexpr MemberDesc Next = next(4);
inline constexpr MemberDesc Login = login_property(7);
inline constexpr MemberDesc Connection = connection_property(8);
inline constexpr MemberDesc Key = text(9, "Key", 256);
inline constexpr MemberDesc BoardId = property(10, "BoardId", Type::I4);
inline constexpr MemberDesc FolderId = property(11, "FolderId", Type::I4);
inline constexpr MemberDesc BoardCode = text(12, "BoardCode", 26);
inline constexpr MemberDesc BoardDescription = text(13, "BoardDescription", 161);
inline constexpr MemberDesc FolderName = text(14, "FolderName", 256);
// Has the same capacity as Key, so a parent's key of full length fits without being cut.
inline constexpr MemberDesc ParentKey = text(16, "ParentKey", 256);
inline constexpr MemberDesc Level = get_only(17, "Level", Type::I4);
inline constexpr MemberDesc XmlFilePath = put_only(18, "XmlFilePath", Type::Text);

// An id can't be worked out from a position in this table: FolderName has id 14 and the next
// entry, ParentKey, has 16.
inline constexpr const MemberDesc* kMembers[] = {
    &Execute,   &ErrorText,        &Reset,      &Next,      &Login, &Connection,
    &Key,       &BoardId,          &FolderId,   &BoardCode, &BoardDescription,
    &FolderName, &ParentKey,       &Level,      &XmlFilePath};

inline constexpr ClassDesc kClass =
    describe_class("{FC1F2534-4E14-4915-893F-570C858644E3}", "IHierarchicalBoard",
                   "Board Hierarchy", kMembers);

}  // namespace zurav::contract::board_hierarchy
