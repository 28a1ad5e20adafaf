// The frame every entity operation is built on: the per-operation login, the
// object of the database control created by class id, the status rules that
// turn a control status into CDBCException, and the generic record writer and
// reader that move a record between its fields and an object's properties by
// a table of (dispatch id, field) entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "automation/driver.h"
#include "contract/member.h"
#include "contract/status.h"
#include "contract/classes.h"
#include "zurav/error.h"

namespace zurav::frame {

// Action codes, statuses and the library's own codes: one definition for
// both sides of the contract (contract/status.h), named here as the frame
// has always named them.
constexpr int16_t ACTION_INSERT = contract::action::kInsert;
constexpr int16_t ACTION_UPDATE = contract::action::kUpdate;
constexpr int16_t ACTION_DELETE = contract::action::kDelete;
constexpr int16_t ACTION_SELECT = contract::action::kSelect;
constexpr int16_t ACTION_MOVE = contract::action::kMove;
constexpr int16_t ACTION_SAVEXML = contract::action::kSaveXml;
constexpr int16_t ACTION_READXML = contract::action::kReadXml;

constexpr int16_t STATUS_OK = contract::status::kOk;
constexpr int16_t STATUS_FAILED = contract::status::kFailure;
constexpr int16_t STATUS_STORE_FAILED = contract::status::kStoreFailure;
constexpr int16_t STATUS_NO_CONTROL = contract::status::kNoControl;
constexpr int16_t STATUS_NO_ROW = contract::status::kNoRow;
constexpr int16_t STATUS_END_OF_LIST = contract::status::kEndOfList;

constexpr int32_t CODE_CREATE_FAILED = contract::code::kCreateFailed;
constexpr int32_t CODE_LOGIN_REFUSED = contract::code::kLoginRefused;
constexpr int32_t CODE_AUX_FAILED = contract::code::kAuxFailed;
// A caller passed a null record pointer, an unknown role, a text that cannot
// be taken or another argument the operation cannot take.
constexpr int32_t CODE_BAD_ARGUMENT = contract::code::kBadArgument;

// Builds the record by the bounded-copy rule and throws it.
[[noreturn]] void throw_error(const char* entity, int32_t status, const char* context,
                              const char* message);
void fill_error(CDBCException* record, const char* entity, int32_t status, const char* context,
                const char* message);

// The per-operation login: an ILogin verified with the library credentials.
// Throws ("Login", 201, "dbLogin->CreateDispatch", "") when it cannot be
// created and ("Login", 202, "dbLogin->VerifyLogin", ...) when refused.
automation::Ref make_login();

// A class of the control as the frame drives it: its description, the
// context of a failed creation ("dbCompany->CreateDispatch") and the entity
// label of thrown records (the description's unless an operation of another
// role uses the class, as customers use ICompany).
struct ClassInfo {
  const contract::ClassDesc& desc;
  const char* create_context;
  const char* entity_label = nullptr;
  // Run on every new object of the class right after its creation (the
  // board object, for one, has a property put to a fixed value there).
  void (*prepare)(automation::Driver& object) = nullptr;

  const char* clsid() const { return desc.clsid; }
  const char* entity() const { return entity_label != nullptr ? entity_label : desc.entity; }
};

// One entity operation: its login (the caller's handle, never released, or a
// per-operation login it owns) and its object. The destructor releases the
// object, then the own login, on every path.
class Operation {
 public:
  // Obtains the login (per-operation when `given_login` is null), then
  // creates the object; throws 201/202 as described above.
  explicit Operation(const ClassInfo& info, IDispatch* given_login = nullptr);
  // With the caller's login exactly as given, a null one too: no login is
  // obtained (for the operations that pass on whatever the caller holds).
  struct AsGiven {};
  Operation(const ClassInfo& info, IDispatch* given_login, AsGiven);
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
  void create_object();

  const ClassInfo& info_;
  automation::Ref login_;
  bool own_login_ = false;
  automation::Ref object_;
  automation::Driver driver_;
};

// Unit conversions of the metric flag. The factors exist in double and in
// single precision: board records convert with the single-precision values
// (25.4f is 25.399999618530273 as a double), other records with the double
// ones.
enum class Unit : uint8_t {
  None,
  Length,
  WeightPerArea,
  CostPerArea,
  LengthSingle,
  WeightPerAreaSingle,
  CostPerAreaSingle,
};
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
  Double,       // double field, double property, with the unit of the entry
  Float,        // float field, double property (widened on write, narrowed on read), with the unit
  Bool,         // unsigned char / bool / int32 field, boolean property
  Constant,     // writes `constant` (no field), e.g. Id = 0 on insert
};

// One step of a write or read sequence.
struct FieldMap {
  DISPID dispid;
  FieldKind kind;
  std::size_t offset;    // offset of the field in the record
  std::size_t capacity;  // bytes of the field
  Unit unit;
  int32_t constant;
  const char* name;      // the member's name, for messages
};

namespace field_check {

// Whether a record field of type F can hold what kind K moves.
template <FieldKind K, class F>
constexpr bool fits() {
  switch (K) {
    case FieldKind::Int32:
    case FieldKind::Int16: return std::is_same_v<F, int32_t>;
    case FieldKind::Short: return std::is_same_v<F, int16_t>;
    case FieldKind::Text:
    case FieldKind::TextUntrimmed:
      return std::is_array_v<F> && std::rank_v<F> == 1 &&
             std::is_same_v<std::remove_extent_t<F>, char>;
    case FieldKind::Double: return std::is_same_v<F, double>;
    case FieldKind::Float: return std::is_same_v<F, float>;
    case FieldKind::Bool:
      return std::is_same_v<F, unsigned char> || std::is_same_v<F, bool> ||
             std::is_same_v<F, int32_t>;
    case FieldKind::Constant: return false;
  }
  return false;
}

// Whether kind K reads and writes a member of this value type.
constexpr bool moves(FieldKind kind, contract::Type type) {
  switch (kind) {
    case FieldKind::Int32:
    case FieldKind::Constant: return type == contract::Type::I4;
    case FieldKind::Int16:
    case FieldKind::Short: return type == contract::Type::I2;
    case FieldKind::Text:
    case FieldKind::TextUntrimmed: return type == contract::Type::Text;
    case FieldKind::Double:
    case FieldKind::Float: return type == contract::Type::R8 || type == contract::Type::Date;
    case FieldKind::Bool: return type == contract::Type::Bool;
  }
  return false;
}

constexpr bool is_text(FieldKind kind) {
  return kind == FieldKind::Text || kind == FieldKind::TextUntrimmed;
}

// Reached only in a table that pairs a member with the wrong kind or field;
// in a constant expression it stops the build.
inline void wrong_field(const char*) {}

}  // namespace field_check

// One step for `member` of the record, checked when the table is built (a
// constexpr table does not compile with a wrong step): the field's type must
// fit the kind, the kind the member's type, a text field the member's
// capacity, and a unit needs a converted kind.
template <FieldKind K, class F>
constexpr FieldMap field(const contract::MemberDesc& member, std::size_t offset,
                         Unit unit = Unit::None) {
  static_assert(field_check::fits<K, F>(), "the record field's type does not fit the field kind");
  if (!field_check::moves(K, member.type)) {
    field_check::wrong_field("the field kind does not move the member's type");
  }
  if (field_check::is_text(K) && member.capacity != 0 &&
      static_cast<std::size_t>(member.capacity) != sizeof(F)) {
    field_check::wrong_field("the text field's size is not the member's capacity");
  }
  if (unit != Unit::None && K != FieldKind::Double && K != FieldKind::Float) {
    field_check::wrong_field("only a Double or Float field converts units");
  }
  return FieldMap{member.id, K, offset, sizeof(F), unit, 0, member.name};
}

constexpr FieldMap constant(const contract::MemberDesc& member, int32_t value) {
  if (!field_check::moves(FieldKind::Constant, member.type)) {
    field_check::wrong_field("a constant is written to an int32 member only");
  }
  return FieldMap{member.id, FieldKind::Constant, 0, 0, Unit::None, value, member.name};
}

#define ZURAV_FIELD(Record, field_name, member, kind)                                       \
  ::zurav::frame::field<kind, decltype(Record::field_name)>(member, offsetof(Record, field_name))
#define ZURAV_FIELD_UNIT(Record, field_name, member, kind, unit)                             \
  ::zurav::frame::field<kind, decltype(Record::field_name)>(member, offsetof(Record, field_name), \
                                                             unit)
#define ZURAV_CONSTANT(member, value) ::zurav::frame::constant(member, value)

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
// (entity, CODE_BAD_ARGUMENT, "write_record", "the text of <member> <why>")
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
  write_record(op.object(), op.info().entity(), record, seq, metric);
}
// Reads the object's current row into the record's fields: in one ReadRows
// call where the class serves it and a select's row is current
// (frame/row_reader.h), else property by property. Values land in the fields
// by the same rules either way.
void read_record(automation::Driver& object, void* record, const Sequence& seq,
                 bool metric = true);
// Reads the object's properties into the record's fields in order, one get
// a step (what read_record does when ReadRows is not served).
void read_properties(automation::Driver& object, void* record, const Sequence& seq,
                     bool metric = true);
// One step of read_properties.
void read_step(automation::Driver& object, void* record, const FieldMap& f, bool metric);

}  // namespace zurav::frame
