// SQL text shortened for the messages of both stores that say which
// statement failed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zurav::store {

// `sql` cut to at most 160 bytes, never inside a UTF-8 sequence; "..."
// marks a cut.
inline std::string sql_for_message(std::string_view sql) {
  constexpr std::size_t kLimit = 160;
  if (sql.size() <= kLimit) return std::string(sql);
  std::size_t cut = kLimit;
  while (cut > 0 && (static_cast<unsigned char>(sql[cut]) & 0xC0) == 0x80) --cut;
  return std::string(sql.substr(0, cut)) + "...";
}

}  // namespace zurav::store
