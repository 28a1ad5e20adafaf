// The main control's query book and the delivery of one row per call.
#include "documents/row_protocol.h"

#include <memory>
#include <stdexcept>

#include "text/date_text.h"
#include "site/status.h"

namespace zurav::control::row_protocol {

// Only the member of Value that the kind uses is filled; the others keep their defaults, so a NULL
// text, date or blob arrives as an empty one.
Value column_value(const store::Statement& statement, int column, Out kind) {
  Value v;
  const bool null = statement.column_is_null(column);
  switch (kind) {
    case Out::I2:
    case Out::I4:
      v.number = null ? 0 : statement.column_int(column);
      break;
    case Out::NullableI4:
      // NULL must stay distinct from a stored 0 here, unlike for I4.
      v.number = null ? kNullValue : statement.column_int(column);
      break;
    case Out::R8:
      v.real = null ? 0 : statement.column_double(column);
      break;
    case Out::Date:
      if (!null) {
        // A date fills both the number and the text, because write passes both to out_date.
        v.real = statement.column_double(column);
        v.text = text_from_automation_date(v.real);
      }
      break;
    case Out::Text:
      if (!null) v.text = statement.column_text(column);
      break;
    case Out::Bytes:
      if (!null) v.bytes = statement.column_blob(column);
      break;
  }
  return v;
}

// The serial only grows, so a forgotten key is never issued again for another name. The returned
// reference points into the list node and holds until that query is dropped.
const std::string& QueryBook::open(const std::string& name) {
  if (queries_.size() >= kMostQueries) {
    // The query about to be dropped may own the current result set. Without this reset, a later
    // end_current would close a set that no longer exists.
    if (current_ == &queries_.back().result) current_ = nullptr;
    // The back is the least recently used query, because find moves each query it returns to the
    // front.
    queries_.pop_back();
  }
  // A key no caller mistakes for a document name or a style code.
  queries_.push_front(Query{"query#" + std::to_string(++serial_), name, ResultSet{}});
  return queries_.front().key;
}

// A lookup changes state: it decides which query EndQuery acts on and which one is forgotten next.
// A key that is not found changes neither.
QueryBook::Query* QueryBook::find(const std::string& key) {
  for (auto it = queries_.begin(); it != queries_.end(); ++it) {
    if (it->key != key) continue;
    // std::list keeps the element (and current_) in place while it moves to the front.
    queries_.splice(queries_.begin(), queries_, it);
    current_ = &queries_.front().result;
    return &queries_.front();
  }
  return nullptr;
}

ResultSet& QueryBook::list(DISPID reader) {
  // The first use creates a closed set. Map nodes do not move when others are added, so current_
  // stays valid.
  ResultSet& set = lists_[reader];
  current_ = &set;
  return set;
}

void QueryBook::end_current() {
  // The set is emptied in place and its query stays in the book, so a second EndQuery in a row
  // does no harm.
  if (current_ != nullptr) current_->close();
}

QueryBook& book_of(Object& main_control) {
  std::any& kept = main_control.kept();
  // The shared pointer keeps one book even if the std::any is copied; a copied book would have a
  // current_ pointing into the old one. The cast below throws if the object keeps something of
  // another type.
  if (!kept.has_value()) kept = std::make_shared<QueryBook>();
  return *std::any_cast<std::shared_ptr<QueryBook>&>(kept);
}

namespace {

HRESULT write(const Call& call, const Slot& slot, const Value& v) {
  // A key value passed by value is input only, so skipping it counts as success.
  if (slot.write_back && !by_reference(call, slot.arg)) return S_OK;
  if (omitted(call, slot.arg)) return S_OK;
  switch (slot.kind) {
    case Out::I2:
      return out_i2(call, slot.arg, static_cast<int16_t>(v.number));
    case Out::I4:
    case Out::NullableI4:
      return out_i4(call, slot.arg, static_cast<int32_t>(v.number));
    case Out::R8:
      return out_r8(call, slot.arg, v.real);
    case Out::Date:
      return out_date(call, slot.arg, v.real, v.text);
    case Out::Text:
      return out_text(call, slot.arg, v.text);
    case Out::Bytes:
      return out_bytes(call, slot.arg, v.bytes);
  }
  return DISP_E_TYPEMISMATCH;
}

}  // namespace

// The slots follow argument order, and deliver pairs slot i with value i, so a reader's columns
// must be selected in that same order.
std::vector<Slot> slots_of(const contract::MemberDesc& reader, uint32_t from) {
  using contract::ArgType;
  std::vector<Slot> slots;
  for (uint32_t i = from; i < reader.max_args; ++i) {
    const contract::ArgDesc& arg = reader.args[i];
    Out kind = Out::Text;
    switch (arg.type) {
      case ArgType::I2: kind = Out::I2; break;
      case ArgType::I4: kind = Out::I4; break;
      case ArgType::NullableI4: kind = Out::NullableI4; break;
      case ArgType::R8: kind = Out::R8; break;
      case ArgType::Date: kind = Out::Date; break;
      case ArgType::Text:
      case ArgType::CutText: kind = Out::Text; break;
      case ArgType::Bytes: kind = Out::Bytes; break;
      default:
        // Both throws report a member description that does not fit a reader, not bad input from a
        // caller.
        throw std::logic_error(std::string(reader.name) + " delivers an argument of no row kind");
    }
    if (arg.dir == contract::Dir::In) {
      throw std::logic_error(std::string(reader.name) + " takes a value a reader cannot deliver");
    }
    slots.push_back(Slot{i, kind, arg.dir == contract::Dir::Ref});
  }
  return slots;
}

uint64_t omitted_slots(const Call& call, const std::vector<Slot>& slots) {
  // Called at every row of a reader: the arguments are looked at directly.
  const uint32_t count = call.count();
  const VARIANT* args = call.params->rgvarg;
  // The mask has 64 bits, so a slot beyond the 64th is never reported as omitted.
  const std::size_t n = slots.size() < 64 ? slots.size() : 64;
  uint64_t mask = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const uint32_t a = slots[i].arg;
    // Automation marks an omitted optional argument with this error code. With slots from argument
    // 1 on, an omitted argument 3 is slot 2 and sets bit 2, the value 4.
    if (a < count && args[a].vt == VT_ERROR && args[a].scode == DISP_E_PARAMNOTFOUND) {
      mask |= uint64_t{1} << i;
    }
  }
  return mask;
}

int16_t deliver(Call& call, ResultSet& result, const std::vector<Slot>& slots, HRESULT* hr) {
  *hr = S_OK;
  // Closing an empty set makes the next call with the key select again.
  if (result.next >= result.rows.size()) {
    result.close();
    return row_status::kNone;
  }
  const Row& row = result.rows[result.next];
  for (std::size_t i = 0; i < slots.size() && i < row.size(); ++i) {
    *hr = write(call, slots[i], row[i]);
    // Returning before next advances means a repeated call gets the same row, though arguments
    // ahead of the failing one have already been written.
    if (FAILED(*hr)) return status::kFailure;
  }
  // With three rows, next becomes 1, 2 and then 3, which gives statuses 1, 1 and 2. The close
  // below frees the rows, so `row` must not be used after it.
  if (++result.next < result.rows.size()) return row_status::kMore;
  result.close();
  return row_status::kLast;
}

}  // namespace zurav::control::row_protocol
