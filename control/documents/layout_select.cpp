/*
 * Fills an empty std::any in the object with a Kept, then returns a reference into it, so later
 * calls see the same state.
 */
#include "documents/layout_select.h"

namespace zurav::control::layouts {

Kept& kept(Object& self) {
  std::any& any = self.kept();
  if (!any.has_value()) any = Kept{};
  return *std::any_cast<Kept>(&any);
}

}  // namespace zurav::control::layouts
