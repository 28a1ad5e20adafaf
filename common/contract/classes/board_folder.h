// IBoardFolder: a folder of the board hierarchy, keyed by Id.
#pragma once

#include "contract/member.h"

namespace zurav::contract::board_folder {

// Describes the folder class in compile-time constants: one descriptor per member, a table of
// their addresses, and a class record built from that table. Unlike the nodes of the board
// hierarchy, a folder has no Next member.
inline constexpr MemberDesc Execute = execute(1);
inline constexpr MemberDesc ErrorText = error_text(2);
inline constexpr MemberDesc Reset = reset(3);
inline constexpr MemberDesc Login = login_property(7);
inline constexpr MemberDesc Connection = connection_property(8);
inline constexpr MemberDesc Id = property(9, "Id", Type::I4);
inline constexpr MemberDesc Name = text(10, "Name", 256);
inline constexpr MemberDesc XmlFilePath = put_only(11, "XmlFilePath", Type::Text);

// A new member must be entered here as well, since this table is all that kClass learns about the
// members.
inline constexpr const MemberDesc* kMembers[] = {&Execute, &ErrorText,  &Reset, &Login,
                                                 &Connection, &Id, &Name, &XmlFilePath};

inline constexpr ClassDesc kClass =
    describe_class("{15D43746-3959-4E69-BD0D-1E35ED2CAF0D}", "IBoardFolder", "Board Folder",
                   kMembers);

}  // namespace zurav::contract::board_folder
