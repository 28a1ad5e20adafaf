// The XML source registry: entity kinds whose rows are read from an XML file.
#include <cmath>

#include "frame/module.h"
#include "zurav/frame.h"

namespace {

// The slot of a single-bit entity value: the integer part of log2 + 0.05,
// i.e. its bit position.
int slot_of(uint32_t entity) {
  return static_cast<int>(std::log2(static_cast<double>(entity)) + 0.05);
}

using XmlTable = std::array<std::optional<std::string>, 32>;

bool one_bit(uint32_t entity) { return entity != 0 && (entity & (entity - 1)) == 0; }

}  // namespace

bool DB_SetXMLDb(dbXMLdb mode, dbXMLEntities entity, const char*& path) {
  if (mode != XMLDB_GET && mode != XMLDB_SET && mode != XMLDB_CLEAR) return true;
  const uint32_t bit = static_cast<uint32_t>(entity);
  if (!one_bit(bit)) {
    if (mode == XMLDB_GET) path = nullptr;
    return false;
  }
  zurav::frame::ModuleState& m = zurav::frame::module();
  const int n = slot_of(bit);
  switch (mode) {
    case XMLDB_GET:
      path = nullptr;
      if (m.xml_table && (*m.xml_table)[n]) path = (*m.xml_table)[n]->c_str();
      return (m.xml_flags & bit) != 0;
    case XMLDB_SET:
      if (!m.xml_table) m.xml_table = std::make_unique<XmlTable>();
      if (path == nullptr || *path == '\0') return false;
      (*m.xml_table)[n] = std::string(path);
      m.xml_flags |= bit;
      return true;
    case XMLDB_CLEAR:
      m.xml_flags &= ~bit;
      if (m.xml_table) (*m.xml_table)[n].reset();
      if (m.xml_flags == 0) m.xml_table.reset();
      return true;
  }
  return true;
}
