// One guard for every action of several statements: the work runs inside a
// transaction of its own, or inside a savepoint when the connection already
// has a transaction open (a Connection object's transaction), so that a
// failure leaves the store as it was before the action.
#pragma once

#include "store.h"

namespace zurav::store {

template <class Work>
void atomically(Connection& connection, Work&& work) {
  const bool nested = connection.in_transaction();
  if (nested) {
    connection.exec("SAVEPOINT zv_action");
  } else {
    connection.begin();
  }
  try {
    work();
    if (nested) {
      connection.exec("RELEASE SAVEPOINT zv_action");
    } else {
      connection.commit();
    }
  } catch (...) {
    if (nested) {
      try {
        connection.exec("ROLLBACK TO SAVEPOINT zv_action");
        connection.exec("RELEASE SAVEPOINT zv_action");
      } catch (...) {
        // The outer transaction is broken too; its owner rolls it back.
      }
    } else {
      connection.rollback();
    }
    throw;
  }
}

}  // namespace zurav::store
