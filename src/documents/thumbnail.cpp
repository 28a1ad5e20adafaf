// DB_GetDesignThumbnailDBX: the first thumbnail of a design, read with the
// row protocol and decoded into the library's own picture.
#include "contract/classes.h"
#include "documents/document_calls.h"
#include "frame/operation.h"
#include "documents/picture.h"
#include "zurav/document_lists.h"

namespace mc = zurav::contract::main_control;
namespace doc = zurav::frame::documents;

namespace {

// The byte array a variant holds (directly or by reference): its first
// byte and count, or no bytes.
struct Bytes {
  const unsigned char* data = nullptr;
  std::size_t count = 0;
};

SAFEARRAY* byte_array(const VARIANT& value) {
  const VARIANT& v =
      (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal != nullptr) ? *value.pvarVal : value;
  if (v.vt == (VT_ARRAY | VT_UI1)) return v.parray;
  if (v.vt == (VT_BYREF | VT_ARRAY | VT_UI1) && v.pparray != nullptr) return *v.pparray;
  return nullptr;
}

Bytes bytes_of(SAFEARRAY* array) {
  Bytes out;
  if (array == nullptr || array->cDims != 1 || array->cbElements != 1) return out;
  out.data = static_cast<const unsigned char*>(array->pvData);
  out.count = out.data == nullptr ? 0 : array->rgsabound[0].cElements;
  return out;
}

}  // namespace

int DB_GetDesignThumbnailDBX(const char* name, int32_t resourceId, int32_t revision,
                             IPicture** picture) {
  if (picture == nullptr) return zurav::frame::CODE_BAD_ARGUMENT;
  *picture = nullptr;
  return doc::with_control([&](zurav::frame::CVorbinCADdb& control) {
    doc::Query query(control, name);
    if (query.status() != 0) return query.status();
    int32_t resource = resourceId;
    int32_t rev = revision;
    int32_t number = 0;
    int16_t kind = 0;
    zurav::automation::Value data;
    const int status = query.read(mc::GetDesignThumbnail, [&](zurav::frame::MethodArgs& args) {
      args.out_i4(&resource).out_i4(&rev).out_i4(&number).out_i2(&kind).out_variant(&data);
    });
    if (!doc::delivered(status)) return doc::reader_result(status);
    if (status == doc::kRow) query.end();
    // Bytes that are no picture give none; that is not an error.
    SAFEARRAY* array = byte_array(data.get());
    void* locked = nullptr;
    if (array != nullptr && SUCCEEDED(SafeArrayAccessData(array, &locked))) {
      const Bytes bytes = bytes_of(array);
      *picture = zurav::frame::decode_picture(bytes.data, bytes.count);
      SafeArrayUnaccessData(array);
    }
    return 0;
  });
}
