// The element classes of a design's attached lists: IDesignUserField,
// IDesignStyle, IDesignPrintItem and IThumbnail, plain value objects that
// the library creates by class id, fills and hands to IDesign in an array
// (and that IDesign.Thumbnails hands out). They store nothing themselves.
// IThumbnail.Data holds a one-dimensional array of bytes, copied when put.
#include "contract/classes/design_elements.h"

#include <cstring>

#include "objects/classes.h"
#include "documents/design_lists.h"
#include "objects/element_objects.h"

namespace zurav::control {
namespace {

namespace th = contract::thumbnail;

// The byte array of a Data argument: VT_ARRAY | VT_UI1, directly, by
// reference, or in a VT_BYREF | VT_VARIANT. Null with S_OK for VT_EMPTY or
// VT_NULL (no bytes).
HRESULT byte_array(const VARIANT& a, SAFEARRAY** out) {
  *out = nullptr;
  const VARIANT* value = &a;
  if (a.vt == (VT_BYREF | VT_VARIANT) && a.pvarVal != nullptr) value = a.pvarVal;
  if (value->vt == VT_EMPTY || value->vt == VT_NULL) return S_OK;
  SAFEARRAY* array = nullptr;
  if (value->vt == (VT_BYREF | VT_ARRAY | VT_UI1)) {
    if (value->pparray == nullptr) return DISP_E_TYPEMISMATCH;
    array = *value->pparray;
  } else if (value->vt == (VT_ARRAY | VT_UI1)) {
    array = value->parray;
  } else {
    return DISP_E_TYPEMISMATCH;
  }
  if (array != nullptr && array->cDims != 1) return DISP_E_TYPEMISMATCH;
  *out = array;
  return S_OK;
}

HRESULT put_data(Object& self, Call& call) {
  if (call.count() != 1) return DISP_E_BADPARAMCOUNT;
  SAFEARRAY* array = nullptr;
  if (HRESULT hr = byte_array(call.arg(0), &array); FAILED(hr)) return hr;
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  if (array != nullptr && array->rgsabound[0].cElements > 0) {
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) return DISP_E_TYPEMISMATCH;
    const uint8_t* begin = static_cast<const uint8_t*>(data);
    try {
      bytes->assign(begin, begin + array->rgsabound[0].cElements);
    } catch (...) {
      SafeArrayUnaccessData(array);
      throw;
    }
    SafeArrayUnaccessData(array);
  }
  self.kept() = Bytes(std::move(bytes));
  return S_OK;
}

HRESULT get_data(Object& self, Call& call) {
  if (call.count() != 0) return DISP_E_BADPARAMCOUNT;
  const Bytes bytes = thumbnail_bytes(self);
  const std::size_t size = bytes != nullptr ? bytes->size() : 0;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<uint32_t>(size));
  if (array == nullptr) return E_OUTOFMEMORY;
  if (size > 0) {
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
      SafeArrayDestroy(array);
      return E_OUTOFMEMORY;
    }
    std::memcpy(data, bytes->data(), size);
    SafeArrayUnaccessData(array);
  }
result_array(call, VT_UI1, array);
  return S_OK;
}

// Data: the bytes as an array of VT_UI1 (an array of no bytes when none were
// put).
HRESULT thumbnail_data(Object& self, Call& call) {
  if ((call.flags & DISPATCH_PROPERTYPUT) != 0) return put_data(self, call);
  return get_data(self, call);
}

}  // namespace

Bytes thumbnail_bytes(Object& self) {
  if (const Bytes* kept = std::any_cast<Bytes>(&self.kept())) return *kept;
  return nullptr;
}

void set_thumbnail_bytes(Object& self, Bytes bytes) { self.kept() = std::move(bytes); }

const ClassDef& design_user_field_class() {
  namespace e = contract::design_user_field;
  static const ClassOutline outline{&e::kClass, "design user field", Shape::Entity, nullptr,
                                    nullptr, nullptr};
  static const ClassDef def(outline, {});
  return def;
}

const ClassDef& design_style_class() {
  namespace e = contract::design_style;
  static const ClassOutline outline{&e::kClass, "design style", Shape::Entity, nullptr, nullptr,
                                    nullptr};
  static const ClassDef def(outline, {});
  return def;
}

const ClassDef& design_print_item_class() {
  namespace e = contract::design_print_item;
  static const ClassOutline outline{&e::kClass, "design print item", Shape::Entity, nullptr,
                                    nullptr, nullptr};
  static const ClassDef def(outline, {});
  return def;
}

const ClassDef& thumbnail_class() {
  static const ClassOutline outline{&th::kClass, "thumbnail", Shape::Entity, nullptr, nullptr,
                                    nullptr};
  static const ClassDef def(outline, {
                                         custom(th::Data, &thumbnail_data),
                                     });
  return def;
}

}  // namespace zurav::control
