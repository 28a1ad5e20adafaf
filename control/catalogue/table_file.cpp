// Writing table files, and the two actions (12 and 13) that write and read
// them. A file is written whole or not at all: into a temporary file in the
// same folder, which is then renamed over the file.
#include "catalogue/table_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

#include "site/status.h"

namespace zurav::control {
namespace {

// The shortest text that reads back as the same double.
std::string format_real(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string format_value(const Member& m, const Cell& c) {
  switch (m.type) {
    case Type::R8:
    case Type::Date:
      return format_real(c.real);
    case Type::Text:
      return c.text;
    default:
      return std::to_string(c.number);
  }
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, std::size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
};

std::string system_error(int error) { return std::strerror(error); }

// The folder a path names its file in.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The mode a new file gets: an existing file's own mode, else what creating
// it plainly would give (0666 less the process's umask).
mode_t file_mode(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Writes `bytes` to `path` through a temporary file of the same folder;
// the empty text on success, else the system's reason.
std::string write_whole(const std::string& path, const std::string& bytes) {
  std::string temp = folder_of(path) + "/.zurav-table-XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return system_error(errno);
  std::string problem;
  if (fchmod(fd, file_mode(path)) != 0) problem = system_error(errno);
  std::size_t done = 0;
  while (problem.empty() && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = system_error(errno);
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  if (problem.empty() && fsync(fd) != 0) problem = system_error(errno);
  if (close(fd) != 0 && problem.empty()) problem = system_error(errno);
  if (problem.empty() && rename(temp.c_str(), path.c_str()) != 0) problem = system_error(errno);
  if (!problem.empty()) unlink(temp.c_str());
  return problem;
}

// Reads the whole regular file at `path` into `bytes`; the empty text on
// success, else the reason.
std::string read_whole(const std::string& path, std::vector<uint8_t>* bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return system_error(errno);
  struct stat st;
  std::string problem;
  if (fstat(fd, &st) != 0) {
    problem = system_error(errno);
  } else if (!S_ISREG(st.st_mode)) {
    problem = "it is not a regular file";
  }
  uint8_t buffer[65536];
  while (problem.empty()) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = system_error(errno);
    } else if (n == 0) {
      break;
    } else {
      bytes->insert(bytes->end(), buffer, buffer + n);
    }
  }
  close(fd);
  return problem;
}

// The path put in XmlFilePath, or a refusal.
int16_t path_of(Object& self, DISPID path_member, std::string* path) {
  *path = self.cell_by_id(path_member).text;
  if (path->empty()) {
    return self.fail(status::kFailure,
                     "XmlFilePath is empty: put the path of the table file first");
  }
  if (path->find('\0') != std::string::npos) {
    return self.fail(status::kFailure, "XmlFilePath holds a NUL character");
  }
  return status::kOk;
}

}  // namespace

std::string table_file_document(const ClassDef& def, const PackedRows& rows) {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = doc.append_child(kTableFileRoot);
  root.append_attribute("class") = def.name();
  root.append_attribute("version") = kTableFileVersion;
  const std::vector<int>& columns = def.column_cells();
  std::vector<uint32_t> at;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    rows.locate(r, &at);
    pugi::xml_node row = root.append_child("row");
    for (std::size_t i = 0; i < columns.size() && i < at.size(); ++i) {
      const Member& m = def.cell_member(static_cast<std::size_t>(columns[i]));
      Cell c;
      rows.decode(at[i], &c);
      row.append_attribute(m.name) = format_value(m, c).c_str();
    }
  }
  StringWriter writer;
  doc.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
  return std::move(writer.out);
}

int16_t table_file_action(Object& self, store::Connection& connection, int16_t action,
                          DISPID path_member,
                          PackedRows (*all_rows)(const Object&, store::Connection&)) {
  if (action != 12 && action != 13) return -1;
  std::string path;
  if (int16_t s = path_of(self, path_member, &path)) return s;
  if (action == 12) {
    const PackedRows rows = all_rows(self, connection);
    const std::string problem = write_whole(path, table_file_document(self.def(), rows));
    if (!problem.empty()) {
      return self.fail(status::kFailure,
                       "the table file \"" + path + "\" cannot be written: " + problem);
    }
    return status::kOk;
  }
  std::vector<uint8_t> bytes;
  std::string problem = read_whole(path, &bytes);
  PackedRows rows;
  if (problem.empty()) problem = read_table_file(self.def(), bytes.data(), bytes.size(), &rows);
  if (!problem.empty()) {
    self.close_result();
    return self.fail(status::kFailure,
                     "the table file \"" + path + "\" cannot be read: " + problem);
  }
  if (rows.empty()) {
    self.close_result();
    return self.fail(status::kNoRow, "the table file \"" + path + "\" holds no rows");
  }
  self.open_result(std::move(rows));
  return status::kOk;
}

}  // namespace zurav::control
