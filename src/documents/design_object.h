// The design class as the design operations drive it: its class info, the
// key put on every operation, the transaction handle, and the argument
// checks the operations share.
#pragma once

#include <cstdint>

#include "frame/operation.h"

namespace zurav::documents {

// The class of kDesign (fields.h).
extern const frame::ClassInfo& kDesignClass;

constexpr const char* kDesignEntity = "Design";
// Contexts of the design operations' failures.
constexpr const char* kDesignExecute = "designDB->Execute()";
constexpr const char* kDesignUpdate = "designDB->Execute(ACTION_UPDATE)";

// Throws ("Design", 204, function, "<what> is null") when `p` is null.
void require_design_arg(const void* p, const char* function, const char* what);

// Throws ("Design", 204, function, ...) unless `name` is a design name the
// control can take: not null, shorter than the name field (256 bytes) and
// decodable in the code page.
void require_design_name(const char* name, const char* function);

// Reset, Login, then Connection when `connection` is given.
void begin_design(frame::Operation& op, IDispatch* connection);

// Name, ResourceID and Revision (as int16) of the key given to an operation.
void put_design_key(frame::Operation& op, const char* name, int32_t resource_id, int32_t revision);

// Execute(action) of a write: any nonzero status throws ("Design", status,
// context, ErrorText).
void execute_write(frame::Operation& op, int16_t action, const char* context);

}  // namespace zurav::documents
