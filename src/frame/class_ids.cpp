// Class ids of the control's classes that the frame itself creates.
#include "frame/operation.h"

namespace zurav::frame {

const char* const kLoginClassId = "{FF40D44C-88C7-11D4-8164-0050DA63D684}";
const char* const kConnectionClassId = "{7D271E4E-BBCA-11D4-BA2D-00105AABC44B}";
const char* const kMainControlClassId = "{B64EF938-51EA-11D1-AFA2-0060976A10C1}";

}  // namespace zurav::frame
