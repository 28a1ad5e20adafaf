// The rows of an open select, packed: one byte vector holding every row in
// the value encoding of ReadRows (contract/row_buffer.h), columns in the
// class's column order, and the offset of each row. A row costs its bytes
// and no allocation of its own; an object decodes a value into its cell only
// when a member needs it, and ReadRows copies the bytes as they are.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "class_def.h"
#include "contract/row_buffer.h"
#include "store/store.h"

namespace zurav::control {

struct Cell;

class PackedRows {
 public:
  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  void clear();

  // Appends the statement's current row: the class's stored columns, in order.
  void append(const store::Statement& statement, const ClassDef& def);
  // Appends a row given as values: one cell per stored column of the class,
  // in column order (a row read from a table file).
  void append(const std::vector<Cell>& row, const ClassDef& def);

  // The offsets of the values of row `row`, one per column, in `at`.
  void locate(std::size_t row, std::vector<uint32_t>* at) const;

  const uint8_t* value(uint32_t at) const { return bytes_.data() + at; }
  // Bytes of the value at `at`, tag included.
  uint32_t value_size(uint32_t at) const;
  // The value at `at` into `cell` (number, real or text by its tag).
  void decode(uint32_t at, Cell* cell) const;

 private:
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> starts_;
};

// The encoding of a cell's value as a member of type `type`: its size, and
// the bytes written at `out` (which has room for them).
uint32_t encoded_size(Type type, const Cell& cell);
void encode(Type type, const Cell& cell, uint8_t* out);

}  // namespace zurav::control
