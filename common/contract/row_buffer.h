// ReadRows: the member of every entity class that reads the values of one or
// more rows of the open result into a byte buffer the caller owns, in one
// call, instead of one property get (and one automation string) per value.
//
// The call: Invoke(kReadRowsId, DISPATCH_METHOD, one argument, result). The
// argument is a VT_BYREF | VT_UI1 variant whose pbVal points at a
// ReadRowsRequest; the result is the status as VT_I2.
//
// For each of up to max_rows rows, starting at the current row, the control
// writes the values of the members `ids` names, in that order. Then, when
// `advance` is set, it moves on exactly as Next does (the same login check,
// the same planned answers of the fault plan): an answer of 12 ends the call
// with status 12 and the rows written so far; 4 ends it with status 4 (the
// object's ErrorText says why); any other answer goes on with the row Next
// left current. With `advance` unset, the current row alone is written and
// nothing moves. Status 0: max_rows rows were written and more remain (or,
// without advance, the row was written), or the buffer was full (rows_written
// tells how many rows fit; the current row is the first one not written).
// When not even one row fits, rows_written is 0, bytes_needed is the size of
// that row, nothing moves and the status is 0: grow the buffer and call again.
// Not logged in, or no open result: status 4 with ErrorText, like Next.
//
// The control keeps a row's stored values in dispatch-id order: a request
// that names every stored member of the class in that order is answered with
// each row's bytes as they are, in one copy. A reader therefore asks for its
// members in dispatch-id order.
//
// Encoding of one value: a one-byte tag, then the value, copied byte for
// byte (memcpy in and out, no alignment):
//   kInt32  4 bytes, host order: I4, I2 (sign-extended) and Bool (0 or 1)
//           members; a null I4 is kNullValue
//   kDouble 8 bytes, host order: R8 members
//   kText   uint32 byte length, then that many UTF-8 bytes, no terminator
//   kAbsent nothing: the member is not a plain data property of the class
//           (a member with its own code, a method, an unknown id); the caller
//           reads it through its property, which fails as it would anyway.
#pragma once

#include <cstdint>

#include "contract/member.h"

namespace zurav::contract::rows {

enum Tag : uint8_t {
  kInt32 = 1,
  kDouble = 2,
  kText = 3,
  kAbsent = 4,
};

// Bytes of a value after its tag (a text adds its length).
constexpr uint32_t kInt32Size = 4;
constexpr uint32_t kDoubleSize = 8;
constexpr uint32_t kTextLengthSize = 4;

struct ReadRowsRequest {
  // In.
  const DispId* ids;    // the members to read, in order
  uint32_t id_count;
  uint32_t max_rows;    // at least 1
  uint8_t advance;      // nonzero: move on after each row, as Next does
  uint8_t* buffer;      // the caller's, reused between calls
  uint32_t capacity;    // bytes of buffer
  // Out.
  uint32_t rows_written;
  uint32_t bytes_used;
  uint32_t bytes_needed;  // nonzero when not even one row fitted: that row's size
};

inline constexpr MemberDesc ReadRows = method(kReadRowsId, "ReadRows", Type::I2, 1, 1);

}  // namespace zurav::contract::rows
