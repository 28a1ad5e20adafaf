// Test support of the database control: a fault plan and a count of live
// objects. Compiled into the control and inert until a test plans a fault.
//
// Class ids are the brace-enclosed texts the classes are registered with,
// compared without regard to case. `times` counts how many matching calls
// the fault answers; a negative `times` answers every matching call until
// clear(). Planned faults are used up in the order they were planned.
#pragma once

#include <cstdint>
#include <string>

#include "zurav/automation.h"

namespace zurav::control::testing {

// Drops every planned fault, every removed member and a forced error code.
void clear();

// The next `times` creations of the class give no object (the class factory
// returns null, which the registry reports as E_FAIL).
void fail_creation(const char* clsid, int times = 1);

// The next `times` Execute(action) calls on an object of the class answer
// `status` without touching the store, and the object's ErrorText answers
// `error_text`. action -1 matches any action.
void fail_execute(const char* clsid, int16_t action, int16_t status, const std::string& error_text,
                  int times = 1);

// The next `times` Next() calls on an object of the class answer `status`,
// ErrorText answers `error_text`.
void fail_next(const char* clsid, int16_t status, const std::string& error_text, int times = 1);

// The next `times` calls of the method `dispid` (a member with a plain
// result: VerifyLogin, OpenConnection, BeginTransaction, Commit/Rollback,
// Replace, HasDependents, main-control members) answer `result` without doing
// their work. Out arguments are set to 0 / empty. The object's ErrorText
// answers `error_text`; for the main control GetError answers `error_text`
// with code -1 (or the code forced by set_last_error_code).
void fail_method(const char* clsid, DISPID dispid, int32_t result, const std::string& error_text,
                 int times = 1);

// The next `times` statements that HasDependents or Replace (or a move of
// the board hierarchy, a write, delete, copy or move of a design's rows, a
// claim of a blob, a delete of a layout or its placements, a delete of the
// main control's DeleteDesign) run on the store table `table` (e.g.
// "zv_person") fail as the store's read/write failure
// with the message `error_text`: before the statement runs, or with
// `after_run` once it has run, as a failure of the store in the step after
// it (what the statement changed must then be rolled back).
void fail_statement(const char* table, const std::string& error_text, bool after_run = false,
                    int times = 1);

// The member raises the automation layer's failure (Invoke returns
// DISP_E_MEMBERNOTFOUND) until clear().
void remove_member(const char* clsid, DISPID dispid);

// The code GetError of the main control answers until clear(), whatever the
// last error was (e.g. -7: the connection to the store was lost).
void set_last_error_code(int32_t code);

// Objects of the control alive now: every class, including the main control,
// logins, connections, entity objects and company objects handed out by
// IPerson.Company.
long live_objects();

// Registers every class of the control in the automation class registry.
void register_classes();

// Closes the default store connection, forgets the site's settings and every
// remembered login, so that the next use reads the settings afresh.
void reset_site();

// Creates the site of the settings by the explicit creation `zurav init`
// uses (an open never creates one) and closes its connection. Throws the
// control's error (a std::exception) when the site cannot be made.
void create_site();

}  // namespace zurav::control::testing
