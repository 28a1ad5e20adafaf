// The exception record: filled by the bounded-copy rule, thrown by value.
#include <cstring>

#include "frame/operation.h"
#include "text/text.h"
#include "zurav/error.h"

CDBCException::~CDBCException() {}

namespace zurav::frame {

void fill_error(CDBCException* record, const char* entity, int32_t status, const char* context,
                const char* message) {
  if (record == nullptr) return;
  // Every byte of the record is defined, so a bitwise copy carries no garbage.
  std::memset(record->entity, 0, sizeof record->entity);
  std::memset(record->context, 0, sizeof record->context);
  std::memset(record->message, 0, sizeof record->message);
  text::bounded_copy(record->entity, sizeof record->entity, entity);
  record->status = status;
  text::bounded_copy(record->context, sizeof record->context, context);
  text::bounded_copy(record->message, sizeof record->message, message);
}

void throw_error(const char* entity, int32_t status, const char* context, const char* message) {
  CDBCException record;
  fill_error(&record, entity, status, context, message);
  throw record;
}

}  // namespace zurav::frame
