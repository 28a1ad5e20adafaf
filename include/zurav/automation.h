// The automation contract between the library and the database control:
// counted dispatch objects driven by dispatch id, tagged variant values,
// one-dimensional safe arrays and length-prefixed UTF-16 strings.
//
// Arguments of Invoke are passed in their natural order: rgvarg[0] is the
// first argument. A property put passes the new value as its only argument.
// Out and by-reference arguments are VT_BYREF variants pointing at the
// caller's storage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "zurav/api.h"

typedef int32_t DISPID;
typedef int32_t HRESULT;
typedef char16_t OLECHAR;
typedef OLECHAR* BSTR;
typedef int16_t VARIANT_BOOL;
typedef double DATE;
typedef uint16_t VARTYPE;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Variant kinds.
enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R8 = 5,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UI1 = 17,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0fff,
};

// Result codes.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

// Invoke kinds.
constexpr uint16_t DISPATCH_METHOD = 1;
constexpr uint16_t DISPATCH_PROPERTYGET = 2;
constexpr uint16_t DISPATCH_PROPERTYPUT = 4;

// Safe array feature marks.
constexpr uint16_t FADF_FIXEDSIZE = 0x0010;
constexpr uint16_t FADF_HAVEVARTYPE = 0x0080;
constexpr uint16_t FADF_BSTR = 0x0100;
constexpr uint16_t FADF_DISPATCH = 0x0400;
constexpr uint16_t FADF_VARIANT = 0x0800;

struct SAFEARRAYBOUND {
  uint32_t cElements;
  int32_t lLbound;
};

struct SAFEARRAY {
  uint16_t cDims;
  uint16_t fFeatures;
  uint32_t cbElements;
  uint32_t cLocks;
  VARTYPE vt;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
};

class IDispatch;

struct VARIANT {
  VARTYPE vt;
  uint16_t wReserved1;
  uint16_t wReserved2;
  uint16_t wReserved3;
  union {
    uint8_t bVal;
    int16_t iVal;
    int32_t lVal;
    double dblVal;
    DATE date;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    BSTR bstrVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    uint8_t* pbVal;
    int16_t* piVal;
    int32_t* plVal;
    double* pdblVal;
    DATE* pdate;
    VARIANT_BOOL* pboolVal;
    BSTR* pbstrVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    void* byref;
  };
};
typedef VARIANT VARIANTARG;

struct DISPPARAMS {
  VARIANTARG* rgvarg;  // arguments in natural order
  uint32_t cArgs;
};

// A counted dispatch object. A new object comes with one reference, owned by
// whoever created it; Release of the last reference destroys it.
class ZURAV_API IDispatch {
 public:
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  // Calls member `dispid` as a method, property get or property put. The
  // result (methods and gets) is written to *result when it is not null;
  // the caller clears it with VariantClear.
  virtual HRESULT Invoke(DISPID dispid, uint16_t flags, DISPPARAMS* params, VARIANT* result) = 0;

 protected:
  virtual ~IDispatch();
};

// Strings: UTF-16, NUL-terminated, with their length kept in front. A null
// BSTR is the empty (absent) string.
ZURAV_API BSTR SysAllocString(const OLECHAR* text);
ZURAV_API BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length);
ZURAV_API void SysFreeString(BSTR text);
ZURAV_API uint32_t SysStringLen(BSTR text);

// Variants.
ZURAV_API void VariantInit(VARIANT* value);
ZURAV_API HRESULT VariantClear(VARIANT* value);
ZURAV_API HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Converts src (following a by-reference src to its value) to kind vt among
// VT_I2, VT_I4, VT_R8, VT_DATE, VT_BOOL, VT_UI1, VT_BSTR; dest is cleared first.
ZURAV_API HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, uint16_t flags, VARTYPE vt);

// One-dimensional safe arrays of VT_DISPATCH, VT_VARIANT, VT_BSTR, VT_UI1,
// VT_I2, VT_I4 or VT_R8 elements, zero-filled, marked fixed-size.
ZURAV_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, int32_t lowerBound, uint32_t count);
// Stores a copy of *value: dispatch elements take a reference (and release
// the one they held), variants and strings are copied.
ZURAV_API HRESULT SafeArrayPutElement(SAFEARRAY* array, const int32_t* index, const void* value);
// Copies element `index` out: a dispatch element is handed out with a new
// reference, a variant or string as a copy the caller clears.
ZURAV_API HRESULT SafeArrayGetElement(SAFEARRAY* array, const int32_t* index, void* value);
// Destroys the array, releasing every object handle, string and variant it holds.
ZURAV_API HRESULT SafeArrayDestroy(SAFEARRAY* array);
ZURAV_API HRESULT SafeArrayGetLBound(SAFEARRAY* array, uint32_t dim, int32_t* bound);
ZURAV_API HRESULT SafeArrayGetUBound(SAFEARRAY* array, uint32_t dim, int32_t* bound);
ZURAV_API HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
ZURAV_API HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
ZURAV_API HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
ZURAV_API HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);

// The failure of the automation layer itself: a member the object does not
// have, an argument of the wrong kind, a failed dispatch. Distinct from the
// library's CDBCException.
class ZURAV_API CDispatchException : public std::exception {
 public:
  CDispatchException(HRESULT code, DISPID dispid, const std::string& description);
  ~CDispatchException() override;
  const char* what() const noexcept override;
  HRESULT code() const noexcept { return code_; }
  DISPID dispid() const noexcept { return dispid_; }

 private:
  HRESULT code_;
  DISPID dispid_;
  std::string description_;
};

namespace zurav::automation {

// Creates a new function that makes one object of a class, with one reference.
typedef IDispatch* (*ClassFactory)();

// The class registry: classes are found by their class id text, in braces,
// compared without regard to case.
ZURAV_API bool register_class(const char* clsid, ClassFactory factory);
ZURAV_API void unregister_class(const char* clsid);
// Creates an object of the class; REGDB_E_CLASSNOTREG when no class has the id
// (after trying to load the control library once), E_FAIL when the factory
// gave no object.
ZURAV_API HRESULT create_object(const char* clsid, IDispatch** object);
// The file the registry loads classes from when a class id is unknown:
// ZURAV_CONTROL_LIBRARY, else libzurav-control.so beside libzurav.so.
// Loading runs the library's `zurav_control_register` entry.
ZURAV_API bool load_control_library(std::string* error);

}  // namespace zurav::automation
