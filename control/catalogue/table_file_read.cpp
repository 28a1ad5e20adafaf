// The reader of table files: bytes in, the rows of one class or a clear
// reason why not. It takes no file and no store, so that it can be driven
// with any bytes at all.
#include <charconv>
#include <cstring>
#include <limits>
#include <new>
#include <pugixml.hpp>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "catalogue/table_file.h"
#include "text/utf.h"

namespace zurav::control {
namespace {

// A value quoted in a message, cut so that a huge attribute stays readable.
std::string quoted(std::string_view value) {
  // The limit is in bytes: a value of 40 is quoted whole, one of 41 shows its first 40 and then
  // the dots.
  constexpr std::size_t kMost = 40;
  std::string text = "\"";
  text.append(value.substr(0, kMost));
  if (value.size() > kMost) text += "...";
  text += "\"";
  return text;
}

// Goes from lead byte to lead byte: the lead gives the number of bytes that follow and the top
// bits of the code. C0, C1 and F5 upwards can start no valid character and fall to the last
// branch. An empty text is valid.
bool valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t follow = 0;
    uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      follow = 1;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      follow = 2;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      follow = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    // i + follow is the index of the character's last byte. For E6 9D alone that is 0 + 2 in a
    // text of size 2, so it is refused before the loop below could read past the end.
    if (i + follow >= text.size()) return false;  // cut short
    for (std::size_t k = 1; k <= follow; ++k) {
      const auto f = static_cast<unsigned char>(text[i + k]);
      if ((f & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: C3 84 starts as 3 and becomes 3 * 64 + 4 = 0xC4.
      code = (code << 6) | (f & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    if ((follow == 2 && code < 0x800) || (follow == 3 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += follow + 1;
  }
  return true;
}

// One attribute's text into `cell` as a value of type `type`; the empty
// text on success, else what is wrong with it.
std::string parse_value(const Member& m, std::string_view text, Cell* cell) {
  // std::from_chars ignores the locale and skips no leading blanks. It stops without an error at
  // the first character that does not fit, so `ptr != end` is what refuses "4mm", read as 4, or
  // "2.5" as a whole number.
  const char* begin = text.data();
  const char* end = begin + text.size();
  switch (m.type) {
    case Type::I2:
    case Type::I4:
    case Type::Bool: {
      int64_t number = 0;
      const auto [ptr, ec] = std::from_chars(begin, end, number);
      if (ec != std::errc() || ptr != end || text.empty()) {
        return "is not a whole number: " + quoted(text);
      }
      // The number is parsed as 64 bits and narrowed here, so 4294967296 is reported as out of
      // range for an I4 and not as something other than a number.
      int64_t low = std::numeric_limits<int32_t>::min();
      int64_t high = std::numeric_limits<int32_t>::max();
      if (m.type == Type::I2) {
        low = std::numeric_limits<int16_t>::min();
        high = std::numeric_limits<int16_t>::max();
      } else if (m.type == Type::Bool) {
        low = 0;
        high = 1;
      }
      if (number < low || number > high) {
        return "is out of range (" + std::to_string(low) + " to " + std::to_string(high) +
               "): " + quoted(text);
      }
      cell->number = number;
      return {};
    }
    case Type::R8:
    case Type::Date: {
      double real = 0;
      // The counterpart of format_real: the shortest text std::to_chars writes for a double gives
      // the same double back here.
      const auto [ptr, ec] = std::from_chars(begin, end, real);
      if (ec != std::errc() || ptr != end || text.empty()) {
        return "is not a number: " + quoted(text);
      }
      cell->real = real;
      return {};
    }
    case Type::Text: {
      // Checked before the length, so that utf8_length counts characters of valid text only.
      if (!valid_utf8(text)) return "is not valid UTF-8";
      if (m.capacity > 0) {
        // One place of the capacity is not for characters: a capacity of 5 allows 4. A capacity of
        // 0 sets no bound.
        const std::size_t most = static_cast<std::size_t>(m.capacity) - 1;
        const std::size_t length = utf8_length(text);
        if (length > most) {
          return "is longer than " + std::to_string(most) + " characters (" +
                 std::to_string(length) + ")";
        }
      }
      // A copy is needed, since `text` points into the XML document, which ends with read_rows.
      cell->text.assign(text);
      return {};
    }
    default:
      return "has a type a table file does not hold";
  }
}

std::string read_rows(const ClassDef& def, const uint8_t* data, std::size_t size, PackedRows* rows);

}  // namespace

std::string read_table_file(const ClassDef& def, const uint8_t* data, std::size_t size,
                            PackedRows* rows) {
  // read_rows changes `rows` only in its last step, so an exception caught here leaves the
  // caller's rows as they were.
  try {
    return read_rows(def, data, size, rows);
  } catch (const std::length_error&) {
    return "the file holds more than can be kept in memory";
  } catch (const std::bad_alloc&) {
    return "not enough memory to read the file";
  }
}

namespace {

std::string read_rows(const ClassDef& def, const uint8_t* data, std::size_t size,
                      PackedRows* rows) {
  if (data == nullptr || size == 0) return "the file is empty";
  pugi::xml_document doc;
  // load_buffer parses a copy, so the caller's bytes stay unchanged. The encoding is detected and
  // converted to UTF-8. parse_default drops comments and text made of blanks only, which is why
  // the indentation between rows does not count as stray text below.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
  if (!parsed) {
    return std::string("the file is not well-formed XML (") + parsed.description() + " at byte " +
           std::to_string(parsed.offset) + ")";
  }
  pugi::xml_node root;
  // pugixml accepts several elements at the top level, so the rule of a single document element
  // has to be kept here.
  for (pugi::xml_node node : doc.children()) {
    if (node.type() == pugi::node_element) {
      if (root) return "the file holds more than one document element";
      root = node;
    }
  }
  if (!root) return "the file holds no document element";
  if (std::strcmp(root.name(), kTableFileRoot) != 0) {
    return std::string("the document element is <") + root.name() + ">, not <" + kTableFileRoot +
           ">";
  }
  const pugi::xml_attribute of = root.attribute("class");
  if (!of) return "the document element names no class";
  if (std::strcmp(of.value(), def.name()) != 0) {
    return std::string("the file holds a table of ") + quoted(of.value()) + ", not of " +
           def.name();
  }
  const pugi::xml_attribute version = root.attribute("version");
  // Compared as text: "01" or "1.0" is refused too.
  if (!version || std::strcmp(version.value(), std::to_string(kTableFileVersion).c_str()) != 0) {
    return std::string("the file's format version is ") +
           (version ? quoted(version.value()) : std::string("missing")) + ", not " +
           std::to_string(kTableFileVersion);
  }

  // `row` and `seen` run parallel to `columns`. Values are placed by attribute name, so a file may
  // give its attributes in any order while the packed row keeps the order of the columns.
  const std::vector<int>& columns = def.column_cells();
  PackedRows read;
  std::vector<Cell> row(columns.size());
  std::vector<bool> seen(columns.size());
  std::size_t number = 0;
  for (pugi::xml_node node : root.children()) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      return "the table holds text outside its rows";
    }
    if (node.type() != pugi::node_element) continue;
    // Counted before the name is checked, so a wrong element in second place is reported as row 2.
    ++number;
    const std::string where = "row " + std::to_string(number);
    if (std::strcmp(node.name(), "row") != 0) {
      return where + " is an element <" + node.name() + ">, not <row>";
    }
    if (node.first_child()) return where + " has content; a row holds attributes only";
    // The cells are reused from row to row. Without this reset a missing attribute would pass as
    // seen and keep the value of the row before.
    for (std::size_t i = 0; i < columns.size(); ++i) {
      row[i] = Cell{};
      seen[i] = false;
    }
    for (pugi::xml_attribute a : node.attributes()) {
      // columns.size() means not found, as it is no valid index.
      std::size_t at = columns.size();
      for (std::size_t i = 0; i < columns.size(); ++i) {
        if (std::strcmp(def.cell_member(static_cast<std::size_t>(columns[i])).name, a.name()) ==
            0) {
          at = i;
          break;
        }
      }
      if (at == columns.size()) {
        return where + ": " + def.name() + " has no property " + quoted(a.name());
      }
      const Member& m = def.cell_member(static_cast<std::size_t>(columns[at]));
      // pugixml keeps repeated attributes instead of refusing them. Without this test the last one
      // would win.
      if (seen[at]) return where + " gives " + m.name + " twice";
      seen[at] = true;
      const std::string problem = parse_value(m, a.value(), &row[at]);
      if (!problem.empty()) return where + ": " + m.name + " " + problem;
    }
    // A missing attribute gets no default, because the writer leaves no column out.
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (!seen[i]) {
        return where + " has no attribute " +
               def.cell_member(static_cast<std::size_t>(columns[i])).name;
      }
    }
    // Rows gather in a local table, so a fault in row 2 discards row 1 as well.
    read.append(row, def);
  }
  *rows = std::move(read);
  return {};
}

}  // namespace
}  // namespace zurav::control
