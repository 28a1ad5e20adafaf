// The packed rows of an open select and the value encoding they share with
// ReadRows.
#include "objects/packed_rows.h"

#include <stdexcept>

#include "objects/object.h"
#include "site/status.h"

namespace zurav::control {
namespace rows = contract::rows;

namespace {

uint8_t* put_tag(uint8_t* at, uint8_t tag) {
  *at = tag;
  return at + 1;
}

template <typename T>
void put_value(uint8_t* at, T value) {
  // Values follow a one-byte tag and so sit at unaligned addresses; copying the bytes avoids an
  // unaligned typed access here and in get_value.
  std::memcpy(at, &value, sizeof value);
}

template <typename T>
T get_value(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

void PackedRows::clear() {
  bytes_.clear();
  starts_.clear();
}

// Doubles the capacity from at least 4096 until `needed` fits: a full block of 4096 asked for 9000
// bytes grows to 16384. The old block is freed, so a pointer from an earlier extend or value call
// is void afterwards.
void PackedRows::Bytes::reserve(std::size_t needed) {
  std::size_t capacity = capacity_ < 4096 ? 4096 : capacity_;
  while (capacity < needed) capacity *= 2;
  // Without an initializer the array is left unset, which is what spares the zeroing; only the
  // first size_ bytes mean anything.
  std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]);
  if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
  data_ = std::move(grown);
  capacity_ = capacity;
}

void PackedRows::append(const store::Statement& statement, const ClassDef& def) {
  const std::vector<Type>& types = def.column_types();
  // Offsets are kept in 32 bits, so a row is begun only while at least 65536 bytes of that range
  // remain.
  if (bytes_.size() > UINT32_MAX - 65536u) {
    throw std::length_error("the result is too large to be kept");
  }
  // Taken before any value is written: it is this row's first byte and also the end of the row
  // before it.
  starts_.push_back(static_cast<uint32_t>(bytes_.size()));
  for (std::size_t i = 0; i < types.size(); ++i) {
    const Type type = types[i];
    const int column = static_cast<int>(i);
    if (type == Type::Text) {
      // A null text reads as empty: no separate null test per text column.
      const std::string_view text = statement.column_text_view(column);
      if (text.size() > UINT32_MAX - 65536u - bytes_.size()) {
        throw std::length_error("the result is too large to be kept");
      }
      const uint32_t length = static_cast<uint32_t>(text.size());
      // The pointer from extend holds only until the next extend, so the length and the text are
      // written before the loop goes on.
      uint8_t* at = put_tag(bytes_.extend(1 + rows::kTextLengthSize + length), rows::kText);
      put_value<uint32_t>(at, length);
      if (length > 0) std::memcpy(at + rows::kTextLengthSize, text.data(), length);
      continue;
    }
    // A null number reads as 0 from either store; an I4 column answers a
    // null as the null value.
    switch (type) {
      case Type::Text: break;
      case Type::R8:
      case Type::Date:
        put_value<double>(put_tag(bytes_.extend(1 + rows::kDoubleSize), rows::kDouble),
                          statement.column_double(column));
        break;
      case Type::I2:
        // Narrowing to 16 bits first keeps the sign when the value widens again: a column read as
        // 65534 is stored as -2.
        put_value<int32_t>(put_tag(bytes_.extend(1 + rows::kInt32Size), rows::kInt32),
                           static_cast<int16_t>(statement.column_int(column)));
        break;
      case Type::I4: {
        // A null reads as 0: only a 0 needs the null test.
        int32_t number = static_cast<int32_t>(statement.column_int(column));
        if (number == 0 && statement.column_is_null(column)) number = kNullValue;
        put_value<int32_t>(put_tag(bytes_.extend(1 + rows::kInt32Size), rows::kInt32), number);
        break;
      }
      case Type::Bool:
        put_value<int32_t>(put_tag(bytes_.extend(1 + rows::kInt32Size), rows::kInt32),
                           statement.column_int(column) != 0 ? 1 : 0);
        break;
      case Type::Object:
      case Type::Variant:
      case Type::None:
        // A column without a plain value still takes its tag byte, so locate finds one offset per
        // column and the offsets can be indexed by column number.
        put_tag(bytes_.extend(1), rows::kAbsent);
        break;
    }
  }
}

void PackedRows::append(const std::vector<Cell>& row, const ClassDef& def) {
  const std::vector<Type>& types = def.column_types();
  if (row.size() != types.size()) throw std::logic_error("a row of the wrong width");
  if (bytes_.size() > UINT32_MAX - 65536u) {
    throw std::length_error("the result is too large to be kept");
  }
  // The sizes are summed first so that a single extend covers the row and `out` stays valid
  // through the loop. This relies on encoded_size and encode agreeing for every type.
  uint32_t size = 0;
  for (std::size_t i = 0; i < types.size(); ++i) size += encoded_size(types[i], row[i]);
  starts_.push_back(static_cast<uint32_t>(bytes_.size()));
  uint8_t* out = bytes_.extend(size);
  for (std::size_t i = 0; i < types.size(); ++i) {
    encode(types[i], row[i], out);
    out += encoded_size(types[i], row[i]);
  }
}

// Values carry no offsets of their own, so the row is walked from tag to tag. An I4, an R8 and the
// text "ab" in a row starting at 100 give 100, 105 and 114, and the walk ends at 121. `row` must
// be below size(), as starts_ is read unchecked.
void PackedRows::locate(std::size_t row, std::vector<uint32_t>* at) const {
  const std::size_t end = row + 1 < starts_.size() ? starts_[row + 1] : bytes_.size();
  at->clear();
  for (uint32_t p = starts_[row]; p < end; p += value_size(p)) at->push_back(p);
}

// Writes just the field that matches the tag; an absent value leaves the cell as it was. The
// cell's stamp and put flag are not touched here.
void PackedRows::decode(uint32_t at, Cell* cell) const {
  const uint8_t* v = value(at);
  switch (v[0]) {
    case rows::kInt32: cell->number = get_value<int32_t>(v + 1); break;
    case rows::kDouble: cell->real = get_value<double>(v + 1); break;
    case rows::kText:
      // The stored length decides where the text ends, so zero bytes inside it survive.
      cell->text.assign(reinterpret_cast<const char*>(v + 1 + rows::kTextLengthSize),
                        get_value<uint32_t>(v + 1));
      break;
    default: break;
  }
}

// Must give exactly the number of bytes encode writes for the same type and cell: append reserves
// and steps by this figure, so a difference would shift the values that follow.
uint32_t encoded_size(Type type, const Cell& cell) {
  switch (type) {
    case Type::I2:
    case Type::I4:
    case Type::Bool: return 1 + rows::kInt32Size;
    case Type::R8:
    case Type::Date: return 1 + rows::kDoubleSize;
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
    case Type::Date:
      out[0] = rows::kDouble;
      std::memcpy(out + 1, &cell.real, sizeof cell.real);
      break;
    case Type::Text: {
      const uint32_t length = static_cast<uint32_t>(cell.text.size());
      out[0] = rows::kText;
      std::memcpy(out + 1, &length, sizeof length);
      if (length > 0) std::memcpy(out + 1 + rows::kTextLengthSize, cell.text.data(), length);
      break;
    }
    default:
      out[0] = rows::kAbsent;
      break;
  }
}

}  // namespace zurav::control
