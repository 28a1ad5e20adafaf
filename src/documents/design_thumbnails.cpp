// A design's thumbnail: stored as one IThumbnail element whose Data wraps the
// caller's bytes, read back from the first element of Thumbnails.
#include <cstring>
#include <memory>

#include "automation/driver.h"
#include "contract/classes/design.h"
#include "contract/classes/design_elements.h"
#include "documents/design_object.h"
#include "documents/element_array.h"
#include "documents/thumbnail_reader.h"
#include "frame/entity.h"
#include "zurav/designs.h"

namespace zurav::documents {

namespace th = contract::thumbnail;

namespace {

// The element at index `index` of an array of object handles or variants,
// with a reference of its own; null when it holds no object.
automation::Ref element_at(SAFEARRAY* array, int32_t index) {
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(array, &vt);
  if (vt == VT_DISPATCH) {
    IDispatch* d = nullptr;
    if (FAILED(SafeArrayGetElement(array, &index, &d))) return {};
    return automation::Ref::adopt(d);
  }
  if (vt == VT_VARIANT) {
    automation::Value slot;
    if (FAILED(SafeArrayGetElement(array, &index, &slot))) return {};
    if (slot.get().vt == VT_DISPATCH) return automation::Ref::share(slot.get().pdispVal);
  }
  return {};
}

}  // namespace

void read_first_thumbnail(const VARIANT& thumbnails, int32_t* count, unsigned char** bytes,
                          int16_t* type) {
  if ((thumbnails.vt & VT_ARRAY) == 0 || (thumbnails.vt & VT_BYREF) != 0 ||
      thumbnails.parray == nullptr) {
    return;
  }
  SAFEARRAY* array = thumbnails.parray;
  if (array->cDims != 1 || array->rgsabound[0].cElements == 0) return;
  automation::Ref first = element_at(array, array->rgsabound[0].lLbound);
  if (!first) return;
  automation::Driver element(first.get(), th::kClass.clsid);
  *type = element.get_i2(th::Type_.id);
  automation::Value data = element.get_value(th::Data.id);
  const VARIANT& d = data.get();
  if (d.vt != (VT_ARRAY | VT_UI1) || d.parray == nullptr) return;
  const uint32_t n = d.parray->rgsabound[0].cElements;
  if (n == 0 || n > static_cast<uint32_t>(INT32_MAX)) return;
  auto copy = std::make_unique<unsigned char[]>(n);
  std::memcpy(copy.get(), d.parray->pvData, n);
  *bytes = copy.release();
  *count = static_cast<int32_t>(n);
}

}  // namespace zurav::documents

namespace {

namespace frame = zurav::frame;
namespace documents = zurav::documents;
namespace ds = zurav::contract::design;
namespace th = zurav::contract::thumbnail;

}  // namespace

void DB_SaveDesignThumbnail(IDispatch* connection, const char* name, int32_t resourceId,
                            int32_t revision, int16_t type, int32_t count,
                            const unsigned char* bytes) {
  documents::require_design_name(name, "DB_SaveDesignThumbnail");
  if (count > 0) documents::require_design_arg(bytes, "DB_SaveDesignThumbnail", "the byte pointer");
  frame::Operation op(documents::kDesignClass);
  if (count < 0) {
    frame::throw_error(documents::kDesignEntity, frame::CODE_AUX_FAILED, "SafeArrayCreate", "");
  }
  // The caller's bytes in a byte array of their count, not copied: the
  // array lives on this frame only (the element keeps a copy of what it is
  // given).
  SAFEARRAY wrap;
  const VARIANT data =
      zurav::automation::borrowed_bytes(wrap, bytes, static_cast<uint32_t>(count));

  IDispatch* made = nullptr;
  if (FAILED(zurav::automation::create_object(th::kClass.clsid, &made)) || made == nullptr) {
    return;  // no element, no thumbnail: the operation ends without effect
  }
  zurav::automation::Ref element = zurav::automation::Ref::adopt(made);
  zurav::automation::Driver driver(made, th::kClass.clsid);
  driver.put_i2(th::Type_.id, type);
  driver.put_value(th::Data.id, data);

  documents::ElementArray array(documents::kDesignEntity, 1);
  array.store(element.get());
  element.reset();
  documents::begin_design(op, connection);
  documents::put_design_key(op, name, resourceId, revision);
  op.object().put_value(ds::Thumbnails.id, array.variant());
  documents::execute_write(op, frame::ACTION_UPDATE, documents::kDesignUpdate);
  op.reset();
}

void DB_GetDesignThumbnail(IDispatch* login, const char* name, int32_t resourceId,
                           int32_t revision, int32_t* count, unsigned char** bytes,
                           int16_t* type) {
  documents::require_design_arg(bytes, "DB_GetDesignThumbnail", "bytes");
  *bytes = nullptr;
  documents::require_design_arg(count, "DB_GetDesignThumbnail", "count");
  *count = 0;
  documents::require_design_arg(type, "DB_GetDesignThumbnail", "type");
  documents::require_design_name(name, "DB_GetDesignThumbnail");
  frame::Operation op(documents::kDesignClass, login);
  frame::begin(op);
  documents::put_design_key(op, name, resourceId, revision);
  // No action runs: the thumbnail is read straight from Thumbnails.
  zurav::automation::Value thumbnails = op.object().get_value(ds::Thumbnails.id);
  documents::read_first_thumbnail(thumbnails.get(), count, bytes, type);
  VariantClear(&thumbnails.get());
  op.reset();
}
