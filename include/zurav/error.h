// The one exception record of the library. Entity operations throw it by
// value; the host catches it by type.
//
// A plain record: no base class, no virtual member, copied bitwise. Each text
// field is NUL-terminated and holds at most its capacity - 1 bytes, cut
// without splitting a character of the code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "zurav/api.h"

struct ZURAV_API CDBCException {
  char entity[30];     // label of the failing entity family, e.g. "Company"
  int32_t status;      // the control's status, or the library's own code (201, 202, 203, 204)
  char context[300];   // the call that failed, e.g. "companyObject->Execute(ACTION_SELECT)"
  char message[300];   // the failing object's error text, or empty

  // Does nothing. Exported with the record's type information, so that a
  // host catches the record thrown by the library by its type.
  ZURAV_API ~CDBCException();
};

static_assert(std::is_standard_layout<CDBCException>::value, "CDBCException is a plain record");
static_assert(!std::is_polymorphic<CDBCException>::value, "CDBCException has no virtual member");
// The destructor is user-declared, so only the assignment can be checked for
// triviality; the copy constructor is the implicit, member-wise one.
static_assert(std::is_trivially_copy_assignable<CDBCException>::value,
              "CDBCException is copied bitwise");
static_assert(offsetof(CDBCException, entity) == 0, "layout of CDBCException");
static_assert(offsetof(CDBCException, status) == 32, "layout of CDBCException");
static_assert(offsetof(CDBCException, context) == 36, "layout of CDBCException");
static_assert(offsetof(CDBCException, message) == 336, "layout of CDBCException");
static_assert(sizeof(CDBCException) == 636, "layout of CDBCException");
