#include "settings/location.h"

#include "util/strings.h"

#include <cctype>

namespace zurav::settings {
namespace {

constexpr std::string_view kBlanks = " \t\r\n\f\v";
constexpr std::string_view kSqlitePrefix = "sqlite:";
constexpr std::string_view kMask = "***";
constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

// The length of the PostgreSQL scheme `text` starts with, 0 for none.
std::size_t scheme_length(std::string_view text) {
  for (std::string_view scheme : kSchemes) {
    if (starts_with_ignoring_case(text, scheme)) return scheme.size();
  }
  return 0;
}

bool is_keyword_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// A key/value connection string starts with a keyword, optional blanks and '='.
bool is_key_value(std::string_view text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) {
    return false;
  }
  std::size_t at = 0;
  while (at < text.size() && is_keyword_char(text[at])) ++at;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at < text.size() && text[at] == '=';
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && starts_with_ignoring_case(a, b);
}

// Replaces the password of "scheme://user:password@host..." with the mask.
// The user information ends at the last '@' before the query: a password
// with an unescaped '@' or '/' is still masked whole (at worst more than
// the password is masked, never less).
void mask_userinfo_password(std::string& text) {
  const std::size_t scheme_end = text.find("://");
  if (scheme_end == std::string::npos) return;
  const std::size_t start = scheme_end + 3;
  std::size_t query = text.find('?', start);
  if (query == std::string::npos) query = text.size();
  const std::size_t at = text.rfind('@', query);
  if (at == std::string::npos || at < start) return;
  const std::size_t colon = text.find(':', start);
  if (colon == std::string::npos || colon > at) return;
  text.replace(colon + 1, at - colon - 1, kMask);
}

// Replaces the value of every "password=" query parameter (after '?', '&',
// a blank, or at the start) up to the next '&', '#' or blank.
void mask_password_parameters(std::string& text) {
  constexpr std::string_view key = "password=";
  for (std::size_t from = 0; from + key.size() <= text.size();) {
    if (!starts_with_ignoring_case(std::string_view(text).substr(from), key)) {
      ++from;
      continue;
    }
    const bool at_boundary = from == 0 || text[from - 1] == '?' || text[from - 1] == '&' ||
                             kBlanks.find(text[from - 1]) != std::string_view::npos;
    const std::size_t value = from + key.size();
    if (!at_boundary) {
      from = value;
      continue;
    }
    std::size_t end = text.find_first_of("&# \t\r\n", value);
    if (end == std::string::npos) end = text.size();
    text.replace(value, end - value, kMask);
    from = value + kMask.size();
  }
}

// Masks the value of every `password` keyword of a key/value connection
// string: `keyword = value` pairs apart by blanks, a value either quoted
// ('...' with backslash escapes) or running to the next blank.
std::string mask_key_value_password(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  const auto skip_blanks = [&] {
    while (at < text.size() && kBlanks.find(text[at]) != std::string_view::npos) out += text[at++];
  };
  while (at < text.size()) {
    skip_blanks();
    const std::size_t key_start = at;
    while (at < text.size() && text[at] != '=' &&
           kBlanks.find(text[at]) == std::string_view::npos) {
      ++at;
    }
    const std::string_view key = text.substr(key_start, at - key_start);
    out += key;
    skip_blanks();
    if (at >= text.size() || text[at] != '=') continue;  // a malformed part: kept as it is
    out += text[at++];
    skip_blanks();
    const std::size_t value_start = at;
    if (at < text.size() && text[at] == '\'') {
      ++at;
      while (at < text.size() && text[at] != '\'') at += text[at] == '\\' ? 2 : 1;
      if (at < text.size()) ++at;
      if (at > text.size()) at = text.size();
    } else {
      while (at < text.size() && kBlanks.find(text[at]) == std::string_view::npos) ++at;
    }
    if (equals_ignoring_case(key, "password")) {
      out += kMask;
    } else {
      out += text.substr(value_start, at - value_start);
    }
  }
  return out;
}

}  // namespace

std::string trim_location(std::string_view location) {
  const std::size_t first = location.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = location.find_last_not_of(kBlanks);
  return std::string(location.substr(first, last - first + 1));
}

bool is_postgresql_location(std::string_view location) {
  const std::string text = trim_location(location);
  return scheme_length(text) > 0 || is_key_value(text);
}

std::string normalize_location(std::string_view location) {
  std::string text = trim_location(location);
  if (const std::size_t length = scheme_length(text); length > 0) {
    for (std::size_t i = 0; i < length; ++i) text[i] = lower(text[i]);
    return text;
  }
  if (is_key_value(text)) return text;
  if (util::starts_with(text, kSqlitePrefix)) {
    text.erase(0, kSqlitePrefix.size());
  }
  return text;
}

std::string redact_location(std::string_view location) {
  const std::string trimmed = trim_location(location);
  if (scheme_length(trimmed) > 0 || trimmed.find("://") != std::string::npos) {
    std::string text(location);
    mask_userinfo_password(text);
    mask_password_parameters(text);
    return text;
  }
  if (is_key_value(trimmed)) return mask_key_value_password(location);
  return std::string(location);
}

}  // namespace zurav::settings
