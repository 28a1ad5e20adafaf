// The prepared statements of one connection, by SQL text: what both stores'
// connections keep behind prepare(). A statement is leased to one user at a
// time; a nested use of the same SQL is served by a second copy. Statements
// dropped from the cache while leased are freed when their lease ends.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store.h"

namespace zurav::store {

// `StatementType` is the store's own statement class, so that the reset of
// a statement given back is a direct call.
template <typename StatementType>
class StatementCache {
 public:
  StatementCache() = default;
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // A lease of `owner` on a cached statement for `sql` that no lease holds;
  // an empty lease when there is none.
  StatementLease lease(Connection* owner, std::string_view sql) {
    const auto found = by_sql_.find(sql);
    if (found == by_sql_.end()) return StatementLease();
    for (std::size_t index : found->second) {
      Slot& slot = *slots_[index];
      if (!slot.leased) {
        slot.leased = true;
        return StatementLease(owner, slot.statement.get(), index);
      }
    }
    return StatementLease();
  }

  // Caches `statement`, prepared from `sql`, and leases it to `owner`.
  StatementLease add(Connection* owner, std::string_view sql,
                     std::unique_ptr<StatementType> statement) {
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

  // Takes back the statement of a lease that ends (Connection::give_back):
  // reset for its next use, or freed when it was dropped while leased.
  void give_back(std::size_t index) {
    if (index >= slots_.size() || !slots_[index]) return;
    Slot& slot = *slots_[index];
    slot.leased = false;
    if (!slot.retired) {
      slot.statement->reset();
      return;
    }
    slots_[index].reset();
    bool any = false;
    for (const auto& remaining : slots_) any = any || remaining != nullptr;
    if (!any) slots_.clear();
  }

  // Drops every statement; a leased one is freed when its lease ends.
  void clear() {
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

  // Frees every statement at once, leased or not: before the connection
  // that prepared them closes.
  void free_all() {
    by_sql_.clear();
    slots_.clear();
  }

 private:
  struct Slot {
    std::string sql;  // the cache key; the index's keys view into it
    std::unique_ptr<StatementType> statement;
    bool leased = false;
    bool retired = false;  // dropped from the cache while leased: freed on return
  };

  // Slots live on the heap so that the views in by_sql_ stay valid while
  // slots_ grows; a freed slot stays null until no slot is left.
  std::vector<std::unique_ptr<Slot>> slots_;
  std::unordered_map<std::string_view, std::vector<std::size_t>> by_sql_;
};

}  // namespace zurav::store
