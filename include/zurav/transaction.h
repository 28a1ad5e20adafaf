// Login objects and transactions.
//
// A handle returned here carries one reference that the caller owns. The
// DBC_ functions that can fail throw CDBCException (entity "Connection");
// a failure of the automation layer itself passes as CDispatchException.
#pragma once

#include "zurav/api.h"
#include "zurav/automation.h"
#include "zurav/error.h"

// A login verified with the library credentials of the settings file, or null
// when it cannot be made or is refused. Never throws CDBCException.
ZURAV_API IDispatch* DBC_CreateLoginObject();
// A login verified with the two given credentials, in this order, or null when
// it cannot be created or is refused (a null credential is the absent string).
ZURAV_API IDispatch* DBC_CreateAndValidateLoginObject(const char* name, const char* key);
// Releases the caller's reference of a login; a null handle is ignored.
ZURAV_API void DBC_FreeLoginObject(IDispatch* login);

// Opens a connection of its own and begins a transaction on it; the handle
// goes into the Connection or Login of the operations that share it. Throws
// 201 ("dbConnection->CreateDispatch") when the object cannot be made, or the
// nonzero result of "connObject->OpenConnection()" or
// "connObject->BeginTransaction()" with the connection's error text.
ZURAV_API IDispatch* DBC_StartTransaction();
// Commits (or rolls back) and closes the transaction. The handle is consumed
// on every path, also when this throws ("connObject->CommitTransaction()" or
// "connObject->RollbackTransaction()" with the result and the error text).
// A null handle runs the same steps on a newly created connection.
ZURAV_API void DBC_CommitTransaction(IDispatch* transaction);
ZURAV_API void DBC_RollbackTransaction(IDispatch* transaction);

// The main control's own transaction: 0, 9 when no control is loaded, or the
// control's status.
ZURAV_API int DB_StartTransaction();
ZURAV_API int DB_CommitTransaction();
ZURAV_API int DB_RollbackTransaction();
