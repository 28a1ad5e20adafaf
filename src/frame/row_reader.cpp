// The library's side of ReadRows: the id list of a sequence, the thread's
// buffer, the call and its fallback, and the decoding of a row into a record.
#include "frame/row_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "contract/row_buffer.h"
#include "frame/record_fields.h"
#include "text/code_page_internal.h"
#include "text/text.h"

namespace zurav::frame {
namespace rows = contract::rows;
using automation::Args;
using automation::Driver;

namespace {

// Reads an object's row through one ReadRows call and turns the tagged values of the answer into
// record fields. read_current_row takes the sequence's plan, lets read_rows fill the thread's
// buffer and passes that to decode_row, which takes one value for each id in plan order; without a
// usable row it reads the properties instead. Plans and the unserved class ids are shared by the
// process, each behind its own mutex, while the buffer belongs to one thread. Decoded text points
// into that buffer, so a row has to be decoded before the thread calls read_rows again.
struct Plans {
  std::mutex lock;
  std::unordered_map<const FieldMap*, std::unique_ptr<RowPlan>> by_steps;
};
Plans& plans() {
  static Plans* instance = new Plans;  // lives until process end
  return *instance;
}

// Class ids whose objects answered DISP_E_MEMBERNOTFOUND for ReadRows.
struct Unserved {
  std::mutex lock;
  std::vector<std::string> clsids;
};
Unserved& unserved() {
  static Unserved* instance = new Unserved;
  return *instance;
}

bool is_unserved(const char* clsid) {
  if (clsid == nullptr) return false;
  Unserved& u = unserved();
  std::lock_guard<std::mutex> guard(u.lock);
  for (const std::string& c : u.clsids) {
    if (c == clsid) return true;
  }
  return false;
}

// is_unserved and this function take the lock separately, so two threads can both find out about
// one class; the search before the insert keeps its id in the list once.
void remember_unserved(const char* clsid) {
  if (clsid == nullptr) return;
  Unserved& u = unserved();
  std::lock_guard<std::mutex> guard(u.lock);
  if (std::find(u.clsids.begin(), u.clsids.end(), clsid) == u.clsids.end()) u.clsids.push_back(clsid);
}

std::vector<uint8_t>& thread_buffer() {
  // read_rows grows the buffer and never shrinks it, so one large row spares the thread's later
  // calls the repeat.
  thread_local std::vector<uint8_t> buffer(16 * 1024);
  return buffer;
}

[[noreturn]] void malformed(DISPID id) {
  throw CDispatchException(E_FAIL, id, "automation error on member " + std::to_string(id) +
                                           ": the ReadRows answer is malformed");
}

template <typename T>
T take(const uint8_t*& p, const uint8_t* end, DISPID id) {
  // The bytes left are counted before the copy, so an answer that is cut off throws instead of
  // being read past its end; this needs p <= end. The copy goes through memcpy because a one-byte
  // tag leaves the number after it unaligned.
  if (static_cast<std::size_t>(end - p) < sizeof(T)) malformed(id);
  T value;
  std::memcpy(&value, p, sizeof value);
  p += sizeof value;
  return value;
}

// One value as the variant a property get would have answered, for the
// conversions of the property reader when the tag is not the kind's own.
struct Decoded {
  uint8_t tag = 0;
  int32_t number = 0;
  double real = 0;
  std::string_view text;

  automation::Value variant() const {
    automation::Value v;
    switch (tag) {
      case rows::kInt32: v.get().vt = VT_I4; v.get().lVal = number; break;
      case rows::kDouble: v.get().vt = VT_R8; v.get().dblVal = real; break;
      case rows::kText: {
        const std::u16string wide = text::utf8_to_utf16(text);
        v.get().vt = VT_BSTR;
        // A null BSTR stands for the empty string, so an empty text needs no allocation.
        v.get().bstrVal = wide.empty() ? nullptr
                                       : SysAllocStringLen(wide.data(), static_cast<uint32_t>(wide.size()));
        break;
      }
      default: break;
    }
    return v;
  }
  int32_t as_i4(DISPID id) const {
    return tag == rows::kInt32 ? number : automation::value_as_i4(variant().get(), id);
  }
  double as_r8(DISPID id) const {
    return tag == rows::kDouble ? real : automation::value_as_r8(variant().get(), id);
  }
};

Decoded take_value(const uint8_t*& p, const uint8_t* end, DISPID id) {
  Decoded d;
  d.tag = take<uint8_t>(p, end, id);
  switch (d.tag) {
    case rows::kInt32: d.number = take<int32_t>(p, end, id); break;
    case rows::kDouble: d.real = take<double>(p, end, id); break;
    case rows::kText: {
      const uint32_t length = take<uint32_t>(p, end, id);
      if (static_cast<std::size_t>(end - p) < length) malformed(id);
      d.text = std::string_view(reinterpret_cast<const char*>(p), length);
      p += length;
      break;
    }
    case rows::kAbsent: break;
    default: malformed(id);
  }
  return d;
}

bool all_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

void decode_step(const Decoded& d, void* record, const FieldMap& f, bool metric) {
  switch (f.kind) {
    case FieldKind::Int32:
      store<int32_t>(record, f.offset, d.as_i4(f.dispid));
      break;
    case FieldKind::Int16:
      // The field is an int32, but the value keeps only its low 16 bits, sign included: 70000 is
      // stored as 4464 and 0x8000 as -32768.
      store<int32_t>(record, f.offset, static_cast<int32_t>(static_cast<int16_t>(d.as_i4(f.dispid))));
      break;
    case FieldKind::Short:
      store<int16_t>(record, f.offset, static_cast<int16_t>(d.as_i4(f.dispid)));
      break;
    case FieldKind::Text:
    case FieldKind::TextUntrimmed: {
      char* field = static_cast<char*>(record) + f.offset;
      const bool trimmed = f.kind == FieldKind::Text;
      if (d.tag == rows::kText) {
        copy_utf8_text(field, f.capacity, d.text, trimmed);
      } else {
        const std::string converted = automation::value_as_text(d.variant().get(), f.dispid);
        trimmed ? text::trimmed_copy(field, f.capacity, converted)
                : text::bounded_copy(field, f.capacity, converted);
      }
      break;
    }
    case FieldKind::Double: {
      double value = d.as_r8(f.dispid);
      // The value arrives in metric units and is converted only for a non-metric read: with a
      // length factor of 25.4, 50.8 becomes 2.
      if (!metric && f.unit != Unit::None) value /= unit_factor(f.unit);
      store<double>(record, f.offset, value);
      break;
    }
    case FieldKind::Float: {
      // Narrowed before the division, so that both operands are floats; dividing in double and
      // narrowing afterwards could round differently in the last bit.
      float value = static_cast<float>(d.as_r8(f.dispid));
      if (!metric && f.unit != Unit::None) value /= unit_factor_single(f.unit);
      store<float>(record, f.offset, value);
      break;
    }
    case FieldKind::Bool:
      store_flag(record, f, d.as_i4(f.dispid) != 0);
      break;
    case FieldKind::Constant:
      break;
  }
}

}  // namespace

void copy_utf8_text(char* field, std::size_t capacity, std::string_view utf8, bool trimmed) {
  // The stored text is UTF-8: in a UTF-8 code page, or when it is ASCII, it
  // is the field's text as it is; otherwise it is converted.
  if (trimmed) {
    text::trimmed_copy_utf8(field, capacity, utf8);
  } else if (text::code_page() == text::kUtf8 || all_ascii(utf8)) {
    text::bounded_copy(field, capacity, utf8);
  } else {
    text::bounded_copy(field, capacity, text::from_utf8(utf8));
  }
}

const RowPlan& row_plan(const Sequence& seq) {
  Plans& p = plans();
  std::lock_guard<std::mutex> guard(p.lock);
  // The key is the address of the steps array, so that array has to stay in place and must come
  // with the same count each time. The plan itself is on the heap and is not erased, so the
  // returned reference holds after the lock is released and when the map rehashes.
  std::unique_ptr<RowPlan>& plan = p.by_steps[seq.steps];
  if (plan == nullptr) {
    plan = std::make_unique<RowPlan>();
    for (std::size_t i = 0; i < seq.count; ++i) {
      if (seq.steps[i].kind == FieldKind::Constant) continue;
      plan->steps.push_back(static_cast<uint32_t>(i));
    }
    // Asked for in dispatch-id order, the order the control keeps a row in,
    // so that a read of every stored member is a copy of the row's bytes
    // (contract/row_buffer.h). Steps that write one field keep their order.
    std::vector<std::size_t> offsets;
    for (uint32_t step : plan->steps) offsets.push_back(seq.steps[step].offset);
    std::sort(offsets.begin(), offsets.end());
    // Equal offsets mean that two steps write one field; the sort is then skipped, so the later
    // step still has the last word. Two steps that read one member into different fields, say as
    // int32 and as int16, share an id but no offset: the sort goes ahead and, being stable, keeps
    // their order.
    if (std::adjacent_find(offsets.begin(), offsets.end()) == offsets.end()) {
      std::stable_sort(plan->steps.begin(), plan->steps.end(), [&](uint32_t a, uint32_t b) {
        return seq.steps[a].dispid < seq.steps[b].dispid;
      });
    }
    // Filled after the sort, so that ids[i] and steps[i] belong together; decode_row pairs them by
    // index.
    for (uint32_t step : plan->steps) plan->ids.push_back(seq.steps[step].dispid);
  }
  return *plan;
}

bool read_rows(Driver& object, const RowPlan& plan, uint32_t max_rows, bool advance,
               RowSet* out) {
  if (is_unserved(object.clsid())) return false;
  std::vector<uint8_t>& buffer = thread_buffer();
  while (true) {
    // Built anew on each pass, since growing the buffer can move it and changes the capacity.
    rows::ReadRowsRequest request{};
    request.ids = plan.ids.data();
    request.id_count = static_cast<uint32_t>(plan.ids.size());
    request.max_rows = max_rows;
    request.advance = advance ? 1 : 0;
    request.buffer = buffer.data();
    request.capacity = static_cast<uint32_t>(buffer.size());
    Args args;
    args.bytes(&request);
    int16_t status = 0;
    try {
      status = object.call_i2(contract::kReadRowsId, args);
    } catch (const CDispatchException& e) {
      // Only this code marks the class as unserved; any other failure goes to the caller, and
      // ReadRows is tried again next time.
      if (e.code() != DISP_E_MEMBERNOTFOUND) throw;
      remember_unserved(object.clsid());
      return false;
    }
    if (status == STATUS_OK && request.rows_written == 0 && request.bytes_needed > 0) {
      // At least doubles the buffer: from 16384 bytes, a need of 20000 gives 32768 and a need of
      // 40000 gives 40000.
      buffer.resize(std::max<std::size_t>(request.bytes_needed, buffer.size() * 2));
      continue;
    }
    // bytes_used becomes the end that decoding is checked against, so a count beyond the buffer
    // has to be refused here.
    if (request.bytes_used > buffer.size()) malformed(contract::kReadRowsId);
    out->status = status;
    out->rows = request.rows_written;
    out->data = buffer.data();
    out->used = request.bytes_used;
    return true;
  }
}

const uint8_t* decode_row(const uint8_t* p, const uint8_t* end, Driver* object, void* record,
                          const Sequence& seq, const RowPlan& plan, bool metric, bool* absent) {
  if (absent != nullptr) *absent = false;
  // The steps of absent members, read through their properties after the
  // row, in the sequence's order.
  uint32_t first_absent = UINT32_MAX;
  std::vector<uint32_t> absent_steps;
  for (std::size_t i = 0; i < plan.ids.size(); ++i) {
    const FieldMap& f = seq.steps[plan.steps[i]];
    const Decoded d = take_value(p, end, f.dispid);
    if (d.tag != rows::kAbsent) {
      decode_step(d, record, f, metric);
      continue;
    }
    // Keeps the smallest step index, which need not be the first absent value met, since the plan
    // may run in dispatch-id order; the exception below names that member. The loop goes on after
    // an absent value so that the remaining fields are filled and p ends at the next row.
    first_absent = std::min(first_absent, plan.steps[i]);
    if (object != nullptr) absent_steps.push_back(plan.steps[i]);
  }
  if (first_absent == UINT32_MAX) return p;
  if (absent != nullptr) *absent = true;
  if (object == nullptr) {
    const DISPID id = seq.steps[first_absent].dispid;
    throw CDispatchException(DISP_E_MEMBERNOTFOUND, id,
                             "automation error on member " + std::to_string(id) +
                                 ": the member is not plain data of the class");
  }
  std::sort(absent_steps.begin(), absent_steps.end());
  for (uint32_t step : absent_steps) read_step(*object, record, seq.steps[step], metric);
  return p;
}

RowRead read_current_row(Driver& object, void* record, const Sequence& seq, bool metric) {
  const RowPlan& plan = row_plan(seq);
  RowSet set;
  // An empty plan, a class without ReadRows, a status other than STATUS_OK and a row count other
  // than one all fall through to read_properties, which is given the whole sequence.
  if (!plan.ids.empty() && read_rows(object, plan, 1, false, &set) && set.status == STATUS_OK &&
      set.rows == 1) {
    bool absent = false;
    decode_row(set.data, set.data + set.used, &object, record, seq, plan, metric, &absent);
    return absent ? RowRead::BulkAbsent : RowRead::Bulk;
  }
  read_properties(object, record, seq, metric);
  return RowRead::Properties;
}

namespace testing {
void forget_unserved_classes() {
  Unserved& u = unserved();
  std::lock_guard<std::mutex> guard(u.lock);
  u.clsids.clear();
}
}  // namespace testing

}  // namespace zurav::frame
