/*
 * Keeps prepared statements in numbered slots, found by SQL text. add() files a statement as
 * already leased, and give_back() resets it for reuse. clear() frees idle statements and marks
 * leased ones retired, which give_back() then frees; free_all() does not wait for leases.
 */
#include "statement_cache.h"

#include <utility>

namespace zurav::store {

StatementLease StatementCache::add(Connection* owner, std::string_view sql,
                                   std::unique_ptr<Statement> statement) {
  auto slot = std::make_unique<Slot>();
  slot->sql.assign(sql.data(), sql.size());
  slot->statement = std::move(statement);
  slot->leased = true;
  const std::size_t index = slots_.size();
  Statement* leased = slot->statement.get();
  const std::string_view key = slot->sql;
  slots_.push_back(std::move(slot));
  by_sql_[key].push_back(index);
  return StatementLease(owner, leased, index);
}

void StatementCache::give_back(std::size_t index) {
  if (index >= slots_.size() || !slots_[index]) return;
  Slot& slot = *slots_[index];
  slot.leased = false;
  if (!slot.retired) {
    slot.statement->reset();
    return;
  }
  // The slot is nulled, not erased, because other leases hold indexes into slots_ that must not
  // shift.
  slots_[index].reset();
  bool any = false;
  for (const auto& remaining : slots_) any = any || remaining != nullptr;
  if (!any) slots_.clear();
}

void StatementCache::clear() {
  by_sql_.clear();
  bool any_leased = false;
  for (auto& slot : slots_) {
    if (!slot) continue;
    if (slot->leased) {
      slot->retired = true;
      any_leased = true;
    } else {
      slot.reset();
    }
  }
  if (!any_leased) slots_.clear();
}

void StatementCache::free_all() {
  by_sql_.clear();
  slots_.clear();
}

}  // namespace zurav::store
