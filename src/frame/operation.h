// The frame every entity operation is built on: the per-operation login, the
// object of the database control created by class id, the status rules that
// turn a control status into CDBCException, and the generic record writer and
// reader that move a record between its fields and an object's properties by
// a table of (dispatch id, field) entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "automation/driver.h"
#include "zurav/error.h"

namespace zurav::frame {

// Action codes of Execute.
constexpr int16_t ACTION_INSERT = 1;
constexpr int16_t ACTION_UPDATE = 2;
constexpr int16_t ACTION_DELETE = 3;
constexpr int16_t ACTION_SELECT = 4;
constexpr int16_t ACTION_MOVE = 6;
constexpr int16_t ACTION_SAVEXML = 12;
constexpr int16_t ACTION_READXML = 13;

// Statuses of the control the library relies on.
constexpr int16_t STATUS_OK = 0;
constexpr int16_t STATUS_FAILED = 4;
constexpr int16_t STATUS_STORE_FAILED = 5;
constexpr int16_t STATUS_NO_ROW = 11;
constexpr int16_t STATUS_END_OF_LIST = 12;

// The library's own codes.
constexpr int32_t CODE_CREATE_FAILED = 201;
constexpr int32_t CODE_LOGIN_REFUSED = 202;
constexpr int32_t CODE_AUX_FAILED = 203;
// A caller passed a null record pointer, an unknown role or another argument
// the operation cannot take.
constexpr int32_t CODE_BAD_ARGUMENT = 204;

// Builds the record by the bounded-copy rule and throws it.
[[noreturn]] void throw_error(const char* entity, int32_t status, const char* context,
                              const char* message);
void fill_error(CDBCException* record, const char* entity, int32_t status, const char* context,
                const char* message);

// Class ids of the control's classes the frame itself uses.
extern const char* const kLoginClassId;
extern const char* const kConnectionClassId;
extern const char* const kMainControlClassId;

// The per-operation login: an ILogin verified with the library credentials.
// Throws ("Login", 201, "dbLogin->CreateDispatch", "") when it cannot be
// created and ("Login", 202, "dbLogin->VerifyLogin", ...) when refused.
automation::Ref make_login();

// The members of one object class that the frame drives.
struct ClassInfo {
  const char* clsid;
  const char* entity;          // entity label of thrown records, e.g. "Company"
  const char* create_context;  // e.g. "dbCompany->CreateDispatch"
  DISPID execute;
  DISPID error_text;
  DISPID reset;
  DISPID next;
  DISPID login;
};

// One entity operation: its login (the caller's handle, never released, or a
// per-operation login it owns) and its object. The destructor releases the
// object, then the own login, on every path.
class Operation {
 public:
  // Obtains the login (per-operation when `given_login` is null), then
  // creates the object; throws 201/202 as described above.
  explicit Operation(const ClassInfo& info, IDispatch* given_login = nullptr);
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;
  ~Operation();

  automation::Driver& object() { return driver_; }
  IDispatch* login() const { return login_.get(); }
  const ClassInfo& info() const { return info_; }

  void reset();                 // Reset (its result is ignored)
  void put_login();             // Login = the operation's login
  int16_t execute(int16_t action);
  int16_t next();
  std::string error_text();

  // The status rules. execute_checked: 4 and 5 (and 11 when `no_row_fails`)
  // throw with the object's error text; the status is returned otherwise.
  int16_t execute_checked(int16_t action, const char* context, bool no_row_fails = false);
  // next_checked: false at the end of the list (12); 4 throws status 4 with
  // `context`; any other status means a row was read (true).
  bool next_checked(const char* context);
  // A nonzero plain result throws as is, with the error text.
  void check_result(int32_t result, const char* context);

  // Reads the error text, releases the object and the own login, throws.
  [[noreturn]] void fail(int32_t status, const char* context);
  // As fail, with an error text read beforehand.
  [[noreturn]] void fail_with(int32_t status, const char* context, const std::string& text);

  // Releases the object, then the own login (idempotent).
  void release();

 private:
  const ClassInfo& info_;
  automation::Ref login_;
  bool own_login_ = false;
  automation::Ref object_;
  automation::Driver driver_;
};

// Unit conversions of the metric flag.
enum class Unit : uint8_t { None, Length, WeightPerArea, CostPerArea };
constexpr double kInchToMm = 25.4;
constexpr double kWeightPerAreaFactor = 4882.4277;
constexpr double kCostPerAreaFactor = 10.76391;

// Kinds of record fields a sequence moves.
enum class FieldKind : uint8_t {
  Int32,        // int32 field, int32 property
  Int16,        // int32 field, 16-bit property: written as its low 16 bits, read sign-extended
  Short,        // int16 field, 16-bit property
  Text,         // char[capacity]: written as is, read trimmed by the record rule
  TextUntrimmed,// char[capacity]: read by the bounded copy without trimming
  Double,       // double field, with the unit of the entry
  Bool,         // unsigned char / bool field, boolean property
  Constant,     // writes `constant` (no field), e.g. Id = 0 on insert
};

// One step of a write or read sequence.
struct FieldMap {
  DISPID dispid;
  FieldKind kind;
  std::size_t offset;    // offset of the field in the record
  std::size_t capacity;  // bytes of a text field
  Unit unit;
  int32_t constant;
};

#define ZURAV_FIELD(Record, member, dispid, kind) \
  ::zurav::frame::FieldMap{dispid, kind, offsetof(Record, member), sizeof(Record::member), \
                           ::zurav::frame::Unit::None, 0}
#define ZURAV_FIELD_UNIT(Record, member, dispid, unit)                                           \
  ::zurav::frame::FieldMap{dispid, ::zurav::frame::FieldKind::Double, offsetof(Record, member), \
                           sizeof(Record::member), unit, 0}
#define ZURAV_CONSTANT(dispid, value)                                                        \
  ::zurav::frame::FieldMap{dispid, ::zurav::frame::FieldKind::Constant, 0, 0, \
                           ::zurav::frame::Unit::None, value}

// A sequence: a table of steps walked in order.
struct Sequence {
  const FieldMap* steps;
  std::size_t count;
};
template <std::size_t N>
constexpr Sequence sequence(const FieldMap (&steps)[N]) {
  return Sequence{steps, N};
}

// Checks every text field of the sequence by text::check_field and throws
// (entity, CODE_BAD_ARGUMENT, "write_record", "text field of member N <why>")
// for the first one that has no terminator within its capacity or does not
// decode in the code page.
void check_record_texts(const char* entity, const void* record, const Sequence& seq);

// Puts the record's fields on the object in the sequence's order, after
// check_record_texts has passed the whole sequence, so that a refused text
// leaves the object untouched. With metric false, Double fields with a unit
// are converted from the record's imperial units to the stored metric ones.
// `entity` labels the record thrown for a refused text.
void write_record(automation::Driver& object, const char* entity, const void* record,
                  const Sequence& seq, bool metric = true);
// The same on the operation's object, with its entity label.
inline void write_record(Operation& op, const void* record, const Sequence& seq,
                         bool metric = true) {
  write_record(op.object(), op.info().entity, record, seq, metric);
}
// Reads the object's properties into the record's fields in order.
void read_record(automation::Driver& object, void* record, const Sequence& seq,
                 bool metric = true);

}  // namespace zurav::frame
