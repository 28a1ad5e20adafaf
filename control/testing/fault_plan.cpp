// The fault plan: a short list of planned answers, consulted by the generic
// Invoke of every class and by the class factories.
#include "testing/fault_plan.h"

#include <strings.h>

#include <mutex>
#include <vector>

#include "testing/testing.h"

namespace zurav::control::faults {

std::atomic<bool> g_armed{false};

namespace {

enum class What { Creation, Execute, Next, Method, Removed, Statement };

struct Planned {
  What what;
  std::string clsid;  // the class id, or the table (Statement)
  int32_t selector;  // action (Execute, -1 = any), dispatch id (Method, Removed), after run (Statement)
  Answer answer;
  int times;         // remaining uses; negative = unlimited
};

struct Plan {
  std::mutex lock;
  std::vector<Planned> items;
  bool code_forced = false;
  int32_t forced_code = 0;
};

Plan& plan() {
  static Plan* instance = new Plan;  // lives until process end
  return *instance;
}

void add(What what, const char* clsid, int32_t selector, int32_t value, const std::string& text,
         int times) {
  if (clsid == nullptr || times == 0) return;
  Plan& p = plan();
  std::lock_guard<std::mutex> guard(p.lock);
  p.items.push_back(Planned{what, clsid, selector, Answer{value, text}, times});
  g_armed.store(true, std::memory_order_relaxed);
}

// Finds the first planned item of `what` for the class matching `selector`
// and uses it up once.
bool take(What what, const char* clsid, int32_t selector, bool any_selector_matches,
          Answer* answer) {
  if (!armed() || clsid == nullptr) return false;
  Plan& p = plan();
  std::lock_guard<std::mutex> guard(p.lock);
  for (auto it = p.items.begin(); it != p.items.end(); ++it) {
    if (it->what != what || strcasecmp(it->clsid.c_str(), clsid) != 0) continue;
    if (it->selector != selector && !(any_selector_matches && it->selector == -1)) continue;
    if (answer != nullptr) *answer = it->answer;
    if (it->times > 0 && --it->times == 0) p.items.erase(it);
    return true;
  }
  return false;
}

}  // namespace

bool creation_fails(const char* clsid) { return take(What::Creation, clsid, 0, false, nullptr); }

bool execute(const char* clsid, int16_t action, Answer* answer) {
  return take(What::Execute, clsid, action, true, answer);
}

bool next(const char* clsid, Answer* answer) { return take(What::Next, clsid, 0, false, answer); }

bool method(const char* clsid, DISPID dispid, Answer* answer) {
  return take(What::Method, clsid, dispid, false, answer);
}

bool statement(const char* table, bool after_run, Answer* answer) {
  return take(What::Statement, table, after_run ? 1 : 0, false, answer);
}

bool member_removed(const char* clsid, DISPID dispid) {
  if (!armed() || clsid == nullptr) return false;
  Plan& p = plan();
  std::lock_guard<std::mutex> guard(p.lock);
  for (const Planned& item : p.items) {
    if (item.what == What::Removed && item.selector == dispid &&
        strcasecmp(item.clsid.c_str(), clsid) == 0) {
      return true;
    }
  }
  return false;
}

bool forced_error_code(int32_t* code) {
  if (!armed()) return false;
  Plan& p = plan();
  std::lock_guard<std::mutex> guard(p.lock);
  if (!p.code_forced) return false;
  *code = p.forced_code;
  return true;
}

}  // namespace zurav::control::faults

namespace zurav::control::testing {

using faults::What;

void clear() {
  faults::Plan& p = faults::plan();
  std::lock_guard<std::mutex> guard(p.lock);
  p.items.clear();
  p.code_forced = false;
  p.forced_code = 0;
  faults::g_armed.store(false, std::memory_order_relaxed);
}

void fail_creation(const char* clsid, int times) {
  faults::add(What::Creation, clsid, 0, 0, std::string(), times);
}

void fail_execute(const char* clsid, int16_t action, int16_t status, const std::string& error_text,
                  int times) {
  faults::add(What::Execute, clsid, action, status, error_text, times);
}

void fail_next(const char* clsid, int16_t status, const std::string& error_text, int times) {
  faults::add(What::Next, clsid, 0, status, error_text, times);
}

void fail_method(const char* clsid, DISPID dispid, int32_t result, const std::string& error_text,
                 int times) {
  faults::add(What::Method, clsid, dispid, result, error_text, times);
}

void fail_statement(const char* table, const std::string& error_text, bool after_run, int times) {
  faults::add(What::Statement, table, after_run ? 1 : 0, 0, error_text, times);
}

void remove_member(const char* clsid, DISPID dispid) {
  faults::add(What::Removed, clsid, dispid, 0, std::string(), -1);
}

void set_last_error_code(int32_t code) {
  faults::Plan& p = faults::plan();
  std::lock_guard<std::mutex> guard(p.lock);
  p.code_forced = true;
  p.forced_code = code;
  faults::g_armed.store(true, std::memory_order_relaxed);
}

}  // namespace zurav::control::testing
