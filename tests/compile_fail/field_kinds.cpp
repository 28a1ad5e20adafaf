// A field table that pairs members with record fields. Built without
// ZURAV_BAD_CASE it is sound and must compile; each case number puts in one
// wrong step that the field check must reject at compile time.
#include <cstdint>

#include "contract/member.h"
#include "frame/operation.h"

namespace {

using zurav::frame::FieldKind;
using zurav::frame::FieldMap;

struct Record {
  float weight;
  char code[26];
  int32_t count;
  double length;
};

constexpr zurav::contract::MemberDesc Weight = zurav::contract::property(1, "Weight", zurav::contract::Type::R8);
constexpr zurav::contract::MemberDesc Code = zurav::contract::text(2, "Code", 26);
constexpr zurav::contract::MemberDesc Count = zurav::contract::property(3, "Count", zurav::contract::Type::I4);
constexpr zurav::contract::MemberDesc Length = zurav::contract::property(4, "Length", zurav::contract::Type::R8);
constexpr zurav::contract::MemberDesc ShortCode = zurav::contract::text(5, "ShortCode", 21);

constexpr FieldMap kSteps[] = {
#if !defined(ZURAV_BAD_CASE)
    ZURAV_FIELD(Record, weight, Weight, FieldKind::Float),
    ZURAV_FIELD(Record, code, Code, FieldKind::Text),
    ZURAV_FIELD(Record, count, Count, FieldKind::Int32),
    ZURAV_FIELD_UNIT(Record, length, Length, FieldKind::Double, zurav::frame::Unit::Length),
#elif ZURAV_BAD_CASE == 1
    // A float field tagged Double.
    ZURAV_FIELD(Record, weight, Weight, FieldKind::Double),
#elif ZURAV_BAD_CASE == 2
    // A char[26] field tagged Int32.
    ZURAV_FIELD(Record, code, Count, FieldKind::Int32),
#elif ZURAV_BAD_CASE == 3
    // An int field tagged Text.
    ZURAV_FIELD(Record, count, Code, FieldKind::Text),
#elif ZURAV_BAD_CASE == 4
    // A Text kind for a member that is not a text.
    ZURAV_FIELD(Record, code, Count, FieldKind::Text),
#elif ZURAV_BAD_CASE == 5
    // A text field whose size is not the member's capacity.
    ZURAV_FIELD(Record, code, ShortCode, FieldKind::Text),
#elif ZURAV_BAD_CASE == 6
    // A unit on a field that is not converted.
    ZURAV_FIELD_UNIT(Record, count, Count, FieldKind::Int32, zurav::frame::Unit::Length),
#endif
};

}  // namespace

int main() { return sizeof kSteps > 0 ? 0 : 1; }
