// The record of the test class ISample (tests/support/sample_class.h) and
// the sequences the library reads and writes it by: every field kind.
#pragma once

#include <cstdint>

#include "frame/operation.h"
#include "support/sample_class.h"

namespace zurav::testing::sample {

struct Record {
  int32_t id;
  int32_t small_wide;  // Small, Int16 kind
  int16_t small;       // Small, Short kind
  unsigned char flag;
  double ratio;        // Ratio, with the length unit
  float ratio_single;  // Ratio, Float kind, with the single-precision unit
  char label[11];      // trimmed
  char note[9];        // untrimmed
  int32_t count;
  int32_t echo;        // absent from ReadRows: read by property
};

using frame::FieldKind;
using frame::Unit;

// Every read step: Id, Small twice, Flag, Ratio twice, Label, Note, Count,
// Echo; and the write of a row: Id, Small, Flag, Ratio, Label, Count, Note.
inline constexpr frame::FieldMap kReadSteps[] = {
    ZURAV_FIELD(Record, id, m::Id, FieldKind::Int32),
    ZURAV_FIELD(Record, small_wide, m::Small, FieldKind::Int16),
    ZURAV_FIELD(Record, small, m::Small, FieldKind::Short),
    ZURAV_FIELD(Record, flag, m::Flag, FieldKind::Bool),
    ZURAV_FIELD_UNIT(Record, ratio, m::Ratio, FieldKind::Double, Unit::Length),
    ZURAV_FIELD_UNIT(Record, ratio_single, m::Ratio, FieldKind::Float, Unit::LengthSingle),
    ZURAV_FIELD(Record, label, m::Label, FieldKind::Text),
    ZURAV_FIELD(Record, note, m::Note, FieldKind::TextUntrimmed),
    ZURAV_FIELD(Record, count, m::Count, FieldKind::Int32),
    ZURAV_FIELD(Record, echo, m::Echo, FieldKind::Int32),
};
inline constexpr frame::FieldMap kWriteSteps[] = {
    ZURAV_FIELD(Record, id, m::Id, FieldKind::Int32),
    ZURAV_FIELD(Record, small, m::Small, FieldKind::Short),
    ZURAV_FIELD(Record, flag, m::Flag, FieldKind::Bool),
    ZURAV_FIELD(Record, ratio, m::Ratio, FieldKind::Double),
    ZURAV_FIELD(Record, label, m::Label, FieldKind::TextUntrimmed),
    ZURAV_FIELD(Record, count, m::Count, FieldKind::Int32),
    ZURAV_FIELD(Record, note, m::Note, FieldKind::TextUntrimmed),
};

inline const frame::Sequence kRead = frame::sequence(kReadSteps);
inline const frame::Sequence kWrite = frame::sequence(kWriteSteps);


}  // namespace zurav::testing::sample
