// The rows of an open select, packed: one byte vector holding every row in
// the value encoding of ReadRows (contract/row_buffer.h), columns in the
// class's column order, and the offset of each row. A row costs its bytes
// and no allocation of its own; an object decodes a value into its cell only
// when a member needs it, and ReadRows copies the bytes as they are.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "objects/class_def.h"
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
  // The bytes of row `row`, all its values in column order: [begin, end).
  uint32_t row_begin(std::size_t row) const { return starts_[row]; }
  uint32_t row_end(std::size_t row) const {
    return row + 1 < starts_.size() ? starts_[row + 1] : static_cast<uint32_t>(bytes_.size());
  }
  // Bytes of the value at `at`, tag included.
  uint32_t value_size(uint32_t at) const {
    namespace rows = contract::rows;
    switch (bytes_[at]) {
      case rows::kInt32: return 1 + rows::kInt32Size;
      case rows::kDouble: return 1 + rows::kDoubleSize;
      case rows::kText: {
        uint32_t length;
        std::memcpy(&length, value(at + 1), sizeof length);
        return 1 + rows::kTextLengthSize + length;
      }
      default: return 1;
    }
  }
  // The value at `at` into `cell` (number, real or text by its tag).
  void decode(uint32_t at, Cell* cell) const;

 private:
  // A growable byte block that, unlike a vector, does not zero what it adds:
  // every added byte is written at once by the row that asks for it.
  class Bytes {
   public:
    const uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    uint8_t operator[](std::size_t at) const { return data_[at]; }
    void clear() { size_ = 0; }
    // Room for `n` more bytes at the end, which the caller fills.
    uint8_t* extend(std::size_t n) {
      if (n > capacity_ - size_) reserve(size_ + n);
      uint8_t* at = data_.get() + size_;
      size_ += n;
      return at;
    }

   private:
    void reserve(std::size_t needed);
    std::unique_ptr<uint8_t[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
  };

  Bytes bytes_;
  std::vector<uint32_t> starts_;
};

// The encoding of a cell's value as a member of type `type`: its size, and
// the bytes written at `out` (which has room for them).
uint32_t encoded_size(Type type, const Cell& cell);
void encode(Type type, const Cell& cell, uint8_t* out);

}  // namespace zurav::control
