// The main control: the connection, transaction and site members the library
// calls directly, and the document members. Every member answers a 16-bit
// status. Each method is described with its arguments, in order: both the
// library (which fills them) and the control (which reads them) follow it.
#pragma once

#include "contract/classes/design.h"
#include "contract/classes/design_elements.h"
#include "contract/classes/hier_style.h"
#include "contract/classes/layout.h"
#include "contract/member.h"

namespace zurav::contract::main_control {

using A = ArgType;

// --- Argument groups -----------------------------------------------------------

// A layout and a placed design, as a writer names them. The name's length is
// checked with the key (its capacity is the key's).
inline constexpr ArgList<3> kLayoutKey{in("the layout name", A::Text),
                                       in("the layout resource id", A::I4),
                                       in("the layout revision", A::I4)};
inline constexpr ArgList<4> kPlacementKey =
    join(kLayoutKey, ArgList<1>{in("the include number", A::I4)});

// What a named reader of the row protocol takes first: the key OpenQuery
// answered, then the document's key values by reference (-1: any value).
inline constexpr ArgList<1> kQueryKey{ref("the query key", A::Text)};
inline constexpr ArgList<3> kDocumentQuery =
    join(kQueryKey, ArgList<2>{ref("the resource id", A::I4), ref("the revision", A::I4)});
inline constexpr ArgList<4> kPlacementQuery =
    join(kQueryKey, ArgList<3>{ref("the layout resource id", A::I4),
                               ref("the layout revision", A::I4),
                               ref("the include number", A::I4)});

// The sizes of a design (stored or placed).
inline constexpr ArgList<11> kSizes{
    in("the length", A::R8),         in("the width", A::R8),
    in("the depth", A::R8),          in("the blank length", A::R8),
    in("the blank height", A::R8),   in("the area", A::R8),
    in("the caliper", A::R8),        in("the grain direction", A::I2),
    in("the rule length", A::R8),    in("the revision date", A::Date),
    in("the save date", A::Date)};

// The header of a layout revision after its key.
inline constexpr ArgList<9> kLayoutInfo{
    in("the sheet width", A::R8),
    in("the sheet length", A::R8),
    in("the grain direction", A::I2),
    in("the run length", A::NullableI4),
    in("the revision date", A::Date),
    in("the save date", A::Date),
    in("Description", A::Text, layout::Description.capacity),
    in("Author", A::Text, layout::Author.capacity),
    in("RevisionDescription", A::Text, layout::RevisionDescription.capacity)};

// The four parties of a document: pub id and id of owner, customer,
// designer and salesperson.
inline constexpr ArgList<8> kParties{
    in("the owner pub id", A::NullableI4),       in("the owner id", A::NullableI4),
    in("the customer pub id", A::NullableI4),    in("the customer id", A::NullableI4),
    in("the designer pub id", A::NullableI4),    in("the designer id", A::NullableI4),
    in("the salesperson pub id", A::NullableI4), in("the salesperson id", A::NullableI4)};

// The texts of a placed design's header around its parties and board.
inline constexpr ArgList<2> kDesignTexts{
    in("Description", A::Text, design::Description.capacity),
    in("Author", A::Text, design::Author.capacity)};
inline constexpr ArgList<4> kDesignShortTexts{
    in("ShortDescription1", A::Text, design::ShortDescription1.capacity),
    in("ShortDescription2", A::Text, design::ShortDescription2.capacity),
    in("ShortDescription3", A::Text, design::ShortDescription3.capacity),
    in("RevisionDescription", A::Text, design::RevisionDescription.capacity)};

// A user-field value after its document's key.
inline constexpr ArgList<2> kUserFieldValue{
    in("the field id", A::I4), in("the value", A::Text, design_user_field::Value.capacity)};
inline constexpr ArgList<2> kMachineTexts{
    in("the short description", A::CutText, 21), in("the long description", A::CutText, 81)};

// --- The connection, transaction and site members ------------------------------

inline constexpr ArgList<1> kIdOut{out("the value", A::I4)};
inline constexpr ArgList<3> kLocation{in("the location", A::Text), in("the user", A::Text),
                                      in("the password", A::Text)};
inline constexpr ArgList<2> kErrorOut{out("the error text", A::Text),
                                      out("the error code", A::I4)};
inline constexpr ArgList<2> kFeature{in("the feature", A::I4), out("enabled", A::Bool)};

inline constexpr MemberDesc CloseConnection = method(2, "CloseConnection", Type::I2);
inline constexpr MemberDesc StartTransaction = method(3, "StartTransaction", Type::I2);
inline constexpr MemberDesc CommitTransaction = method(4, "CommitTransaction", Type::I2);
inline constexpr MemberDesc RollbackTransaction = method(5, "RollbackTransaction", Type::I2);
inline constexpr MemberDesc GetDatabaseID = method(11, "GetDatabaseID", Type::I2, kIdOut);
inline constexpr MemberDesc VerifyConnection = method(60, "VerifyConnection", Type::I2);
// Every argument may be left out.
inline constexpr MemberDesc OpenConnection = method(61, "OpenConnection", Type::I2, kLocation, 3);
inline constexpr MemberDesc GetError = method(62, "GetError", Type::I2, kErrorOut);
inline constexpr MemberDesc GetSWFeature = method(94, "GetSWFeature", Type::I2, kFeature);
inline constexpr MemberDesc GetNullValue = method(175, "GetNullValue", Type::I2, kIdOut);

// --- The document members ------------------------------------------------------
//
// Readers follow the row protocol: OpenQuery (key out, name) starts a result
// set whose key the reader takes by reference; a reader answers 1 (a row,
// more follow), 2 (the last row) or 3 (no row).

inline constexpr ArgList<2> kOpenQuery{out("the query key", A::Text),
                                       in("the document name", A::Text, design::Name.capacity)};
inline constexpr ArgList<3> kDesignKey{in("the design name", A::Text, design::Name.capacity),
                                       in("the resource id", A::I4), in("the revision", A::I4)};
inline constexpr ArgList<4> kDeleteAllLayoutDesigns =
    join(kLayoutKey, ArgList<1>{in("not used (0)", A::I4)});
inline constexpr ArgList<14> kGetDesignRevision = join(kDocumentQuery, as_outputs(kSizes));
// A run length stored as none is delivered as 0.
inline constexpr ArgList<12> kGetLayoutRevision =
    join(kDocumentQuery, with_type(as_outputs(kLayoutInfo), 3, A::I4));
inline constexpr ArgList<14> kSetLayoutParties =
    join(kLayoutKey, kParties,
         ArgList<3>{in("the printing press id", A::NullableI4),
                    in("the die cutter id", A::NullableI4),
                    in("the step-and-repeat id", A::NullableI4)});
inline constexpr ArgList<12> kSetLayoutInfo = join(kLayoutKey, kLayoutInfo);
inline constexpr ArgList<10> kGetEmbDesign =
    join(kPlacementQuery,
         ArgList<6>{out("the design name", A::Text), out("the design resource id", A::I4),
                    out("the design resource name", A::Text), out("the design revision", A::I4),
                    out("the database id", A::I4), out("the path", A::Text)});
inline constexpr ArgList<9> kSetEmbDesign =
    join(kPlacementKey,
         ArgList<5>{in("the design name", A::Text, design::Name.capacity),
                    in("the design resource id", A::I4), in("the design revision", A::I4),
                    in("the database id", A::NullableI4), in("the path", A::Text)});
inline constexpr ArgList<15> kGetEmbDesignSizes = join(kPlacementQuery, as_outputs(kSizes));
inline constexpr ArgList<15> kSetEmbDesignSizes = join(kPlacementKey, kSizes);
// The board id is delivered as stored (NULL: 0), and given like a party id.
inline constexpr ArgList<19> kGetEmbDesignInfo =
    join(kPlacementQuery, as_outputs(kDesignTexts), as_outputs(kParties),
         ArgList<1>{out("the board id", A::I4)}, as_outputs(kDesignShortTexts));
inline constexpr ArgList<19> kSetEmbDesignInfo =
    join(kPlacementKey, kDesignTexts, kParties, ArgList<1>{in("the board id", A::NullableI4)},
         kDesignShortTexts);
inline constexpr ArgList<6> kGetDesignThumbnail =
    join(kDocumentQuery, ArgList<3>{out("the position", A::I4), out("the type", A::I2),
                                    out("the bytes", A::Bytes)});
inline constexpr ArgList<7> kSaveEmbDesignThumbnail =
    join(kPlacementKey, ArgList<3>{in("the position", A::I4), in("the type", A::I2),
                                   in("the bytes", A::Bytes)});
inline constexpr ArgList<4> kGetAutoNumFile{in("the resource id", A::I4),
                                            in("the file type", A::I2), in("the mode", A::I2),
                                            out("the file name", A::Text)};

inline constexpr MemberDesc EndQuery = method(10, "EndQuery", Type::I2);
inline constexpr MemberDesc OpenQuery = method(63, "OpenQuery", Type::I2, kOpenQuery);
inline constexpr MemberDesc GetDesignRevision =
    method(30, "GetDesignRevision", Type::I2, kGetDesignRevision);
inline constexpr MemberDesc GetLayoutRevision =
    method(220, "GetLayoutRevision", Type::I2, kGetLayoutRevision);
inline constexpr MemberDesc SetLayoutParties =
    method(50, "SetLayoutParties", Type::I2, kSetLayoutParties);
inline constexpr MemberDesc SetLayoutInfo1 =
    method(223, "SetLayoutInfo1", Type::I2, kSetLayoutInfo);
inline constexpr MemberDesc SetLayoutInfo2 =
    method(224, "SetLayoutInfo2", Type::I2, kSetLayoutInfo);
inline constexpr MemberDesc DeleteLayout = method(93, "DeleteLayout", Type::I2, kLayoutKey);
inline constexpr MemberDesc DeleteDesign = method(176, "DeleteDesign", Type::I2, kDesignKey);
inline constexpr MemberDesc DeleteAllLayoutDesigns =
    method(115, "DeleteAllLayoutDesigns", Type::I2, kDeleteAllLayoutDesigns);
inline constexpr MemberDesc GetEmbDesign = method(110, "GetEmbDesign", Type::I2, kGetEmbDesign);
inline constexpr MemberDesc GetEmbDesignSizes =
    method(111, "GetEmbDesignSizes", Type::I2, kGetEmbDesignSizes);
inline constexpr MemberDesc GetEmbDesignInfo =
    method(219, "GetEmbDesignInfo", Type::I2, kGetEmbDesignInfo);
inline constexpr MemberDesc SetEmbDesign = method(108, "SetEmbDesign", Type::I2, kSetEmbDesign);
inline constexpr MemberDesc SetEmbDesignInfo =
    method(222, "SetEmbDesignInfo", Type::I2, kSetEmbDesignInfo);
inline constexpr MemberDesc SetEmbDesignSizes =
    method(113, "SetEmbDesignSizes", Type::I2, kSetEmbDesignSizes);
inline constexpr MemberDesc GetDesignThumbnail =
    method(217, "GetDesignThumbnail", Type::I2, kGetDesignThumbnail);
inline constexpr MemberDesc SaveEmbDesignThumbnail =
    method(228, "SaveEmbDesignThumbnail", Type::I2, kSaveEmbDesignThumbnail);
inline constexpr MemberDesc GetAutoNumFile =
    method(191, "GetAutoNumFile", Type::I2, kGetAutoNumFile);

// User fields, styles, print items and machines of documents.
inline constexpr ArgList<5> kGetUserField =
    join(kDocumentQuery, as_outputs(kUserFieldValue));
inline constexpr ArgList<6> kGetEmbDesignUserField =
    join(kPlacementQuery, as_outputs(kUserFieldValue));
inline constexpr ArgList<5> kLayoutUserField = join(kLayoutKey, kUserFieldValue);
// DeleteLayoutUserField is given the empty text as the value.
inline constexpr ArgList<5> kDeleteLayoutUserField =
    join(kLayoutKey, ArgList<2>{in("the field id", A::I4), in("the value", A::Unused)});
inline constexpr ArgList<6> kSetEmbDesignUserField = join(kPlacementKey, kUserFieldValue);
inline constexpr ArgList<2> kStyle{
    in("the style code", A::Text, hier_style::Code.capacity),
    in("the style description", A::Text, hier_style::Description.capacity)};
inline constexpr ArgList<2> kGetStyle =
    join(kQueryKey, ArgList<1>{out("the description", A::Text)});
inline constexpr ArgList<5> kGetDesignStyle =
    join(kDocumentQuery, ArgList<2>{out("the code", A::Text), out("the description", A::Text)});
inline constexpr ArgList<5> kSetEmbDesignStyle =
    join(kPlacementKey, ArgList<1>{in("the style code", A::Text, design_style::Code.capacity)});
inline constexpr ArgList<5> kGetDesignPrintItem =
    join(kDocumentQuery,
         ArgList<2>{out("the print item id", A::I4), out("the print item name", A::Text)});
inline constexpr ArgList<12> kGetLayoutPrintItem =
    join(kDocumentQuery,
         ArgList<9>{out("layout value 1", A::I4), out("the design name", A::Text),
                    out("the design resource id", A::I4), out("the design resource name", A::Text),
                    out("the design revision", A::I4), out("the print item id", A::I4),
                    out("the print item name", A::Text), out("the number up", A::I4),
                    out("layout value 2", A::I4)});
inline constexpr ArgList<7> kUpdateLayoutPrintItem =
    join(kPlacementKey, ArgList<3>{in("the print item id", A::I4), in("layout value 1", A::I4),
                                   in("layout value 2", A::I4)});
inline constexpr ArgList<6> kSetEmbDesignPrintItem =
    join(kPlacementKey,
         ArgList<2>{in("the print item id", A::I4),
                    in("the print item name", A::Text, design_print_item::PrintItemName.capacity)});

inline constexpr MemberDesc GetDesignUserField =
    method(38, "GetDesignUserField", Type::I2, kGetUserField);
inline constexpr MemberDesc GetLayoutUserField =
    method(52, "GetLayoutUserField", Type::I2, kGetUserField);
inline constexpr MemberDesc GetEmbDesignUserField =
    method(119, "GetEmbDesignUserField", Type::I2, kGetEmbDesignUserField);
inline constexpr MemberDesc AddLayoutUserField =
    method(53, "AddLayoutUserField", Type::I2, kLayoutUserField);
inline constexpr MemberDesc SetLayoutUserField =
    method(54, "SetLayoutUserField", Type::I2, kLayoutUserField);
inline constexpr MemberDesc DeleteLayoutUserField =
    method(55, "DeleteLayoutUserField", Type::I2, kDeleteLayoutUserField);
inline constexpr MemberDesc SetEmbDesignUserField =
    method(120, "SetEmbDesignUserField", Type::I2, kSetEmbDesignUserField);
inline constexpr MemberDesc GetStyle = method(42, "GetStyle", Type::I2, kGetStyle);
inline constexpr MemberDesc GetDesignStyle =
    method(43, "GetDesignStyle", Type::I2, kGetDesignStyle);
inline constexpr MemberDesc AddStyle = method(100, "AddStyle", Type::I2, kStyle);
inline constexpr MemberDesc SetEmbDesignStyle =
    method(117, "SetEmbDesignStyle", Type::I2, kSetEmbDesignStyle);
inline constexpr MemberDesc GetDesignPrintItem =
    method(44, "GetDesignPrintItem", Type::I2, kGetDesignPrintItem);
inline constexpr MemberDesc GetLayoutPrintItem =
    method(129, "GetLayoutPrintItem", Type::I2, kGetLayoutPrintItem);
inline constexpr MemberDesc UpdateLayoutPrintItem =
    method(130, "UpdateLayoutPrintItem", Type::I2, kUpdateLayoutPrintItem);
inline constexpr MemberDesc SetEmbDesignPrintItem =
    method(124, "SetEmbDesignPrintItem", Type::I2, kSetEmbDesignPrintItem);

// Machines by kind: 1 die cutter, 2 printing press, 3 step and repeat. Their
// descriptions have the capacities of the machine record's fields.
inline constexpr int kMachineShortDescCapacity = kMachineTexts[0].capacity;
inline constexpr int kMachineLongDescCapacity = kMachineTexts[1].capacity;
inline constexpr ArgList<3> kGetMachine =
    join(ArgList<1>{out("the machine id", A::I4)}, as_outputs(kMachineTexts));
inline constexpr ArgList<3> kAddMachine =
    join(ArgList<1>{out("the machine id", A::I4)}, kMachineTexts);
inline constexpr MemberDesc GetMachine1 = method(27, "GetMachine1", Type::I2, kGetMachine);
inline constexpr MemberDesc GetMachine2 = method(26, "GetMachine2", Type::I2, kGetMachine);
inline constexpr MemberDesc GetMachine3 = method(28, "GetMachine3", Type::I2, kGetMachine);
inline constexpr MemberDesc AddMachine1 = method(24, "AddMachine1", Type::I2, kAddMachine);
inline constexpr MemberDesc AddMachine2 = method(23, "AddMachine2", Type::I2, kAddMachine);
inline constexpr MemberDesc AddMachine3 = method(25, "AddMachine3", Type::I2, kAddMachine);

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

// The counts the argument lists give, as the contract defines them.
static_assert(SetEmbDesignSizes.max_args == 15 && GetEmbDesignInfo.max_args == 19 &&
              SetEmbDesignInfo.max_args == 19 && GetLayoutPrintItem.max_args == 12 &&
              OpenConnection.min_args == 0 && OpenConnection.max_args == 3);

}  // namespace zurav::contract::main_control
