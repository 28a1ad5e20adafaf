// Table files: a class's whole table as one XML document. Execute(12)
// writes every row of the table to the file named by the class's
// XmlFilePath; Execute(13) opens a select whose rows are read from such a
// file instead of the store. The path is only ever opened as a file.
//
// The document: the element <zurav-table class="IBoard" version="1">
// holding one <row/> element per row, whose attributes are the class's
// stored properties by name (every column, none left out), integers in
// decimal, doubles in the shortest form that reads back as the same value,
// texts as they are stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "objects/object.h"
#include "objects/packed_rows.h"

namespace zurav::control {

// The name of the document element and the version of the format.
inline constexpr const char* kTableFileRoot = "zurav-table";
inline constexpr int kTableFileVersion = 1;

// Reads the bytes of a table file of the class `def`: its rows, one value
// per column of the class (ClassDef::column_cells), into `rows` (replacing
// what it held). Answers the empty text on success; otherwise says what is
// wrong, and `rows` is left as it was: no partial table.
std::string read_table_file(const ClassDef& def, const uint8_t* data, std::size_t size,
                            PackedRows* rows);

// The document holding `rows` (rows of the class `def`).
std::string table_file_document(const ClassDef& def, const PackedRows& rows);

// Execute(12) and Execute(13) of a class with a table file; `path_member`
// is its XmlFilePath, `all_rows` reads every row of its table (in the order
// Execute(4) lists them). Answers -1 for any other action.
int16_t table_file_action(Object& self, store::Connection& connection, int16_t action,
                          DISPID path_member,
                          PackedRows (*all_rows)(const Object&, store::Connection&));

}  // namespace zurav::control
