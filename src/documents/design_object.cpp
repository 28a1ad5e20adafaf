// What every design operation shares.
#include "documents/design_object.h"

#include <cstring>
#include <string>

#include "contract/classes/design.h"
#include "documents/fields.h"
#include "frame/entity.h"
#include "frame/arguments.h"
#include "text/text.h"

namespace zurav::documents {

namespace ds = contract::design;

const frame::EntityDesc kDesign{
    {ds::kClass, "dbDesign->CreateDispatch"},
    {kDesignExecute, kDesignExecute, kDesignExecute, nullptr, kDesignExecute, kDesignExecute,
     nullptr, nullptr},
    kDesignKey,
    kDesignWrite,
    {},
    {},
    nullptr,
    nullptr,
    /*no_row_fails*/ true,
    /*list_login_first*/ false};

// A reference to the member of kDesign, not a copy, so both names give the same object.
const frame::ClassInfo& kDesignClass = kDesign.cls;

void require_design_arg(const void* p, const char* function, const char* what) {
  frame::require(p, kDesignEntity, function, what);
}

void require_design_name(const char* name, const char* function) {
  require_design_arg(name, function, "the design name");
  std::string why;
  const std::size_t capacity = static_cast<std::size_t>(ds::Name.capacity);
  // The length checked is the text with its terminator, at most the capacity: "Carton" gives 7. A
  // name without a terminator in its first 256 bytes gives 256, so nothing beyond them is counted.
  if (!text::check_field(name, std::min(capacity, strnlen(name, capacity) + 1), &why)) {
    const std::string message = "the design name " + why;
    frame::throw_error(kDesignEntity, frame::CODE_BAD_ARGUMENT, function, message.c_str());
  }
}

void begin_design(frame::Operation& op, IDispatch* connection) {
  frame::begin(op);
  // Set after Reset and Login; with a null connection the property is left alone.
  if (connection != nullptr) op.object().put_object(ds::Connection.id, connection);
}

void put_design_key(frame::Operation& op, const char* name, int32_t resource_id, int32_t revision) {
  op.object().put_text(ds::Name.id, name);
  op.object().put_i4(ds::ResourceId.id, resource_id);
  // Keeps the low 16 bits: 40000 is put as -25536, with no range check.
  op.object().put_i2(ds::Revision.id, static_cast<int16_t>(static_cast<uint16_t>(revision)));
}

void execute_write(frame::Operation& op, int16_t action, const char* context) {
  const int16_t status = op.execute(action);
  // A status for a missing row throws as well, so a write to an unknown design cannot pass
  // unnoticed.
  if (status != frame::STATUS_OK) op.fail(status, context);
}

}  // namespace zurav::documents
