// ILayoutDesign: the designs placed in layouts, read only (the main control
// writes them). Execute(4) selects by the values put since the last Reset,
// any of them: the layout's Name (by its fold), ResourceID and Revision and
// the IncludeNum; the placed design's DesignName (by its fold),
// DesignResourceID and DesignRevision; PrintItemID (the placements having
// that print item). With nothing put it lists every placement. Rows come in
// the order of layout name, resource, revision and inclusion number.
//
// Design, Layout, PrintItems, Thumbnails and Styles read the placement that
// the four layout values name (put, or of the current row), without an
// Execute: a new IDesign object holding the placed design's key and header,
// a new ILayout object with the layout's row, and arrays of new
// IDesignPrintItem, IThumbnail and ILayoutDesignStyle objects, in stored
// order. Each is owned by the caller; no placement gives VT_EMPTY.
#include "contract/classes/layout_design.h"

#include <cstring>
#include <optional>
#include <strings.h>

#include "classes.h"
#include "contract/classes/design.h"
#include "contract/classes/design_elements.h"
#include "fold.h"
#include "layout_rows.h"
#include "layout_select.h"
#include "registration.h"
#include "rows.h"
#include "search_filter.h"
#include "status.h"
#include "tree_keys.h"
#include "utf.h"

namespace zurav::control {
namespace {

namespace ld = contract::layout_design;
namespace st = contract::layout_design_style;
namespace dz = contract::design;
namespace pi = contract::design_print_item;
namespace th = contract::thumbnail;

// A value joined from the layout row, under the alias l.
std::string layout_value(const Member& m) {
  const char* dot = std::strchr(m.source, '.');
  return std::string("l.") + (dot + 1);
}

const std::string& placement_columns(const ClassDef& def) {
  static const std::string columns = layouts::select_list(def, "d", &layout_value);
  return columns;
}

// The conditions of the values put, in a fixed order.
struct Condition {
  DISPID id;
  const char* sql;
  bool folded;  // a text compared by its fold
};
constexpr Condition kConditions[] = {
    {ld::LayoutName.id, "l.name_folded = ?", true},
    {ld::LayoutResourceId.id, "l.resource_id = ?", false},
    {ld::LayoutRevision.id, "l.revision = ?", false},
    {ld::IncludeNum.id, "d.include_num = ?", false},
    {ld::DesignName.id, "d.design_name_folded = ?", true},
    {ld::DesignResourceId.id, "d.design_resource_id = ?", false},
    {ld::DesignRevision.id, "d.design_revision = ?", false},
    {ld::PrintItemId.id,
     "EXISTS (SELECT 1 FROM zv_layout_design_print_item p WHERE p.placement_id = d.id AND "
     "p.print_item_id = ?)",
     false},
};

int16_t select_placements(Object& self, store::Connection& connection) {
  std::string sql = "SELECT " + placement_columns(self.def()) +
                    " FROM zv_layout_design d JOIN zv_layout l ON l.id = d.layout_id";
  std::vector<const Condition*> used;
  for (const Condition& c : kConditions) {
    const Cell& value = self.cell_by_id(c.id);
    if (!value.put) continue;
    if (c.folded) {
      const char* name = self.def().find(c.id)->name;
      if (int16_t s = tree::check_blanks(self, name, value.text)) {
        self.close_result();
        layouts::kept(self).count = 0;
        return s;
      }
    }
    sql += used.empty() ? " WHERE " : " AND ";
    sql += c.sql;
    used.push_back(&c);
  }
  sql += " ORDER BY " + connection.dialect().text_order("l.name_folded") +
         ", l.resource_id, l.revision, d.include_num";
  store::StatementLease select = connection.prepare(sql);
  int index = 1;
  for (const Condition* c : used) {
    const Cell& value = self.cell_by_id(c->id);
    if (c->folded) {
      select->bind_text(index++, fold_case(value.text));
    } else {
      select->bind_int(index++, value.number);
    }
  }
  PackedRows rows;
  while (select->step()) rows.append(*select, self.def());
  return layouts::answer_rows(self, std::move(rows),
                              "no placed design is stored that the select asks for");
}

int16_t placement_actions(Object& self, store::Connection& connection, int16_t action) {
  switch (action) {
    case 1:
    case 2:
    case 3:
      return self.fail(status::kFailure,
                       "ILayoutDesign is read only: placed designs are written through the main "
                       "control");
    case 4: return select_placements(self, connection);
    default: return -1;
  }
}

// The placement the object's four layout values name.
layouts::PlacementKey placement_key(Object& self) {
  layouts::PlacementKey key;
  key.layout.name = self.cell_by_id(ld::LayoutName.id).text;
  key.layout.resource_id = static_cast<int32_t>(self.cell_by_id(ld::LayoutResourceId.id).number);
  key.layout.revision = static_cast<int32_t>(self.cell_by_id(ld::LayoutRevision.id).number);
  key.include_num = static_cast<int32_t>(self.cell_by_id(ld::IncludeNum.id).number);
  return key;
}

// A get of the placement's own: checks the login, finds the placement and
// answers what `make(connection, placement id)` gives (VT_EMPTY when the
// placement is not stored or the store failed, ErrorText then says why).
template <class Make>
HRESULT placement_get(Object& self, Call& call, Make&& make) {
  self.error_text().clear();
  VARIANT out;
  VariantInit(&out);
  if (!self.logged_in()) {
    self.fail(status::kFailure, "not logged in");
  } else {
    self.guarded([&](store::Connection& c) -> int16_t {
      const std::optional<int64_t> id = layouts::find_placement(c, placement_key(self));
      if (id) out = make(c, *id);
      return status::kOk;
    });
  }
  set_result(call, out);
  return S_OK;
}

// An object of one of the control's classes, created as the class registry
// creates it (the fault plan's failed creations included); null when it
// cannot be made.
IDispatch* new_element(Object& self, const char* clsid) {
  for (const ClassDef* def : all_classes()) {
    if (strcasecmp(def->clsid(), clsid) == 0) {
      IDispatch* made = create_for_registry(*def);
      if (made == nullptr) self.fail(status::kFailure, std::string("an object of ") +
                                                            def->name() + " could not be made");
      return made;
    }
  }
  self.fail(status::kFailure, std::string("the class ") + clsid + " is not in this control");
  return nullptr;
}

// Puts `value` (owned, cleared here) into member `id` of `object`.
bool put(IDispatch* object, DISPID id, VARIANT value) {
  DISPPARAMS params{&value, 1};
  const HRESULT hr = object->Invoke(id, DISPATCH_PROPERTYPUT, &params, nullptr);
  VariantClear(&value);
  return SUCCEEDED(hr);
}

VARIANT number(VARTYPE vt, int64_t value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  if (vt == VT_I2) v.iVal = static_cast<int16_t>(value);
  if (vt == VT_I4) v.lVal = static_cast<int32_t>(value);
  return v;
}

VARIANT real(VARTYPE vt, double value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  if (vt == VT_R8) v.dblVal = value;
  if (vt == VT_DATE) v.date = value;
  return v;
}

VARIANT text(std::string_view utf8) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = bstr_from_utf8(utf8);
  return v;
}

// Puts column `column` of the statement's row into the property `m`, by
// the property's type (a NULL integer is the null value, a NULL double 0).
bool put_column(IDispatch* object, const contract::MemberDesc& m, const store::Statement& row,
                int column) {
  const bool null = row.column_is_null(column);
  switch (m.type) {
    case Type::I2: return put(object, m.id, number(VT_I2, null ? 0 : row.column_int(column)));
    case Type::I4:
      return put(object, m.id, number(VT_I4, null ? kNullValue : row.column_int(column)));
    case Type::R8: return put(object, m.id, real(VT_R8, null ? 0.0 : row.column_double(column)));
    case Type::Date:
      return put(object, m.id, real(VT_DATE, null ? 0.0 : row.column_double(column)));
    case Type::Text: return put(object, m.id, text(row.column_text_view(column)));
    default: return false;
  }
}

// Puts the element's Login and Connection from `self`.
void carry_login(Object& self, IDispatch* object, const contract::ClassDesc& desc) {
  if (desc.login != nullptr && self.login() != nullptr) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = self.login();
    self.login()->AddRef();
    put(object, desc.login->id, v);
  }
  if (desc.connection != nullptr && self.connection() != nullptr) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = self.connection();
    self.connection()->AddRef();
    put(object, desc.connection->id, v);
  }
}

// The placed design's key and header: IDesign members and the columns of
// zv_layout_design that hold them.
struct DesignField {
  const contract::MemberDesc* member;
  const char* column;
};
constexpr DesignField kDesignFields[] = {
    {&dz::Name, "design_name"},
    {&dz::ResourceId, "design_resource_id"},
    {&dz::Revision, "design_revision"},
    {&dz::Description, "description"},
    {&dz::OwnerPubId, "owner_pub_id"},
    {&dz::OwnerId, "owner_id"},
    {&dz::BoardId, "board_id"},
    {&dz::CustomerPubId, "customer_pub_id"},
    {&dz::CustomerId, "customer_id"},
    {&dz::DesignerPubId, "designer_pub_id"},
    {&dz::DesignerId, "designer_id"},
    {&dz::SalespersonPubId, "salesperson_pub_id"},
    {&dz::SalespersonId, "salesperson_id"},
    {&dz::Length, "length"},
    {&dz::Width, "width"},
    {&dz::Depth, "depth"},
    {&dz::BlankLength, "blank_length"},
    {&dz::BlankHeight, "blank_height"},
    {&dz::Area, "area"},
    {&dz::Caliper, "caliper"},
    {&dz::GrainDirection, "grain_direction"},
    {&dz::RuleLength, "rule_length"},
    {&dz::Author, "author"},
    {&dz::RevisionDate, "revision_date"},
    {&dz::SaveDate, "save_date"},
    {&dz::ShortDescription1, "short_description1"},
    {&dz::ShortDescription2, "short_description2"},
    {&dz::ShortDescription3, "short_description3"},
    {&dz::RevisionDescription, "revision_description"},
};

std::string design_select() {
  std::string sql = "SELECT ";
  for (const DesignField& f : kDesignFields) {
    if (&f != kDesignFields) sql += ", ";
    sql += f.column;
  }
  return sql + " FROM zv_layout_design WHERE id = ?";
}

VARIANT object_value(IDispatch* object) {
  VARIANT v;
  VariantInit(&v);
  if (object != nullptr) {
    v.vt = VT_DISPATCH;
    v.pdispVal = object;
  }
  return v;
}

// Design (get): a new IDesign object holding the placed design's values.
HRESULT design(Object& self, Call& call) {
  return placement_get(self, call, [&](store::Connection& c, int64_t id) {
    static const std::string sql = design_select();
    store::StatementLease row = c.prepare(sql);
    row->bind_int(1, id);
    if (!row->step()) return object_value(nullptr);
    IDispatch* made = new_element(self, dz::kClass.clsid);
    if (made == nullptr) return object_value(nullptr);
    carry_login(self, made, dz::kClass);
    int column = 0;
    for (const DesignField& f : kDesignFields) {
      if (!put_column(made, *f.member, *row, column++)) {
        made->Release();
        self.fail(status::kFailure, std::string("the design object refused its ") +
                                        f.member->name);
        return object_value(nullptr);
      }
    }
    return object_value(made);
  });
}

// Layout (get): a new ILayout object with the placement's layout.
HRESULT layout(Object& self, Call& call) {
  return placement_get(self, call, [&](store::Connection& c, int64_t id) {
    store::StatementLease row = c.prepare("SELECT layout_id FROM zv_layout_design WHERE id = ?");
    row->bind_int(1, id);
    if (!row->step()) return object_value(nullptr);
    return object_value(layout_object(self, c, row->column_int(0)));
  });
}

// Objects made for an array; released unless handed to the array, also
// when a store failure ends the list.
struct Made {
  std::vector<IDispatch*> objects;
  Made() = default;
  Made(const Made&) = delete;
  ~Made() {
    for (IDispatch* o : objects) o->Release();
  }
};

// A VT_ARRAY | VT_DISPATCH of the objects (the array takes its own
// references; ours are released).
VARIANT object_array(Made& made) {
  std::vector<IDispatch*>& objects = made.objects;
  VARIANT v;
  VariantInit(&v);
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<uint32_t>(objects.size()));
  for (std::size_t i = 0; array != nullptr && i < objects.size(); ++i) {
    const int32_t at = static_cast<int32_t>(i);
    SafeArrayPutElement(array, &at, objects[i]);
  }
  for (IDispatch* o : objects) o->Release();
  objects.clear();
  if (array != nullptr) {
    v.vt = VT_ARRAY | VT_DISPATCH;
    v.parray = array;
  }
  return v;
}

// Makes one element per row of `sql` (the placement id bound) with
// `fill(element, row)`; an element that cannot be made or filled ends the
// list there (ErrorText says why).
template <class Fill>
VARIANT elements(Object& self, store::Connection& c, const char* sql, int64_t id,
                 const char* clsid, Fill&& fill) {
  store::StatementLease rows = c.prepare(sql);
  rows->bind_int(1, id);
  Made made;
  while (rows->step()) {
    IDispatch* element = new_element(self, clsid);
    if (element == nullptr) break;
    made.objects.push_back(element);
    if (!fill(element, *rows)) {
      self.fail(status::kFailure, std::string("an element of the placement refused a value"));
      break;
    }
  }
  return object_array(made);
}

// PrintItems (get): IDesignPrintItem objects with the placed design's key.
HRESULT print_items(Object& self, Call& call) {
  return placement_get(self, call, [&](store::Connection& c, int64_t id) {
    return elements(self, c,
                    "SELECT p.print_item_id, p.name, d.design_name, d.design_resource_id, "
                    "d.design_revision FROM zv_layout_design_print_item p JOIN zv_layout_design "
                    "d ON d.id = p.placement_id WHERE p.placement_id = ? ORDER BY p.position",
                    id, pi::kClass.clsid, [](IDispatch* o, const store::Statement& row) {
                      return put_column(o, pi::PrintItemId, row, 0) &&
                             put_column(o, pi::PrintItemName, row, 1) &&
                             put_column(o, pi::DesignName, row, 2) &&
                             put_column(o, pi::ResourceId, row, 3) &&
                             put_column(o, pi::Revision, row, 4);
                    });
  });
}

// Thumbnails (get): IThumbnail objects with each thumbnail's type and bytes.
HRESULT thumbnails(Object& self, Call& call) {
  return placement_get(self, call, [&](store::Connection& c, int64_t id) {
    return elements(self, c,
                    "SELECT type, data FROM zv_layout_design_thumbnail WHERE placement_id = ? "
                    "ORDER BY position",
                    id, th::kClass.clsid, [](IDispatch* o, const store::Statement& row) {
                      const std::vector<uint8_t> bytes = row.column_blob(1);
                      SAFEARRAY* array =
                          SafeArrayCreateVector(VT_UI1, 0, static_cast<uint32_t>(bytes.size()));
                      if (array == nullptr) return false;
                      if (!bytes.empty()) std::memcpy(array->pvData, bytes.data(), bytes.size());
                      VARIANT data;
                      VariantInit(&data);
                      data.vt = VT_ARRAY | VT_UI1;
                      data.parray = array;
                      return put_column(o, th::Type_, row, 0) && put(o, th::Data.id, data);
                    });
  });
}

const std::string& style_select() {
  static const std::string sql =
      "SELECT " +
      layouts::select_list(layout_design_style_class(), "s",
                           [](const Member&) {
                             return std::string(
                                 "(SELECT MIN(c.description) FROM zv_characteristic c "
                                 "WHERE c.code = s.code)");
                           }) +
      " FROM zv_layout_design_style s WHERE s.placement_id = ? ORDER BY s.position";
  return sql;
}

// Styles (get): ILayoutDesignStyle objects with each style's code and the
// description of the site's style with that code.
HRESULT styles(Object& self, Call& call) {
  return placement_get(self, call, [&](store::Connection& c, int64_t id) {
    store::StatementLease rows = c.prepare(style_select());
    rows->bind_int(1, id);
    Made made;
    while (rows->step()) {
      PackedRows one;
      one.append(*rows, layout_design_style_class());
      Object* style = make_object(layout_design_style_class());
      made.objects.push_back(style);
      style->open_result(std::move(one));
    }
    return object_array(made);
  });
}

int16_t style_actions(Object& self, store::Connection&, int16_t) {
  return self.fail(status::kFailure, "a style of a placed design is only read");
}

}  // namespace

const ClassDef& layout_design_class() {
  static const ClassOutline outline{&ld::kClass,          "placed design", Shape::Entity,
                                    "zv_layout_design",   "zv_layout_design_id",
                                    &placement_actions};
  // Columns in the order of the library's placed-design read.
  static const ClassDef def(
      outline, {
                   joined(ld::LayoutName, "layout_name", "zv_layout.name"),
                   joined(ld::LayoutRevision, "layout_revision", "zv_layout.revision"),
                   joined(ld::LayoutResourceId, "layout_resource_id", "zv_layout.resource_id"),
                   data(ld::IncludeNum, "include_num"),
                   data(ld::DesignName, "design_name"),
                   data(ld::DesignResourceId, "design_resource_id"),
                   data(ld::DesignRevision, "design_revision"),
                   data(ld::PrintItemId, nullptr),
                   custom(ld::Count, &layouts::count),
                   custom(ld::Design, &design),
                   custom(ld::Layout, &layout),
                   custom(ld::PrintItems, &print_items),
                   custom(ld::Thumbnails, &thumbnails),
                   custom(ld::Styles, &styles),
               });
  return def;
}

const ClassDef& layout_design_style_class() {
  static const ClassOutline outline{&st::kClass, "style of a placed design", Shape::Entity,
                                    "zv_layout_design_style", nullptr, &style_actions};
  static const ClassDef def(outline,
                            {
                                data(st::Code, "code"),
                                joined(st::Description, "description", "zv_characteristic.description"),
                            });
  return def;
}

}  // namespace zurav::control
