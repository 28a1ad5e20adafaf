/*
 * Stores each select's row count in the object's kept state, where Count later reads it without a
 * query.
 */
#include "layout_select.h"

#include "status.h"

namespace zurav::control::layouts {

Kept& kept(Object& self) {
  std::any& any = self.kept();
  if (!any.has_value()) any = Kept{};
  return *std::any_cast<Kept>(&any);
}

HRESULT count(Object& self, Call& call) {
  result_i4(call, kept(self).count);
  return S_OK;
}

int16_t answer_rows(Object& self, PackedRows rows, const std::string& none) {
  // Counted before the move below empties `rows`; a select without rows thus resets Count to 0.
  kept(self).count = static_cast<int32_t>(rows.size());
  if (rows.empty()) {
    self.close_result();
    return self.fail(status::kNoRow, none);
  }
  self.open_result(std::move(rows));
  return status::kOk;
}

}  // namespace zurav::control::layouts
