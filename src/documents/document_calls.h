// What the main control's document exports share: the status guard that
// keeps every failure inside an int status, the strings the control hands
// out, the row protocol (OpenQuery's key passed by reference), the null
// integer value rule of party ids, the unit factor and the texts of dates.
#pragma once

#include <cstdint>
#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "automation/driver.h"
#include "contract/status.h"
#include "frame/main_control.h"

namespace zurav::frame::documents {

// The control, or null when none is loaded.
CVorbinCADdb* control();

// The statuses of the exports' own answers.
constexpr int kBadArgument = contract::code::kBadArgument;
constexpr int kNoControl = contract::status::kNoControl;

// Statuses of the row protocol.
constexpr int kRow = 1;      // a row was delivered, more follow
constexpr int kLastRow = 2;  // a row was delivered, it is the last
constexpr int kNoRow = 3;    // no row
inline bool delivered(int status) { return status == kRow || status == kLastRow; }
// What a reader's final status makes of the export's result.
inline int reader_result(int status) {
  return status == kRow || status == kLastRow || status == kNoRow ? 0 : status;
}

// The control's millimetres per inch, in single precision as the records
// hold their lengths.
constexpr float kMillimetresPerInch = 25.4f;
inline float to_millimetres(float inches) { return inches * kMillimetresPerInch; }
inline float from_millimetres(double millimetres) {
  return static_cast<float>(millimetres / static_cast<double>(kMillimetresPerInch));
}
// Grain direction read from the control: 1 stays 1, anything else is 2.
inline int32_t grain_direction(int32_t stored) { return stored == 1 ? 1 : 2; }

// The status of a failure caught by `guarded`: a text that cannot be passed
// to the control (it does not decode in the code page) is 204, any other
// failure of the automation layer, of memory or of an entity operation is 4.
int status_of_current_exception() noexcept;

// Runs `body` (which answers a status) and keeps every failure inside the
// status (see above).
template <typename Body>
int guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return status_of_current_exception();
  }
}

// A string the control writes into an out argument; freed when it goes.
class OutText {
 public:
  OutText() = default;
  OutText(const OutText&) = delete;
  OutText& operator=(const OutText&) = delete;
  ~OutText() { SysFreeString(value_); }
  // The slot for an out argument; what it held is freed first.
  BSTR* slot() {
    clear();
    return &value_;
  }
  // Frees the text held.
  void clear() {
    SysFreeString(value_);
    value_ = nullptr;
  }
  BSTR get() const { return value_; }
  // The text in the code page, trimmed of surrounding white space.
  std::string text() const;
  // Copies the text into a record field by the bounded-copy rule.
  void copy_to(char* field, std::size_t capacity) const;
  template <std::size_t N>
  void copy_to(char (&field)[N]) const { copy_to(field, N); }

 private:
  BSTR value_ = nullptr;
};

// A result set of the row protocol: OpenQuery with the document's name.
// Readers take its key by reference; a string the control leaves there
// instead of the key is freed after each call.
class Query {
 public:
  Query(CVorbinCADdb& control, const char* name);
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  ~Query();
  // OpenQuery's status: 0 when the result set is open.
  int status() const { return status_; }
  // Calls the reader `method` with the key by reference first, then the
  // arguments `fill` adds; answers the reader's status.
  template <typename Fill>
  int read(const contract::MemberDesc& method, Fill&& fill) {
    MethodArgs args(method);
    add_key(args);
    fill(args);
    return call(args);
  }
  // Starts the arguments of a reader: the key by reference.
  void add_key(MethodArgs& args);
  // Calls the reader with `args` (begun by add_key); answers its status.
  // The same arguments serve the reader's next row: the key is passed
  // afresh at each call.
  int call(MethodArgs& args);
  // EndQuery: the caller wants no further rows.
  void end();

 private:
  // Frees what the control left in the key's place.
  void release_key_copy();

  CVorbinCADdb& control_;
  BSTR key_ = nullptr;
  BSTR passed_ = nullptr;
  int status_ = 0;
};

// The arguments that name a layout (name, resource id, revision) and a
// placed design (those of its layout, its include number), put first.
inline MethodArgs& layout_key(MethodArgs& args, const char* name, int32_t resourceId,
                              int32_t revision) {
  return args.text(name).i4(resourceId).i4(revision);
}
inline MethodArgs& placement_key(MethodArgs& args, const char* layoutName, int32_t resourceId,
                                 int32_t revision, int32_t includeNum) {
  return layout_key(args, layoutName, resourceId, revision).i4(includeNum);
}

// The party id rule: a pub id is preset to the null integer value, and a
// value that comes back equal to it is stored as 0.
int32_t null_preset();
int32_t stored_integer(int32_t delivered);

// An out variant the control writes a date into: a date text as it stands,
// or an automation date written as year-month-day ("%d-%d-%d"; 0 is no
// date, the empty text); any other kind of value is no date.
std::string date_text(const VARIANT& value);
std::string date_text_of(double automation_date);

// A reader's loop: calls `row` (which answers the reader's status and
// stores what it delivered) until the status is not 1; answers the final
// status.
template <typename Row>
int read_rows(Row&& row) {
  int status = 0;
  do {
    status = row();
  } while (status == kRow);
  return status;
}

// Builds a caller's linked list in delivery order. Each record is linked in
// as soon as it is made, so a reader that fails later leaves the caller the
// rows read so far.
template <typename Rec>
class ListAppender {
 public:
  using Make = void (*)(Rec**);
  ListAppender(Rec** head, Make make) : head_(head), make_(make) { *head_ = nullptr; }
  // A new, initialised record at the end of the list.
  Rec* append() {
    Rec* rec = nullptr;
    make_(&rec);
    if (rec == nullptr) throw std::bad_alloc();
    rec->next = nullptr;
    if (tail_ == nullptr) {
      *head_ = rec;
    } else {
      tail_->next = rec;
    }
    tail_ = rec;
    return rec;
  }

 private:
  Rec** head_;
  Make make_;
  Rec* tail_ = nullptr;
};

// Reads the list of one document: OpenQuery with `name`, then the reader
// `member` with the key, the key values `keys` (by reference, prefilled at
// each call) and the outputs a new `Row` adds (`row.add(args)`); each row
// delivered becomes a new record at the end of *list (`row.store(rec)`).
template <typename Row, typename Rec>
int read_document_list(CVorbinCADdb& control, const char* name, const std::vector<int32_t>& keys,
                       const contract::MemberDesc& member, void (*make)(Rec**), Rec** list) {
  ListAppender<Rec> out(list, make);
  Query query(control, name);
  if (query.status() != 0) return query.status();
  // One argument array serves every row: before each call the key values
  // are prefilled again and the row's outputs made anew in the same place.
  std::vector<int32_t> k = keys;
  std::optional<Row> row(std::in_place);
  MethodArgs args(member);
  query.add_key(args);
  for (int32_t& v : k) args.out_i4(&v);
  row->add(args);
  const int status = read_rows([&] {
    std::copy(keys.begin(), keys.end(), k.begin());
    row.emplace();
    const int s = query.call(args);
    if (delivered(s)) row->store(*out.append());
    return s;
  });
  return reader_result(status);
}

// Runs `body(control)` on the loaded control, with every failure kept inside
// the status (see `guarded`); 9 without a control.
template <typename Body>
int with_control(Body&& body) noexcept {
  return guarded([&] {
    CVorbinCADdb* loaded = control();
    if (loaded == nullptr) return static_cast<int>(kNoControl);
    return body(*loaded);
  });
}

// The frame of a list export: 204 for a null list output, which is set to
// empty first; 9 without a control; otherwise what `read(control)` answers,
// with every failure kept inside the status.
template <typename Rec, typename Read>
int list_export(Rec** list, Read&& read) noexcept {
  if (list == nullptr) return kBadArgument;
  *list = nullptr;
  return with_control(read);
}

// Runs one write of a loop whose single failures are not reported: what it
// throws is dropped and the loop goes on.
template <typename Body>
void ignoring_failure(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

}  // namespace zurav::frame::documents
