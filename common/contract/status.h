// The values both sides of the automation contract rely on: Execute actions,
// statuses, the library's own codes, the results of VerifyLogin, the codes of
// the main control's last error and the null integer value.
#pragma once

#include <cstdint>

namespace zurav::contract {

// Actions of Execute.
namespace action {
constexpr int16_t kInsert = 1;
constexpr int16_t kUpdate = 2;
constexpr int16_t kDelete = 3;
constexpr int16_t kSelect = 4;
constexpr int16_t kMove = 6;
constexpr int16_t kSaveXml = 12;
constexpr int16_t kReadXml = 13;
}  // namespace action

// Statuses of Execute, Next, Replace and the main control's members.
namespace status {
constexpr int16_t kOk = 0;
constexpr int16_t kFailure = 4;       // bad input, not logged in, unsupported action
constexpr int16_t kStoreFailure = 5;  // busy/locked, I/O, constraint, connection lost
constexpr int16_t kNoControl = 9;     // returned by the library: no control is loaded
constexpr int16_t kNoRow = 11;        // select, update, delete of a missing key
constexpr int16_t kEndOfList = 12;    // Next past the last row
}  // namespace status

// Statuses of the main control's row readers (OpenQuery's row protocol).
namespace row_status {
constexpr int16_t kMore = 1;  // a row was delivered and more follow
constexpr int16_t kLast = 2;  // a row was delivered and it is the last
constexpr int16_t kNone = 3;  // no row
}  // namespace row_status

// The library's own codes in thrown records.
namespace code {
constexpr int32_t kCreateFailed = 201;  // an object of the control could not be created
constexpr int32_t kLoginRefused = 202;  // the per-operation login was refused
constexpr int32_t kAuxFailed = 203;     // an auxiliary object or safe array failed
constexpr int32_t kBadArgument = 204;   // a null record, an unknown role, a text that cannot be taken
}  // namespace code

// Results of ILogin.VerifyLogin (0 = accepted).
namespace login_result {
constexpr int32_t kAccepted = 0;
constexpr int32_t kRefused = 1;            // the credentials do not match the site's
constexpr int32_t kSettingsNotPrivate = 2; // the settings file is readable by group or others
constexpr int32_t kStoreUnavailable = 3;   // the site's store could not be opened
}  // namespace login_result

// Codes of the main control's last error (GetError).
namespace error_code {
constexpr int32_t kNone = 0;
constexpr int32_t kFailure = -1;         // a failure not listed below
constexpr int32_t kSettings = -2;        // settings file unreadable, malformed, not private, lacking a key
constexpr int32_t kCannotOpen = -3;      // the store cannot be opened
constexpr int32_t kNotADatabase = -4;    // the file is not a database, or its schema is too new
constexpr int32_t kBusy = -5;            // the store was locked by another seat
constexpr int32_t kConstraint = -6;      // the store refused a change (duplicate key, ...)
constexpr int32_t kConnectionLost = -7;  // the connection to the store was lost
constexpr int32_t kIo = -8;              // the store could not read or write
constexpr int32_t kLoginRefused = -9;    // VerifyLogin refused the credentials
constexpr int32_t kTimeout = -10;        // a statement took longer than its bound
}  // namespace error_code

// The value integer properties answer for "no value" (SQL NULL), and that a
// put turns into NULL in a nullable column: GetNullValue of the main control.
constexpr int32_t kNullValue = INT32_MIN;

}  // namespace zurav::contract
