// The attached lists of IDesign: the arrays of element objects put on
// UserFields, Styles, PrintItems and Thumbnails, kept until Execute, and
// their rows in the design's child tables (attached_lists.h), which hang on
// the design's id. A list put replaces the stored one; a list not put stays
// as it is.
#include "documents/design_lists.h"

#include <set>

#include "objects/classes.h"
#include "contract/classes/design.h"
#include "contract/classes/design_elements.h"
#include "text/fold.h"
#include "objects/element_objects.h"
#include "objects/object_array.h"
#include "objects/references.h"
#include "objects/rows.h"
#include "site/status.h"
#include "text/utf.h"

namespace zurav::control {
namespace {

namespace dz = contract::design;
namespace th = contract::thumbnail;

using KeptPut = std::shared_ptr<DesignPut>;

// The kind picks the column table here and also, cast to an index, the slot in DesignPut::lists
// and in kListMembers, so ListKind's values and the order of those arrays have to change together.
const ChildTable& list_of(ListKind kind) { return child_table(ListOwner::Design, kind); }

// The IDesign member that takes each list, by ListKind.
constexpr const MemberDesc* kListMembers[] = {&dz::UserFields, &dz::Styles, &dz::PrintItems,
                                              &dz::Thumbnails};

// Reads the elements of a list argument with `read`; the list is kept only
// when every element reads.
template <class Read>
HRESULT put_list(Object& self, Call& call, ListKind kind, Read read) {
  if (call.count() != 1) return DISP_E_BADPARAMCOUNT;
  std::vector<Element> values;
  // The elements go into a local vector first, so a failing element leaves the list from an
  // earlier put untouched.
  if (HRESULT hr = read_objects(call.arg(0), read, &values); FAILED(hr)) return hr;
  // This makes the optional engaged even for a vector of no elements. That is different from a
  // list not put: write_lists then replaces the stored rows by none.
  design_put(self).lists[static_cast<std::size_t>(kind)] = std::move(values);
  return S_OK;
}

// An element of `list` read through the element object's members, column
// by column.
HRESULT read_element(const ChildTable& list, IDispatch* object, Element* out) {
  // Gives the element one value per column, in column order. check_lists depends on this when it
  // indexes an element by column number.
  out->assign(list.columns.size(), ElementValue{});
  for (std::size_t i = 0; i < list.columns.size(); ++i) {
    const MemberDesc& m = *list.columns[i].member;
    // A Text member fills `text` and a member of another type fills `number`; `data` is not filled
    // here, which is why thumbnails have a reader of their own.
    const HRESULT hr = m.type == Type::Text ? read_text(object, m.id, &(*out)[i].text)
                                            : read_number(object, m.id, &(*out)[i].number);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// An IThumbnail of this control hands its bytes on without a copy; another
// object is read through its members.
HRESULT read_thumbnail(IDispatch* object, Element* out) {
  const ChildTable& list = list_of(ListKind::Thumbnails);
  out->assign(list.columns.size(), ElementValue{});
  // Both references point into *out, so the vector must not be resized after this line.
  ElementValue& type = (*out)[list.at(th::Type_)];
  ElementValue& data = (*out)[list.at(th::Data)];
  // The definition is a function static with a single address, so comparing addresses identifies
  // the class; another object of this control, such as a style, takes the general path below.
  if (Object* own = dynamic_cast<Object*>(object); own != nullptr && &own->def() == &thumbnail_class()) {
    type.number = own->cell_by_id(th::Type_.id).number;
    // Sharing the buffer is enough, because a later put of Data gives the thumbnail a new vector
    // and does not change this one.
    data.data = thumbnail_bytes(*own);
    // A thumbnail without bytes yields an empty vector, so `data` is non-null after either path of
    // this function.
    if (data.data == nullptr) data.data = std::make_shared<const std::vector<uint8_t>>();
    return S_OK;
  }
  HRESULT hr = read_number(object, th::Type_.id, &type.number);
  if (FAILED(hr)) return hr;
  DISPPARAMS none{nullptr, 0};
  VARIANT got;
  VariantInit(&got);
  hr = object->Invoke(th::Data.id, DISPATCH_PROPERTYGET, &none, &got);
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  // Only a one-dimensional byte array is taken. VT_EMPTY and VT_NULL count as no bytes; whatever
  // else comes back, including a null array pointer, is a type mismatch.
  if (SUCCEEDED(hr) && got.vt == (VT_ARRAY | VT_UI1) && got.parray != nullptr &&
      got.parray->cDims == 1) {
    void* raw = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(got.parray, &raw))) {
      const uint8_t* begin = static_cast<const uint8_t*>(raw);
      // With one dimension of one-byte elements, cElements is the byte count, whatever the lower
      // bound is.
      bytes->assign(begin, begin + got.parray->rgsabound[0].cElements);
      SafeArrayUnaccessData(got.parray);
    }
  } else if (SUCCEEDED(hr) && got.vt != VT_EMPTY && got.vt != VT_NULL) {
    hr = DISP_E_TYPEMISMATCH;
  }
  // Releases the returned value on success and failure alike; it has to follow the copy above,
  // which reads from its array.
  VariantClear(&got);
  data.data = std::move(bytes);
  // A failed get of Data is reported as a type mismatch, while a failed read of Type returns its
  // own code.
  return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
}

HRESULT put_described(Object& self, Call& call, ListKind kind) {
  const ChildTable& list = list_of(kind);
  return put_list(self, call, kind, [&list](IDispatch* object, Element* out) {
    return read_element(list, object, out);
  });
}

// Status 4 when `text` does not fit the element property `member`.
int16_t check_text(Object& self, const char* list, std::size_t at, const MemberDesc& member,
                   const std::string& text) {
  // Elements are counted from 1 in the message, so index 0 reads as "element 1".
  const std::string what =
      std::string(member.name) + " of element " + std::to_string(at + 1) + " of " + list;
  const std::string problem = text_problem(what, text, member.capacity);
  return problem.empty() ? status::kOk : self.fail(status::kFailure, problem);
}

}  // namespace

// The state is held through a shared_ptr because std::any needs a copyable type and DesignPut is
// not copyable. The reference returned stays good until kept() is replaced.
DesignPut& design_put(Object& self) {
  if (KeptPut* kept = std::any_cast<KeptPut>(&self.kept())) return **kept;
  KeptPut made = std::make_shared<DesignPut>();
  // Taken before the move empties `made`; the DesignPut itself does not move.
  DesignPut& put = *made;
  self.kept() = std::move(made);
  return put;
}

// Creates nothing, so a reader can tell that nothing was put without changing the object.
const DesignPut* kept_design_put(Object& self) {
  const KeptPut* kept = std::any_cast<KeptPut>(&self.kept());
  return kept != nullptr ? kept->get() : nullptr;
}

HRESULT put_user_fields(Object& self, Call& call) {
  return put_described(self, call, ListKind::UserFields);
}
HRESULT put_styles(Object& self, Call& call) { return put_described(self, call, ListKind::Styles); }
HRESULT put_print_items(Object& self, Call& call) {
  return put_described(self, call, ListKind::PrintItems);
}

// Works on the kept values alone and needs no connection. write_lists does not repeat these
// checks, so this has to run before it.
int16_t check_lists(Object& self, const DesignPut& put) {
  for (const ChildTable* list : child_tables(ListOwner::Design)) {
    const std::optional<std::vector<Element>>& values =
        put.lists[static_cast<std::size_t>(list->kind)];
    if (!values) continue;
    const char* name = kListMembers[static_cast<std::size_t>(list->kind)]->name;
    std::set<int64_t> seen;
    for (std::size_t i = 0; i < values->size(); ++i) {
      const Element& e = (*values)[i];
      for (std::size_t c = 0; c < list->columns.size(); ++c) {
        const MemberDesc& m = *list->columns[c].member;
        if (m.type != Type::Text) continue;
        // The first nonzero status ends the whole check, which relies on kOk being zero.
        if (int16_t s = check_text(self, name, i, m, e[c].text)) return s;
      }
      if (list->kind != ListKind::UserFields) continue;
      const int64_t field = e[list->at(contract::design_user_field::FieldId)].number;
      // insert reports false for a value already present: with fields 7, 9, 7 the third element
      // fails and the message names 7.
      if (!seen.insert(field).second) {
        return self.fail(status::kFailure, "UserFields gives the user field " +
                                               std::to_string(field) +
                                               " twice; a design holds one value per field");
      }
    }
  }
  return status::kOk;
}

// A throw partway leaves the earlier lists already replaced, so the caller's transaction has to
// undo them.
void write_lists(store::Connection& connection, int64_t id, const DesignPut& put) {
  for (const ChildTable* list : child_tables(ListOwner::Design)) {
    const std::optional<std::vector<Element>>& values =
        put.lists[static_cast<std::size_t>(list->kind)];
    if (values) replace_elements(connection, *list, id, *values);
  }
}

// Clears the lists of every kind, whatever was put on an object.
void delete_lists(store::Connection& connection, int64_t id) {
  for (const ChildTable* list : child_tables(ListOwner::Design)) {
    clear_elements(connection, *list, id);
  }
}

// Copies stored rows only; lists put but not yet written are not seen here.
void copy_lists(store::Connection& connection, int64_t from, int64_t to) {
  for (const ChildTable* list : child_tables(ListOwner::Design)) {
    copy_elements(connection, *list, from, to);
  }
}

// A new IThumbnail per element of a thumbnail list: its Type and bytes.
SAFEARRAY* thumbnail_objects(const std::vector<Element>& values) {
  const ChildTable& list = list_of(ListKind::Thumbnails);
  // The column positions are looked up once, before the loop over the elements.
  const std::size_t type = list.at(th::Type_), data = list.at(th::Data);
  return new_object_array(thumbnail_class(), values.size(), [&](Object& object, std::size_t i) {
    object.cell_by_id(th::Type_.id).number = values[i][type].number;
    // Hands over the shared buffer, so the new object and the list refer to the same bytes.
    set_thumbnail_bytes(object, values[i][data].data);
  });
}

HRESULT design_thumbnails(Object& self, Call& call) {
  if ((call.flags & DISPATCH_PROPERTYPUT) != 0) {
    return put_list(self, call, ListKind::Thumbnails, &read_thumbnail);
  }
  if (call.count() != 0) return DISP_E_BADPARAMCOUNT;
  // Clears the text of an earlier failure, so that text found after this get belongs to this get.
  self.error_text().clear();
  std::vector<Element> values;
  const DesignPut* put = kept_design_put(self);
  const std::optional<std::vector<Element>>* kept =
      put != nullptr ? &put->lists[static_cast<std::size_t>(ListKind::Thumbnails)] : nullptr;
  // A list put with no elements counts as put and answers an empty array, not the stored
  // thumbnails.
  if (kept != nullptr && kept->has_value()) {
    values = **kept;
  } else {
    // Login matters only for reading the store; thumbnails put on the object are answered without
    // it.
    if (!self.logged_in()) {
      self.fail(status::kFailure, "not logged in");
      return S_OK;  // VT_EMPTY
    }
    const int16_t s = self.guarded([&](store::Connection& connection) -> int16_t {
      const std::optional<int64_t> id = stored_design_id(self, connection);
      // When no design has the key, `values` stays empty and the get still succeeds with an empty
      // array.
      if (id) values = read_elements(connection, list_of(ListKind::Thumbnails), *id);
      return status::kOk;
    });
    // The call succeeds without a result, so the caller sees VT_EMPTY and not a failed HRESULT.
    if (s != status::kOk) return S_OK;
  }
  SAFEARRAY* array = thumbnail_objects(values);
  if (array == nullptr) return E_OUTOFMEMORY;
  result_array(call, VT_DISPATCH, array);
  return S_OK;
}

}  // namespace zurav::control
