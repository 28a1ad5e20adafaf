// The packed rows of an open select and the value encoding they share with
// ReadRows.
#include "packed_rows.h"

#include <stdexcept>

#include "object.h"
#include "status.h"

namespace zurav::control {
namespace rows = contract::rows;

namespace {

void put_tag(std::vector<uint8_t>& bytes, uint8_t tag) { bytes.push_back(tag); }

template <typename T>
void put_value(std::vector<uint8_t>& bytes, T value) {
  // Copied byte by byte because a one-byte tag precedes the value, so its address need not be
  // aligned for T.
  const std::size_t at = bytes.size();
  bytes.resize(at + sizeof value);
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// The layout is the tag, a 32-bit length in bytes, then the bytes without a terminator: "ab" takes
// 1 + 4 + 2 = 7 bytes. encode(), decode() and value_size() rely on the same layout.
void put_text(std::vector<uint8_t>& bytes, std::string_view text) {
  put_tag(bytes, rows::kText);
  put_value<uint32_t>(bytes, static_cast<uint32_t>(text.size()));
  bytes.insert(bytes.end(), text.begin(), text.end());
}

template <typename T>
T get_value(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

// Both vectors go together, since `starts_` holds offsets into `bytes_`.
void PackedRows::clear() {
  bytes_.clear();
  starts_.clear();
}

void PackedRows::append(const store::Statement& statement, const ClassDef& def) {
  // Result column i is read as the class's i-th stored column, so the select must name its columns
  // in that order.
  const std::vector<int>& columns = def.column_cells();
  // Row offsets are 32-bit. The test runs before anything is added, so the rows already held stay
  // intact when it throws.
  if (bytes_.size() > UINT32_MAX - 65536u) {
    throw std::length_error("the result is too large to be kept");
  }
  starts_.push_back(static_cast<uint32_t>(bytes_.size()));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Member& m = def.cell_member(static_cast<std::size_t>(columns[i]));
    const int column = static_cast<int>(i);
    const bool null = statement.column_is_null(column);
    // A NULL becomes the type's plain value: an empty text, 0.0, 0 or false. Only I4 keeps it
    // apart from zero, as kNullValue.
    switch (m.type) {
      case Type::Text:
        put_text(bytes_, null ? std::string_view() : statement.column_text_view(column));
        break;
      case Type::R8:
        put_tag(bytes_, rows::kDouble);
        put_value<double>(bytes_, null ? 0.0 : statement.column_double(column));
        break;
      case Type::I2:
        put_tag(bytes_, rows::kInt32);
        // The value is narrowed to 16 bits and then widened with its sign, so a stored 65533 reads
        // as -3.
        put_value<int32_t>(bytes_, null ? 0 : static_cast<int16_t>(statement.column_int(column)));
        break;
      case Type::I4:
        put_tag(bytes_, rows::kInt32);
        put_value<int32_t>(bytes_,
                           null ? kNullValue : static_cast<int32_t>(statement.column_int(column)));
        break;
      case Type::Bool:
        put_tag(bytes_, rows::kInt32);
        put_value<int32_t>(bytes_, !null && statement.column_int(column) != 0 ? 1 : 0);
        break;
      case Type::Object:
      case Type::Variant:
      case Type::None:
        // A lone tag still takes the column's place; without it the offsets found by locate()
        // would no longer match the columns.
        put_tag(bytes_, rows::kAbsent);
        break;
    }
  }
}

void PackedRows::append(const std::vector<Cell>& row, const ClassDef& def) {
  const std::vector<int>& columns = def.column_cells();
  if (row.size() != columns.size()) throw std::logic_error("a row of the wrong width");
  if (bytes_.size() > UINT32_MAX - 65536u) {
    throw std::length_error("the result is too large to be kept");
  }
  // The row's size is summed first so that `bytes_` grows once and encode() can write in place.
  uint32_t size = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    size += encoded_size(def.cell_member(static_cast<std::size_t>(columns[i])).type, row[i]);
  }
  starts_.push_back(static_cast<uint32_t>(bytes_.size()));
  std::size_t at = bytes_.size();
  bytes_.resize(at + size);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Type type = def.cell_member(static_cast<std::size_t>(columns[i])).type;
    encode(type, row[i], bytes_.data() + at);
    // encoded_size() must give exactly what encode() wrote, or the next value would start at the
    // wrong byte.
    at += encoded_size(type, row[i]);
  }
}

uint32_t PackedRows::value_size(uint32_t at) const {
  switch (bytes_[at]) {
    case rows::kInt32: return 1 + rows::kInt32Size;
    case rows::kDouble: return 1 + rows::kDoubleSize;
    // The length follows the tag and does not count itself: "Leeds" gives 1 + 4 + 5 = 10.
    case rows::kText: return 1 + rows::kTextLengthSize + get_value<uint32_t>(value(at + 1));
    default: return 1;
  }
}

void PackedRows::locate(std::size_t row, std::vector<uint32_t>* at) const {
  // The last row has no successor in `starts_` and ends with the bytes. `row` must be below
  // size().
  const std::size_t end = row + 1 < starts_.size() ? starts_[row + 1] : bytes_.size();
  at->clear();
  // Texts vary in width, so the offsets are found by stepping from tag to tag.
  for (uint32_t p = starts_[row]; p < end; p += value_size(p)) at->push_back(p);
}

void PackedRows::decode(uint32_t at, Cell* cell) const {
  const uint8_t* v = value(at);
  // Only the field that belongs to the tag is set; the cell's other fields keep what they held,
  // and an absent value changes nothing.
  switch (v[0]) {
    case rows::kInt32: cell->number = get_value<int32_t>(v + 1); break;
    case rows::kDouble: cell->real = get_value<double>(v + 1); break;
    case rows::kText:
      cell->text.assign(reinterpret_cast<const char*>(v + 1 + rows::kTextLengthSize),
                        get_value<uint32_t>(v + 1));
      break;
    default: break;
  }
}

uint32_t encoded_size(Type type, const Cell& cell) {
  switch (type) {
    case Type::I2:
    case Type::I4:
    case Type::Bool: return 1 + rows::kInt32Size;
    case Type::R8: return 1 + rows::kDoubleSize;
    case Type::Text: return 1 + rows::kTextLengthSize + static_cast<uint32_t>(cell.text.size());
    default: return 1;
  }
}

void encode(Type type, const Cell& cell, uint8_t* out) {
  switch (type) {
    case Type::I2:
    case Type::I4:
    case Type::Bool: {
      // Cells hold I2 sign-extended and Bool as 0 or 1 already.
      const int32_t number = static_cast<int32_t>(cell.number);
      out[0] = rows::kInt32;
      std::memcpy(out + 1, &number, sizeof number);
      break;
    }
    case Type::R8:
      out[0] = rows::kDouble;
      std::memcpy(out + 1, &cell.real, sizeof cell.real);
      break;
    case Type::Text: {
      const uint32_t length = static_cast<uint32_t>(cell.text.size());
      out[0] = rows::kText;
      std::memcpy(out + 1, &length, sizeof length);
      // An empty text is its tag and a zero length, with nothing to copy.
      if (length > 0) std::memcpy(out + 1 + rows::kTextLengthSize, cell.text.data(), length);
      break;
    }
    default:
      out[0] = rows::kAbsent;
      break;
  }
}

}  // namespace zurav::control
