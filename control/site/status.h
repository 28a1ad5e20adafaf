// The values the control answers with. They are defined once, in
// contract/status.h, for both sides of the automation contract; the control
// names them by these short aliases.
#pragma once

#include "contract/status.h"

namespace zurav::control {

namespace status = ::zurav::contract::status;
namespace row_status = ::zurav::contract::row_status;
namespace login_result = ::zurav::contract::login_result;
namespace error_code = ::zurav::contract::error_code;
using ::zurav::contract::kNullValue;

}  // namespace zurav::control
