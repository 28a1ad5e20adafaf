// The attached lists of a design (user-field values, styles, print items,
// thumbnails): the element classes, the lists put on IDesign as arrays of
// element objects, and their rows in the child tables of zv_design, found by
// the design's id (design_lists.cpp, attached_lists.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/attached_lists.h"
#include "objects/object.h"

namespace zurav::control {

// What an IDesign keeps until Reset: each list put (absent: not put, so the
// stored list stays), and the filter put (an owned copy of the variant).
struct DesignPut {
  // By ListKind; each element with a value per column of the design's table
  // of the list (attached_lists.h).
  std::array<std::optional<std::vector<Element>>, 4> lists;
  VARIANT filter;
  DesignPut() { VariantInit(&filter); }
  DesignPut(const DesignPut&) = delete;
  DesignPut& operator=(const DesignPut&) = delete;
  ~DesignPut() { VariantClear(&filter); }
};

// The bytes an IThumbnail holds (null for none), and setting them
// (design_elements.cpp).
Bytes thumbnail_bytes(Object& self);
void set_thumbnail_bytes(Object& self, Bytes bytes);

// The object's kept lists, made on first use.
DesignPut& design_put(Object& self);
// The kept lists, or null when nothing was put since Reset.
const DesignPut* kept_design_put(Object& self);

// The members of IDesign that take the lists.
HRESULT put_user_fields(Object& self, Call& call);
HRESULT put_styles(Object& self, Call& call);
HRESULT put_print_items(Object& self, Call& call);
// Thumbnails: a put keeps the elements' Type and Data; a get answers new
// IThumbnail objects for the thumbnails put since Reset, else for the stored
// thumbnails of the design whose key is put (an empty array when it has
// none); VT_EMPTY with ErrorText when they could not be read.
HRESULT design_thumbnails(Object& self, Call& call);

// Status 4 with a text naming the list and the element when an element's text
// is too long or holds a NUL character, or a user field is given twice.
int16_t check_lists(Object& self, const DesignPut& put);
// Replaces every list put of design `id` by the list put (an empty list
// deletes the stored one). Throws the store's failures; the caller holds
// the transaction.
void write_lists(store::Connection& connection, int64_t id, const DesignPut& put);
// A new IThumbnail per element of a thumbnail list (of any owner): its Type
// and bytes. Null when memory runs out.
SAFEARRAY* thumbnail_objects(const std::vector<Element>& values);
// Deletes every attached row of design `id`.
void delete_lists(store::Connection& connection, int64_t id);
// Copies every attached row of design `from` to design `to`.
void copy_lists(store::Connection& connection, int64_t from, int64_t to);
// The id of the stored design whose key (Name, ResourceID, Revision) is put
// on `self`; none when no design has it (design.cpp).
std::optional<int64_t> stored_design_id(Object& self, store::Connection& connection);

}  // namespace zurav::control
