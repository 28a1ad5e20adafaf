// The field moves the record writer and reader share: unit factors and
// unaligned loads and stores of record fields.
#pragma once

#include <cstring>

#include "frame/operation.h"

namespace zurav::frame {

inline double unit_factor(Unit unit) {
  switch (unit) {
    case Unit::Length: return kInchToMm;
    case Unit::WeightPerArea: return kWeightPerAreaFactor;
    case Unit::CostPerArea: return kCostPerAreaFactor;
    case Unit::LengthSingle: return static_cast<float>(kInchToMm);
    case Unit::WeightPerAreaSingle: return static_cast<float>(kWeightPerAreaFactor);
    case Unit::CostPerAreaSingle: return static_cast<float>(kCostPerAreaFactor);
    case Unit::None: break;
  }
  return 1.0;
}

// A float field converts in single precision, with the single-precision
// value of the factor.
inline float unit_factor_single(Unit unit) { return static_cast<float>(unit_factor(unit)); }

template <typename T>
T load(const void* record, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
  return value;
}

template <typename T>
void store(void* record, std::size_t offset, T value) {
  std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof value);
}

// A flag field is one byte (unsigned char, bool) or, in a few records, an int32.
inline bool load_flag(const void* record, const FieldMap& f) {
  if (f.capacity == sizeof(int32_t)) return load<int32_t>(record, f.offset) != 0;
  return load<unsigned char>(record, f.offset) != 0;
}

inline void store_flag(void* record, const FieldMap& f, bool on) {
  if (f.capacity == sizeof(int32_t)) {
    store<int32_t>(record, f.offset, on ? 1 : 0);
  } else {
    store<unsigned char>(record, f.offset, on ? 1 : 0);
  }
}

}  // namespace zurav::frame
