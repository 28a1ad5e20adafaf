// One entity operation: its login, its object, the status rules, and the
// generic record writer and reader.
#include "frame/operation.h"

#include <cstring>
#include <string>

#include "frame/record_fields.h"
#include "frame/row_reader.h"
#include "text/text.h"

namespace zurav::frame {

using automation::Args;
using automation::Driver;
using automation::Ref;
using automation::Value;

Operation::Operation(const ClassInfo& info, IDispatch* given_login) : info_(info) {
  if (given_login != nullptr) {
    // The caller's reference is borrowed, never released (see release()).
    login_ = Ref::adopt(given_login);
    own_login_ = false;
  } else {
    login_ = make_login();
    own_login_ = true;
  }
  create_object();
}

Operation::Operation(const ClassInfo& info, IDispatch* given_login, AsGiven) : info_(info) {
  // The ownership flag keeps its default of false, so release() detaches this login, and a null
  // one simply leaves the reference empty.
  login_ = Ref::adopt(given_login);  // borrowed, never released
  create_object();
}

// Both constructors end here, with the login already in place. A constructor that throws does not
// run the destructor of its class, only those of the members, and the login's own destructor would
// release a reference that may be the caller's. So each failing path calls release() itself before
// the exception leaves.
void Operation::create_object() {
  IDispatch* made = nullptr;
  if (FAILED(automation::create_object(info_.clsid(), &made)) || made == nullptr) {
    release();
    throw_error(info_.entity(), CODE_CREATE_FAILED, info_.create_context, "");
  }
  object_ = Ref::adopt(made);
  driver_ = Driver(made, info_.clsid());
  if (info_.prepare != nullptr) {
    try {
      // Runs while the object is new, before the operation can put any property or execute an
      // action on it.
      info_.prepare(driver_);
    } catch (...) {
      release();
      throw;
    }
  }
}

Operation::~Operation() { release(); }

void Operation::release() {
  // The driver is cleared first because it works on the object, and the object goes before the
  // login it may have been given. A borrowed login is detached, which drops the pointer without
  // giving up the caller's reference.
  driver_ = Driver();
  object_.reset();
  if (own_login_) {
    login_.reset();
  } else {
    login_.detach();
  }
  // Makes a second call harmless: fail_with releases before it throws, and the destructor then
  // comes here again with empty references.
  own_login_ = false;
}

void Operation::reset() {
  Args none;
  driver_.call(info_.desc.reset->id, none);
}

void Operation::put_login() { driver_.put_object(info_.desc.login->id, login_.get()); }

int16_t Operation::execute(int16_t action) {
  Args args;
  args.i2(action);
  return driver_.call_i2(info_.desc.execute->id, args);
}

int16_t Operation::next() { return driver_.call_i2(info_.desc.next->id); }

std::string Operation::error_text() {
  // ErrorText is read as a property; controls that serve it as a method take
  // the same call, as the combined flags allow either.
  Args none;
  Value result;
  const DISPID id = info_.desc.error_text->id;
  driver_.invoke(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, none, &result);
  return automation::value_as_text(result.get(), id);
}

int16_t Operation::execute_checked(int16_t action, const char* context, bool no_row_fails) {
  const int16_t status = execute(action);
  // A missing row is an ordinary answer by default, so callers that leave no_row_fails false have
  // to look for status 11 in the returned value.
  if (status == STATUS_FAILED || status == STATUS_STORE_FAILED ||
      (no_row_fails && status == STATUS_NO_ROW)) {
    fail(status, context);
  }
  return status;
}

bool Operation::next_checked(const char* context) {
  const int16_t status = next();
  if (status == STATUS_END_OF_LIST) return false;
  if (status == STATUS_FAILED) fail(STATUS_FAILED, context);
  return true;
}

void Operation::check_result(int32_t result, const char* context) {
  if (result != 0) fail(result, context);
}

void Operation::fail(int32_t status, const char* context) {
  // The text is read while the object is still alive.
  const std::string text = error_text();
  fail_with(status, context, text);
}

void Operation::fail_with(int32_t status, const char* context, const std::string& text) {
  // Releases before the throw, so that no handler runs with the object or an own login still held.
  // The text is a separate string and outlives the object it was read from.
  release();
  throw_error(info_.entity(), status, context, text.c_str());
}

// ---------------------------------------------------------------------------
// The generic record writer and reader.

void check_record_texts(const char* entity, const void* record, const Sequence& seq) {
  for (std::size_t i = 0; i < seq.count; ++i) {
    const FieldMap& f = seq.steps[i];
    if (f.kind != FieldKind::Text && f.kind != FieldKind::TextUntrimmed) continue;
    std::string why;
    // The field's capacity bounds the check, so a text without a terminator is refused here before
    // put_text below reads it as a terminated string.
    if (!text::check_field(static_cast<const char*>(record) + f.offset, f.capacity, &why)) {
      const std::string message = std::string("the text of ") + f.name + " " + why;
      throw_error(entity, CODE_BAD_ARGUMENT, "write_record", message.c_str());
    }
  }
}

void write_record(Driver& object, const char* entity, const void* record, const Sequence& seq,
                  bool metric) {
  check_record_texts(entity, record, seq);
  for (std::size_t i = 0; i < seq.count; ++i) {
    const FieldMap& f = seq.steps[i];
    switch (f.kind) {
      case FieldKind::Int32:
        object.put_i4(f.dispid, load<int32_t>(record, f.offset));
        break;
      case FieldKind::Int16:
        // Keeps the low 16 bits: 70000 (0x11170) is put as 4464 (0x1170), and 40000 as -25536,
        // which is also what read_step gives back.
        object.put_i2(f.dispid,
                      static_cast<int16_t>(static_cast<uint16_t>(load<int32_t>(record, f.offset))));
        break;
      case FieldKind::Short:
        object.put_i2(f.dispid, load<int16_t>(record, f.offset));
        break;
      case FieldKind::Text:
      case FieldKind::TextUntrimmed: {
        // Checked above: terminated within the field and decodable; an empty
        // text goes as the absent string.
        object.put_text(f.dispid, static_cast<const char*>(record) + f.offset);
        break;
      }
      case FieldKind::Double: {
        double value = load<double>(record, f.offset);
        // Only fields with a unit are converted, and only for an imperial record: with a length
        // factor of 25.4, a value of 10 is put as 254. read_step divides by the same factor, so a
        // record has to be read with the metric flag it was written with.
        if (!metric && f.unit != Unit::None) value *= unit_factor(f.unit);
        object.put_r8(f.dispid, value);
        break;
      }
      case FieldKind::Float: {
        float value = load<float>(record, f.offset);
        // The product is rounded to single precision before it is widened for the property, so the
        // stored double carries no more than a float's digits.
        if (!metric && f.unit != Unit::None) value *= unit_factor_single(f.unit);
        object.put_r8(f.dispid, value);
        break;
      }
      case FieldKind::Bool:
        // The whole step is passed, not just the offset, because a flag may lie in a one-byte
        // field or in an int32.
        object.put_bool(f.dispid, load_flag(record, f));
        break;
      case FieldKind::Constant:
        // The value comes from the step; constant() sets offset and capacity to 0, so the record
        // must not be read for this kind.
        object.put_i4(f.dispid, f.constant);
        break;
    }
  }
}

namespace {

// A text property into its field by the record rule. Short ASCII texts, the
// common case, are narrowed on the stack instead of through a string of the
// code page; both paths end in the same copy rule.
void read_text(Driver& object, char* field, const FieldMap& f) {
  automation::Value value = object.get_value(f.dispid);
  const VARIANT& v = value.get();
  const bool trimmed = f.kind == FieldKind::Text;
  if (v.vt == VT_BSTR) {
    const uint32_t length = SysStringLen(v.bstrVal);
    char narrow[256];
    // At most 255 characters take the short path. The buffer gets no terminator, which is why the
    // text below is a view with an explicit length.
    bool ascii = length < sizeof narrow;
    for (uint32_t i = 0; ascii && i < length; ++i) {
      // One character from 0x80 up ends the loop, and the partly filled buffer is dropped: the
      // whole text is then converted again by value_as_text below.
      if (v.bstrVal[i] >= 0x80) ascii = false;
      narrow[i] = static_cast<char>(v.bstrVal[i]);
    }
    if (ascii) {
      const std::string_view text(narrow, length);
      trimmed ? text::trimmed_copy(field, f.capacity, text)
              : text::bounded_copy(field, f.capacity, text);
      return;
    }
  }
  // Reached by long texts, texts with a character outside ASCII and values that are not strings.
  const std::string text = automation::value_as_text(v, f.dispid);
  trimmed ? text::trimmed_copy(field, f.capacity, text) : text::bounded_copy(field, f.capacity, text);
}

}  // namespace

void read_step(Driver& object, void* record, const FieldMap& f, bool metric) {
  switch (f.kind) {
    case FieldKind::Int32:
      store<int32_t>(record, f.offset, object.get_i4(f.dispid));
      break;
    case FieldKind::Int16:
      // The sign is kept on widening: a property of 0xFFFF lands in the field as -1, not 65535.
      store<int32_t>(record, f.offset, static_cast<int32_t>(object.get_i2(f.dispid)));
      break;
    case FieldKind::Short:
      store<int16_t>(record, f.offset, object.get_i2(f.dispid));
      break;
    case FieldKind::Text:
    case FieldKind::TextUntrimmed:
      read_text(object, static_cast<char*>(record) + f.offset, f);
      break;
    case FieldKind::Double: {
      double value = object.get_r8(f.dispid);
      if (!metric && f.unit != Unit::None) value /= unit_factor(f.unit);
      store<double>(record, f.offset, value);
      break;
    }
    case FieldKind::Float: {
      // Narrowed before the division, so the conversion back is done in single precision, as it is
      // on writing.
      float value = static_cast<float>(object.get_r8(f.dispid));
      if (!metric && f.unit != Unit::None) value /= unit_factor_single(f.unit);
      store<float>(record, f.offset, value);
      break;
    }
    case FieldKind::Bool:
      store_flag(record, f, object.get_bool(f.dispid));
      break;
    case FieldKind::Constant:
      break;  // written only
  }
}

void read_properties(Driver& object, void* record, const Sequence& seq, bool metric) {
  // The fields are filled one by one, so if a get throws, those of the earlier steps already hold
  // new values while the rest keep their old ones.
  for (std::size_t i = 0; i < seq.count; ++i) read_step(object, record, seq.steps[i], metric);
}

void read_record(Driver& object, void* record, const Sequence& seq, bool metric) {
  read_current_row(object, record, seq, metric);
}

}  // namespace zurav::frame
