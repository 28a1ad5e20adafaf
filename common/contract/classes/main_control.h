// The main control: the connection, transaction and site members the library
// calls directly. Every member answers a 16-bit status.
#pragma once

#include "contract/member.h"

namespace zurav::contract::main_control {

// Lists the members that the library calls straight on the main control, grouped into connection
// and transactions, document headers, designs placed in layouts, attached lists and machines. The
// return value is a status throughout, so data comes back through by-reference arguments. Reading
// starts with OpenQuery, goes on with calls to a reader until its status tells that the rows are
// at an end, and finishes with EndQuery. The ids follow no order, and the argument counts differ
// even between members with similar names.
inline constexpr MemberDesc CloseConnection = method(2, "CloseConnection", Type::I2);
// IConnection has its own transaction members with the same ids 3 to 5, but they answer 32-bit
// results and the first is called BeginTransaction. The two sets are not interchangeable.
inline constexpr MemberDesc StartTransaction = method(3, "StartTransaction", Type::I2);
inline constexpr MemberDesc CommitTransaction = method(4, "CommitTransaction", Type::I2);
inline constexpr MemberDesc RollbackTransaction = method(5, "RollbackTransaction", Type::I2);
inline constexpr MemberDesc GetDatabaseID = method(11, "GetDatabaseID", Type::I2, 1, 1);  // (int32 out)
inline constexpr MemberDesc VerifyConnection = method(60, "VerifyConnection", Type::I2);
// Accepts from no arguments up to three; in most other members here the two counts are equal,
// which fixes the number.
inline constexpr MemberDesc OpenConnection = method(61, "OpenConnection", Type::I2, 0, 3);
// The error's text and number arrive through the two arguments, while the return value tells only
// how this call itself went.
inline constexpr MemberDesc GetError = method(62, "GetError", Type::I2, 2, 2);  // (string out, int32 out)
inline constexpr MemberDesc GetSWFeature = method(94, "GetSWFeature", Type::I2, 2, 2);  // (int32, bool out)
// The value comes back through the argument; code that took the return value for it would get the
// status.
inline constexpr MemberDesc GetNullValue = method(175, "GetNullValue", Type::I2, 1, 1);  // (int32 out)

// The document members. Readers follow the row protocol: OpenQuery (key out,
// name) starts a result set whose key the reader takes by reference; a
// reader answers 1 (a row, more follow), 2 (the last row) or 3 (no row).
// Arguments are given as (min, max) counts; their order is the contract.
inline constexpr MemberDesc EndQuery = method(10, "EndQuery", Type::I2);
// With two rows a reader answers 1 and then 2, and the row that came with 2 must still be used
// before the loop stops. With an empty result the first answer is 3 and there is no row to use.
inline constexpr MemberDesc OpenQuery = method(63, "OpenQuery", Type::I2, 2, 2);
inline constexpr MemberDesc GetDesignRevision = method(30, "GetDesignRevision", Type::I2, 14, 14);
inline constexpr MemberDesc GetLayoutRevision = method(220, "GetLayoutRevision", Type::I2, 12, 12);
// A layout's header is written by several calls, this one and the two below, each with a status of
// its own. A later one can fail after an earlier one succeeded, so a caller who needs all or
// nothing has to wrap them in a transaction.
inline constexpr MemberDesc SetLayoutParties = method(50, "SetLayoutParties", Type::I2, 14, 14);
inline constexpr MemberDesc SetLayoutInfo1 = method(223, "SetLayoutInfo1", Type::I2, 12, 12);
inline constexpr MemberDesc SetLayoutInfo2 = method(224, "SetLayoutInfo2", Type::I2, 12, 12);
// Three arguments, as many as the key of a layout has parts; DeleteDesign matches the key of a
// design in the same way.
inline constexpr MemberDesc DeleteLayout = method(93, "DeleteLayout", Type::I2, 3, 3);
inline constexpr MemberDesc DeleteDesign = method(176, "DeleteDesign", Type::I2, 3, 3);
inline constexpr MemberDesc DeleteAllLayoutDesigns = method(115, "DeleteAllLayoutDesigns", Type::I2, 4, 4);
// Reader and writer do not always mirror each other: this takes 10 arguments and SetEmbDesign 9,
// while the Sizes pair takes 15 each and the Info pair 19 each.
inline constexpr MemberDesc GetEmbDesign = method(110, "GetEmbDesign", Type::I2, 10, 10);
inline constexpr MemberDesc GetEmbDesignSizes = method(111, "GetEmbDesignSizes", Type::I2, 15, 15);
inline constexpr MemberDesc GetEmbDesignInfo = method(219, "GetEmbDesignInfo", Type::I2, 19, 19);
inline constexpr MemberDesc SetEmbDesign = method(108, "SetEmbDesign", Type::I2, 9, 9);
inline constexpr MemberDesc SetEmbDesignInfo = method(222, "SetEmbDesignInfo", Type::I2, 19, 19);
inline constexpr MemberDesc SetEmbDesignSizes = method(113, "SetEmbDesignSizes", Type::I2, 15, 15);
inline constexpr MemberDesc GetDesignThumbnail = method(217, "GetDesignThumbnail", Type::I2, 6, 6);
// Takes one argument more than GetDesignThumbnail, so the reader's argument list can't be passed
// on as it is.
inline constexpr MemberDesc SaveEmbDesignThumbnail = method(228, "SaveEmbDesignThumbnail", Type::I2, 7, 7);
inline constexpr MemberDesc GetAutoNumFile = method(191, "GetAutoNumFile", Type::I2, 4, 4);
// User fields, styles, print items and machines of documents.
inline constexpr MemberDesc GetDesignUserField = method(38, "GetDesignUserField", Type::I2, 5, 5);
inline constexpr MemberDesc GetLayoutUserField = method(52, "GetLayoutUserField", Type::I2, 5, 5);
// Takes six arguments, where the design and layout readers above take five.
inline constexpr MemberDesc GetEmbDesignUserField = method(119, "GetEmbDesignUserField", Type::I2, 6, 6);
// Adding, setting and deleting a layout's user field are three members with the same argument
// count, so calling the wrong one would not show up as a wrong number of arguments.
inline constexpr MemberDesc AddLayoutUserField = method(53, "AddLayoutUserField", Type::I2, 5, 5);
inline constexpr MemberDesc SetLayoutUserField = method(54, "SetLayoutUserField", Type::I2, 5, 5);
inline constexpr MemberDesc DeleteLayoutUserField = method(55, "DeleteLayoutUserField", Type::I2, 5, 5);
inline constexpr MemberDesc SetEmbDesignUserField = method(120, "SetEmbDesignUserField", Type::I2, 6, 6);
// Two arguments, against five for GetDesignStyle, which reads the styles attached to a document.
inline constexpr MemberDesc GetStyle = method(42, "GetStyle", Type::I2, 2, 2);
inline constexpr MemberDesc GetDesignStyle = method(43, "GetDesignStyle", Type::I2, 5, 5);
inline constexpr MemberDesc AddStyle = method(100, "AddStyle", Type::I2, 2, 2);
inline constexpr MemberDesc SetEmbDesignStyle = method(117, "SetEmbDesignStyle", Type::I2, 5, 5);
inline constexpr MemberDesc GetDesignPrintItem = method(44, "GetDesignPrintItem", Type::I2, 5, 5);
// The print item members differ widely in their counts: 12 here, 7 for the update below, 5 for the
// design's reader and 6 for SetEmbDesignPrintItem.
inline constexpr MemberDesc GetLayoutPrintItem = method(129, "GetLayoutPrintItem", Type::I2, 12, 12);
inline constexpr MemberDesc UpdateLayoutPrintItem = method(130, "UpdateLayoutPrintItem", Type::I2, 7, 7);
inline constexpr MemberDesc SetEmbDesignPrintItem = method(124, "SetEmbDesignPrintItem", Type::I2, 6, 6);
// Machines by kind: 1 die cutter, 2 printing press, 3 step and repeat. Their
// descriptions have the capacities of the machine record's fields.
inline constexpr int kMachineShortDescCapacity = 21;
// Leaves 80 characters for the long description, as the short one has 20.
inline constexpr int kMachineLongDescCapacity = 81;
inline constexpr MemberDesc GetMachine1 = method(27, "GetMachine1", Type::I2, 3, 3);
// The ids do not rise with the machine kind: kind 1 has 27, kind 2 has 26 and kind 3 has 28. The
// Add members run 24, 23, 25. Working out an id as a base plus the kind would mix up die cutters
// and presses.
inline constexpr MemberDesc GetMachine2 = method(26, "GetMachine2", Type::I2, 3, 3);
inline constexpr MemberDesc GetMachine3 = method(28, "GetMachine3", Type::I2, 3, 3);
inline constexpr MemberDesc AddMachine1 = method(24, "AddMachine1", Type::I2, 3, 3);
inline constexpr MemberDesc AddMachine2 = method(23, "AddMachine2", Type::I2, 3, 3);
inline constexpr MemberDesc AddMachine3 = method(25, "AddMachine3", Type::I2, 3, 3);

// Order here follows the groups above and not the ids, so a search by id has to look through the
// entries and can't bisect them.
inline constexpr const MemberDesc* kMembers[] = {
    &CloseConnection, &StartTransaction, &CommitTransaction, &RollbackTransaction, &GetDatabaseID,
    &VerifyConnection, &OpenConnection, &GetError,          &GetSWFeature,        &GetNullValue,
    &EndQuery,        &OpenQuery,        &GetDesignRevision, &GetLayoutRevision,  &SetLayoutParties,
    &SetLayoutInfo1,  &SetLayoutInfo2,   &DeleteLayout,      &DeleteDesign,       &DeleteAllLayoutDesigns,
    &GetEmbDesign,    &GetEmbDesignSizes, &GetEmbDesignInfo, &SetEmbDesign,       &SetEmbDesignInfo,
    &SetEmbDesignSizes, &GetDesignThumbnail, &SaveEmbDesignThumbnail, &GetAutoNumFile,
    &GetDesignUserField, &GetLayoutUserField, &GetEmbDesignUserField, &AddLayoutUserField,
    &SetLayoutUserField, &DeleteLayoutUserField, &SetEmbDesignUserField, &GetStyle,
    &GetDesignStyle,  &AddStyle,         &SetEmbDesignStyle, &GetDesignPrintItem, &GetLayoutPrintItem,
    &UpdateLayoutPrintItem, &SetEmbDesignPrintItem, &GetMachine1, &GetMachine2, &GetMachine3,
    &AddMachine1,     &AddMachine2,      &AddMachine3};

// The third string is "Connection", the same as for IConnection, so it can't serve to tell the
// classes apart; the GUID and the second string do differ.
inline constexpr ClassDesc kClass =
    describe_class("{B64EF938-51EA-11D1-AFA2-0060976A10C1}", "main control",
                   "Connection", kMembers);

}  // namespace zurav::contract::main_control
