// The fault plan behind control/testing.h, as the control's classes see it.
// Every query is a single relaxed atomic load while no fault is planned.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "zurav/automation.h"

namespace zurav::control::faults {

extern std::atomic<bool> g_armed;

// True while any fault, removed member or forced error code is planned.
inline bool armed() { return g_armed.load(std::memory_order_relaxed); }

// A planned answer: the status or result to give and the error text to show.
struct Answer {
  int32_t value = 0;
  std::string text;
};

// Each of these uses up one planned fault when it matches.
bool creation_fails(const char* clsid);
bool execute(const char* clsid, int16_t action, Answer* answer);
bool next(const char* clsid, Answer* answer);
bool method(const char* clsid, DISPID dispid, Answer* answer);
// A planned failure of a statement of HasDependents or Replace on `table`:
// before it runs (`after_run` false) or once it has run (true).
bool statement(const char* table, bool after_run, Answer* answer);

// These do not use anything up.
bool member_removed(const char* clsid, DISPID dispid);
bool forced_error_code(int32_t* code);

}  // namespace zurav::control::faults
