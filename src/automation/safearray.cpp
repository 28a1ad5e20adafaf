// One-dimensional safe arrays. The array owns its elements: object handles
// hold a reference, strings and variants are copies, and destruction
// releases them all.
#include <cstdlib>
#include <cstring>

#include "zurav/automation.h"

namespace {

// Zero marks a type these arrays cannot hold, and SafeArrayCreateVector turns it into a null
// result. Strings and objects are stored as handles, so their size is that of a pointer.
uint32_t element_size(VARTYPE vt) {
  switch (vt) {
    case VT_UI1: return 1;
    case VT_I2: return 2;
    case VT_I4: return 4;
    case VT_R8: return 8;
    case VT_BSTR: return sizeof(BSTR);
    case VT_DISPATCH: return sizeof(IDispatch*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

uint16_t feature_marks(VARTYPE vt) {
  uint16_t marks = FADF_FIXEDSIZE | FADF_HAVEVARTYPE;
  if (vt == VT_BSTR) marks |= FADF_BSTR;
  if (vt == VT_DISPATCH) marks |= FADF_DISPATCH;
  if (vt == VT_VARIANT) marks |= FADF_VARIANT;
  return marks;
}

// Turns a caller's index into an element address. With lower bound 1 and three 4-byte elements,
// index 3 gives offset 2, 8 bytes in, while indexes 0 and 4 give -1 and 3 and are refused.
bool slot(SAFEARRAY* array, const int32_t* index, void** where) {
  if (array == nullptr || index == nullptr) return false;
  // The difference can leave the 32-bit range: index 2147483647 with lower bound -1 gives
  // 2147483648.
  const int64_t offset = int64_t(*index) - array->rgsabound[0].lLbound;
  if (offset < 0 || offset >= int64_t(array->rgsabound[0].cElements)) return false;
  *where = static_cast<unsigned char*>(array->pvData) + offset * array->cbElements;
  return true;
}

// Numbers own nothing outside the block and fall through untouched. The block itself stays
// allocated for the caller to free.
void release_elements(SAFEARRAY* array) {
  const uint32_t n = array->rgsabound[0].cElements;
  if (array->vt == VT_DISPATCH) {
    auto* items = static_cast<IDispatch**>(array->pvData);
    for (uint32_t i = 0; i < n; ++i) {
      if (items[i] != nullptr) items[i]->Release();
      items[i] = nullptr;
    }
  } else if (array->vt == VT_BSTR) {
    auto* items = static_cast<BSTR*>(array->pvData);
    for (uint32_t i = 0; i < n; ++i) {
      SysFreeString(items[i]);
      items[i] = nullptr;
    }
  } else if (array->vt == VT_VARIANT) {
    auto* items = static_cast<VARIANT*>(array->pvData);
    for (uint32_t i = 0; i < n; ++i) VariantClear(&items[i]);
  }
}

}  // namespace

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, int32_t lowerBound, uint32_t count) {
  const uint32_t size = element_size(vt);
  if (size == 0) return nullptr;
  // Keeps count * size within 32 bits: for 8-byte elements the largest accepted count is
  // 536870911.
  if (count > UINT32_MAX / size) return nullptr;
  auto* array = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
  if (array == nullptr) return nullptr;
  // An empty array still gets room for one element, because calloc may return null for a zero size
  // and that would look like a failure. The zero fill also makes object and string elements start
  // as null.
  array->pvData = std::calloc(count == 0 ? 1 : count, size);
  if (array->pvData == nullptr) {
    std::free(array);
    return nullptr;
  }
  array->cDims = 1;
  array->fFeatures = feature_marks(vt);
  array->cbElements = size;
  array->vt = vt;
  array->rgsabound[0].cElements = count;
  array->rgsabound[0].lLbound = lowerBound;
  if (vt == VT_VARIANT) {
    auto* items = static_cast<VARIANT*>(array->pvData);
    // VariantCopy clears its destination, so each element must be a valid empty variant before the
    // first put.
    for (uint32_t i = 0; i < count; ++i) VariantInit(&items[i]);
  }
  return array;
}

// For objects and strings, value is the handle itself, and null is stored as null. For variants
// and numbers it is the address of the value, and null is refused.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const int32_t* index, const void* value) {
  void* where = nullptr;
  if (array == nullptr || index == nullptr) return E_INVALIDARG;
  if (!slot(array, index, &where)) return DISP_E_BADINDEX;
  // A lock means the raw data pointer is in use, so elements may not be replaced.
  // SafeArrayGetElement still works.
  if (array->cLocks != 0) return DISP_E_ARRAYISLOCKED;
  switch (array->vt) {
    case VT_DISPATCH: {
      auto* item = static_cast<IDispatch**>(where);
      IDispatch* next = const_cast<IDispatch*>(static_cast<const IDispatch*>(value));
      // The new reference is taken before the old one is dropped: if both are the same object and
      // the array holds its last reference, the reverse order would destroy it.
      if (next != nullptr) next->AddRef();
      if (*item != nullptr) (*item)->Release();
      *item = next;
      return S_OK;
    }
    case VT_BSTR: {
      auto* item = static_cast<BSTR*>(where);
      BSTR text = const_cast<BSTR>(static_cast<const OLECHAR*>(value));
      BSTR copy = nullptr;
      if (text != nullptr) {
        // The length is the string's own and not the distance to a terminator, so embedded nulls
        // survive. Copying before the free keeps the old element when allocation fails.
        copy = SysAllocStringLen(text, SysStringLen(text));
        if (copy == nullptr) return E_OUTOFMEMORY;
      }
      SysFreeString(*item);
      *item = copy;
      return S_OK;
    }
    case VT_VARIANT:
      if (value == nullptr) return E_INVALIDARG;
      return VariantCopy(static_cast<VARIANT*>(where), static_cast<const VARIANT*>(value));
    default:
      if (value == nullptr) return E_INVALIDARG;
      std::memcpy(where, value, array->cbElements);
      return S_OK;
  }
}

// The caller gets its own reference or copy to release. What value held before is overwritten, not
// released.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const int32_t* index, void* value) {
  void* where = nullptr;
  if (array == nullptr || index == nullptr || value == nullptr) return E_INVALIDARG;
  if (!slot(array, index, &where)) return DISP_E_BADINDEX;
  switch (array->vt) {
    case VT_DISPATCH: {
      IDispatch* item = *static_cast<IDispatch**>(where);
      if (item != nullptr) item->AddRef();
      *static_cast<IDispatch**>(value) = item;
      return S_OK;
    }
    case VT_BSTR: {
      BSTR item = *static_cast<BSTR*>(where);
      BSTR copy = nullptr;
      if (item != nullptr) {
        copy = SysAllocStringLen(item, SysStringLen(item));
        if (copy == nullptr) return E_OUTOFMEMORY;
      }
      *static_cast<BSTR*>(value) = copy;
      return S_OK;
    }
    case VT_VARIANT: {
      auto* out = static_cast<VARIANT*>(value);
      // The caller's variant may be uninitialised, and VariantCopy would otherwise try to release
      // its random contents.
      VariantInit(out);
      return VariantCopy(out, static_cast<VARIANT*>(where));
    }
    default:
      std::memcpy(value, where, array->cbElements);
      return S_OK;
  }
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (array == nullptr) return S_OK;
  if (array->cLocks != 0) return DISP_E_ARRAYISLOCKED;
  release_elements(array);
  std::free(array->pvData);
  std::free(array);
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, uint32_t dim, int32_t* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dim != 1) return DISP_E_BADINDEX;
  *bound = array->rgsabound[0].lLbound;
  return S_OK;
}

// The bound is inclusive: lower bound 1 with three elements gives 3. An empty array gives one less
// than its lower bound.
HRESULT SafeArrayGetUBound(SAFEARRAY* array, uint32_t dim, int32_t* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dim != 1) return DISP_E_BADINDEX;
  *bound = static_cast<int32_t>(int64_t(array->rgsabound[0].lLbound) +
                                int64_t(array->rgsabound[0].cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
  if (array == nullptr || vt == nullptr) return E_INVALIDARG;
  *vt = array->vt;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (array == nullptr || data == nullptr) return E_INVALIDARG;
  // Each access needs its own SafeArrayUnaccessData; until the count is back at zero, puts and
  // destruction are refused.
  ++array->cLocks;
  *data = array->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
  if (array == nullptr) return E_INVALIDARG;
  if (array->cLocks == 0) return E_FAIL;
  --array->cLocks;
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy) {
  if (array == nullptr || copy == nullptr) return E_INVALIDARG;
  *copy = nullptr;
  const uint32_t n = array->rgsabound[0].cElements;
  SAFEARRAY* result = SafeArrayCreateVector(array->vt, array->rgsabound[0].lLbound, n);
  if (result == nullptr) return E_OUTOFMEMORY;
  // Plain numbers own nothing: the elements are copied as one block.
  if (array->vt == VT_UI1 || array->vt == VT_I2 || array->vt == VT_I4 || array->vt == VT_R8) {
    if (n > 0) std::memcpy(result->pvData, array->pvData, std::size_t(n) * array->cbElements);
    *copy = result;
    return S_OK;
  }
  for (uint32_t i = 0; i < n; ++i) {
    // SafeArrayPutElement expects an index that counts from the lower bound: with lower bound 5,
    // the element at i = 2 has index 7.
    const int32_t index = static_cast<int32_t>(array->rgsabound[0].lLbound + int64_t(i));
    void* where = static_cast<unsigned char*>(array->pvData) + std::size_t(i) * array->cbElements;
    const void* value = where;
    // Objects and strings are passed as the handle, so it is read out of the element first; a
    // variant is passed by address.
    if (array->vt == VT_DISPATCH) value = *static_cast<IDispatch**>(where);
    if (array->vt == VT_BSTR) value = *static_cast<BSTR*>(where);
    HRESULT hr = SafeArrayPutElement(result, &index, value);
    if (FAILED(hr)) {
      // Releases the elements copied so far; the rest are still null or empty. The caller's
      // pointer stays null.
      SafeArrayDestroy(result);
      return hr;
    }
  }
  *copy = result;
  return S_OK;
}
