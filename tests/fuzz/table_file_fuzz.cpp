// Fuzz target of the table file reader: any bytes, read as the table file of
// each catalogue class, give rows or a reason, never a crash; and rows that
// were read write a document that reads back as the same rows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "objects/classes.h"
#include "catalogue/table_file.h"

using namespace zurav::control;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  for (const ClassDef* def : {&board_class(), &flute_class(), &medium_class(),
                              &board_folder_class(), &board_hierarchy_class()}) {
    PackedRows rows;
    if (!read_table_file(*def, data, size, &rows).empty()) continue;
    const std::string again = table_file_document(*def, rows);
    PackedRows reread;
    const std::string problem = read_table_file(
        *def, reinterpret_cast<const uint8_t*>(again.data()), again.size(), &reread);
    if (!problem.empty() || reread.size() != rows.size()) __builtin_trap();
    const std::string third = table_file_document(*def, reread);
    if (third != again) __builtin_trap();
  }
  return 0;
}
