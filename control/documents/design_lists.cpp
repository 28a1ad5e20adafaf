// The attached lists of IDesign: the arrays of element objects put on
// UserFields, Styles, PrintItems and Thumbnails, kept until Execute, and
// their rows in zv_design_user_field, zv_design_style, zv_design_print_item
// and zv_design_thumbnail, which hang on the design's id. A list put
// replaces the stored one; a list not put stays as it is.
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
#include "objects/status.h"
#include "text/utf.h"

namespace zurav::control {
namespace {

namespace uf = contract::design_user_field;
namespace st = contract::design_style;
namespace pi = contract::design_print_item;
namespace th = contract::thumbnail;

using KeptPut = std::shared_ptr<DesignPut>;

// Reads the elements of a list argument with `read`; the list is kept only
// when every element reads.
template <class Value, class Read>
HRESULT put_list(Object& self, Call& call, std::optional<std::vector<Value>> DesignPut::*list,
                 Read read) {
  if (call.count() != 1) return DISP_E_BADPARAMCOUNT;
  std::vector<Value> values;
  if (HRESULT hr = read_objects(call.arg(0), read, &values); FAILED(hr)) return hr;
  design_put(self).*list = std::move(values);
  return S_OK;
}

HRESULT read_user_field(IDispatch* object, DesignUserFieldValue* out) {
  HRESULT hr = read_number(object, uf::FieldId.id, &out->field_id);
  if (SUCCEEDED(hr)) hr = read_text(object, uf::Value.id, &out->value);
  return hr;
}

HRESULT read_style(IDispatch* object, DesignStyleValue* out) {
  HRESULT hr = read_text(object, st::Code.id, &out->code);
  if (SUCCEEDED(hr)) hr = read_text(object, st::Description.id, &out->description);
  return hr;
}

HRESULT read_print_item(IDispatch* object, DesignPrintItemValue* out) {
  HRESULT hr = read_number(object, pi::PrintItemId.id, &out->print_item_id);
  if (SUCCEEDED(hr)) hr = read_text(object, pi::PrintItemName.id, &out->name);
  return hr;
}

// An IThumbnail of this control hands its bytes on without a copy; another
// object is read through its members.
HRESULT read_thumbnail(IDispatch* object, ThumbnailValue* out) {
  if (Object* own = dynamic_cast<Object*>(object); own != nullptr && &own->def() == &thumbnail_class()) {
    out->type = own->cell_by_id(th::Type_.id).number;
    out->data = thumbnail_bytes(*own);
    if (out->data == nullptr) out->data = std::make_shared<const std::vector<uint8_t>>();
    return S_OK;
  }
  HRESULT hr = read_number(object, th::Type_.id, &out->type);
  if (FAILED(hr)) return hr;
  DISPPARAMS none{nullptr, 0};
  VARIANT got;
  VariantInit(&got);
  hr = object->Invoke(th::Data.id, DISPATCH_PROPERTYGET, &none, &got);
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  if (SUCCEEDED(hr) && got.vt == (VT_ARRAY | VT_UI1) && got.parray != nullptr &&
      got.parray->cDims == 1) {
    void* data = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(got.parray, &data))) {
      const uint8_t* begin = static_cast<const uint8_t*>(data);
      bytes->assign(begin, begin + got.parray->rgsabound[0].cElements);
      SafeArrayUnaccessData(got.parray);
    }
  } else if (SUCCEEDED(hr) && got.vt != VT_EMPTY && got.vt != VT_NULL) {
    hr = DISP_E_TYPEMISMATCH;
  }
  VariantClear(&got);
  out->data = std::move(bytes);
  return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
}

// Status 4 when `text` does not fit the element property `member`.
int16_t check_text(Object& self, const char* list, std::size_t at, const MemberDesc& member,
                   const std::string& text) {
  const std::string where = std::string("element ") + std::to_string(at + 1) + " of " + list;
  if (text.find('\0') != std::string::npos) {
    return self.fail(status::kFailure, std::string(member.name) + " of " + where +
                                           " holds a NUL character, which cannot be stored");
  }
  const std::size_t most = static_cast<std::size_t>(member.capacity) - 1;
  const std::size_t length = utf8_length(text);
  if (length > most) {
    return self.fail(status::kFailure, std::string(member.name) + " of " + where +
                                           " is longer than " + std::to_string(most) +
                                           " characters (" + std::to_string(length) + ")");
  }
  return status::kOk;
}

void clear_list(store::Connection& connection, const char* table, int64_t id) {
  store::StatementLease drop =
      connection.prepare(std::string("DELETE FROM ") + table + " WHERE design_id = ?");
  drop->bind_int(1, id);
  step_on(*drop, table);
}

// Replaces the rows of design `id` in `table` by one row per value, each
// inserted by `insert` with the id as parameter 1 and `bind(statement,
// position, value)` binding the rest (positions count from 1).
template <class Value, class Bind>
void replace_rows(store::Connection& connection, int64_t id, const char* table,
                  const char* insert, const std::vector<Value>& values, Bind bind) {
  clear_list(connection, table, id);
  int64_t position = 0;
  for (const Value& v : values) {
    store::StatementLease add = connection.prepare(insert);
    add->bind_int(1, id);
    bind(*add, ++position, v);
    step_on(*add, table);
  }
}

void write_user_fields(store::Connection& connection, int64_t id,
                       const std::vector<DesignUserFieldValue>& values) {
  replace_rows(connection, id, "zv_design_user_field",
               "INSERT INTO zv_design_user_field (design_id, field_id, value) VALUES (?, ?, ?)",
               values, [](store::Statement& add, int64_t, const DesignUserFieldValue& v) {
                 add.bind_int(2, v.field_id);
                 add.bind_text(3, v.value);
               });
}

void write_styles(store::Connection& connection, int64_t id,
                  const std::vector<DesignStyleValue>& values) {
  replace_rows(connection, id, "zv_design_style",
               "INSERT INTO zv_design_style (design_id, position, code, code_folded, "
               "description) VALUES (?, ?, ?, ?, ?)",
               values, [](store::Statement& add, int64_t position, const DesignStyleValue& v) {
                 add.bind_int(2, position);
                 add.bind_text(3, v.code);
                 add.bind_text(4, fold_case(v.code));
                 add.bind_text(5, v.description);
               });
}

void write_print_items(store::Connection& connection, int64_t id,
                       const std::vector<DesignPrintItemValue>& values) {
  replace_rows(connection, id, "zv_design_print_item",
               "INSERT INTO zv_design_print_item (design_id, position, print_item_id, name) "
               "VALUES (?, ?, ?, ?)",
               values, [](store::Statement& add, int64_t position, const DesignPrintItemValue& v) {
                 add.bind_int(2, position);
                 add.bind_int(3, v.print_item_id);
                 add.bind_text(4, v.name);
               });
}

void write_thumbnails(store::Connection& connection, int64_t id,
                      const std::vector<ThumbnailValue>& values) {
  replace_rows(connection, id, "zv_design_thumbnail",
               "INSERT INTO zv_design_thumbnail (design_id, position, type, data) "
               "VALUES (?, ?, ?, ?)",
               values, [](store::Statement& add, int64_t position, const ThumbnailValue& v) {
                 static const uint8_t kNone = 0;
                 const std::vector<uint8_t>& bytes = *v.data;
                 add.bind_int(2, position);
                 add.bind_int(3, v.type);
                 add.bind_blob(4, bytes.empty() ? &kNone : bytes.data(), bytes.size());
               });
}

// The child tables and the columns a copy carries over (all but design_id).
struct ChildTable {
  const char* table;
  const char* columns;
};
constexpr ChildTable kChildren[] = {
    {"zv_design_user_field", "field_id, value"},
    {"zv_design_style", "position, code, code_folded, description"},
    {"zv_design_print_item", "position, print_item_id, name"},
    {"zv_design_thumbnail", "position, type, data"},
};

}  // namespace

DesignPut& design_put(Object& self) {
  if (KeptPut* kept = std::any_cast<KeptPut>(&self.kept())) return **kept;
  KeptPut made = std::make_shared<DesignPut>();
  DesignPut& put = *made;
  self.kept() = std::move(made);
  return put;
}

const DesignPut* kept_design_put(Object& self) {
  const KeptPut* kept = std::any_cast<KeptPut>(&self.kept());
  return kept != nullptr ? kept->get() : nullptr;
}

HRESULT put_user_fields(Object& self, Call& call) {
  return put_list(self, call, &DesignPut::user_fields, &read_user_field);
}
HRESULT put_styles(Object& self, Call& call) {
  return put_list(self, call, &DesignPut::styles, &read_style);
}
HRESULT put_print_items(Object& self, Call& call) {
  return put_list(self, call, &DesignPut::print_items, &read_print_item);
}

int16_t check_lists(Object& self, const DesignPut& put) {
  if (put.user_fields) {
    std::set<int64_t> seen;
    for (std::size_t i = 0; i < put.user_fields->size(); ++i) {
      const DesignUserFieldValue& v = (*put.user_fields)[i];
      if (int16_t s = check_text(self, "UserFields", i, uf::Value, v.value)) return s;
      if (!seen.insert(v.field_id).second) {
        return self.fail(status::kFailure, "UserFields gives the user field " +
                                               std::to_string(v.field_id) +
                                               " twice; a design holds one value per field");
      }
    }
  }
  if (put.styles) {
    for (std::size_t i = 0; i < put.styles->size(); ++i) {
      const DesignStyleValue& v = (*put.styles)[i];
      if (int16_t s = check_text(self, "Styles", i, st::Code, v.code)) return s;
      if (int16_t s = check_text(self, "Styles", i, st::Description, v.description)) return s;
    }
  }
  if (put.print_items) {
    for (std::size_t i = 0; i < put.print_items->size(); ++i) {
      const DesignPrintItemValue& v = (*put.print_items)[i];
      if (int16_t s = check_text(self, "PrintItems", i, pi::PrintItemName, v.name)) return s;
    }
  }
  return status::kOk;
}

void write_lists(store::Connection& connection, int64_t id, const DesignPut& put) {
  if (put.user_fields) write_user_fields(connection, id, *put.user_fields);
  if (put.styles) write_styles(connection, id, *put.styles);
  if (put.print_items) write_print_items(connection, id, *put.print_items);
  if (put.thumbnails) write_thumbnails(connection, id, *put.thumbnails);
}

void delete_lists(store::Connection& connection, int64_t id) {
  for (const ChildTable& child : kChildren) clear_list(connection, child.table, id);
}

void copy_lists(store::Connection& connection, int64_t from, int64_t to) {
  for (const ChildTable& child : kChildren) {
    store::StatementLease copy = connection.prepare(
        std::string("INSERT INTO ") + child.table + " (design_id, " + child.columns +
        ") SELECT ?, " + child.columns + " FROM " + child.table + " WHERE design_id = ?");
    copy->bind_int(1, to);
    copy->bind_int(2, from);
    step_on(*copy, child.table);
  }
}

std::vector<ThumbnailValue> stored_thumbnails(store::Connection& connection, int64_t id) {
  std::vector<ThumbnailValue> values;
  store::StatementLease read = connection.prepare(
      "SELECT type, data FROM zv_design_thumbnail WHERE design_id = ? ORDER BY position");
  read->bind_int(1, id);
  while (read->step()) {
    values.push_back(ThumbnailValue{
        read->column_int(0), std::make_shared<const std::vector<uint8_t>>(read->column_blob(1))});
  }
  return values;
}

HRESULT design_thumbnails(Object& self, Call& call) {
  if ((call.flags & DISPATCH_PROPERTYPUT) != 0) {
    return put_list(self, call, &DesignPut::thumbnails, &read_thumbnail);
  }
  if (call.count() != 0) return DISP_E_BADPARAMCOUNT;
  self.error_text().clear();
  std::vector<ThumbnailValue> values;
  const DesignPut* put = kept_design_put(self);
  if (put != nullptr && put->thumbnails) {
    values = *put->thumbnails;
  } else {
    if (!self.logged_in()) {
      self.fail(status::kFailure, "not logged in");
      return S_OK;  // VT_EMPTY
    }
    const int16_t s = self.guarded([&](store::Connection& connection) -> int16_t {
      const std::optional<int64_t> id = stored_design_id(self, connection);
      if (id) values = stored_thumbnails(connection, *id);
      return status::kOk;
    });
    if (s != status::kOk) return S_OK;
  }
  SAFEARRAY* array = new_object_array(thumbnail_class(), values.size(),
                                      [&](Object& object, std::size_t i) {
                                        object.cell_by_id(th::Type_.id).number = values[i].type;
                                        set_thumbnail_bytes(object, values[i].data);
                                      });
  if (array == nullptr) return E_OUTOFMEMORY;
result_array(call, VT_DISPATCH, array);
  return S_OK;
}

}  // namespace zurav::control
