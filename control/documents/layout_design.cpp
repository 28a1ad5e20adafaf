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
#include <functional>

#include "objects/classes.h"
#include "contract/classes/design.h"
#include "contract/classes/design_elements.h"
#include "text/fold.h"
#include "documents/layout_rows.h"
#include "documents/layout_select.h"
#include "documents/attached_lists.h"
#include "documents/design_lists.h"
#include "objects/element_objects.h"
#include "objects/rows.h"
#include "search/search_filter.h"
#include "site/status.h"
#include "objects/tree_keys.h"

namespace zurav::control {
namespace {

namespace ld = contract::layout_design;
namespace st = contract::layout_design_style;
namespace dz = contract::design;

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
        self.cell_by_id(ld::Count.id).number = 0;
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
  return open_counted(self, std::move(rows), ld::Count.id,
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

// Sets a cell of `object` from column `column` of the statement's row, by
// the property's type (a NULL integer is the null value, a NULL double 0),
// as though it had been put.
void set_cell(Object& object, const contract::MemberDesc& m, const store::Statement& row,
              int column) {
  Cell& cell = object.cell_by_id(m.id);
  const bool null = row.column_is_null(column);
  switch (m.type) {
    case Type::I2: cell.number = null ? 0 : row.column_int(column); break;
    case Type::I4: cell.number = null ? kNullValue : row.column_int(column); break;
    case Type::R8:
    case Type::Date: cell.real = null ? 0.0 : row.column_double(column); break;
    case Type::Text: cell.text = row.column_text(column); break;
    default: break;
  }
  cell.put = true;
}

// The placed design's key and header: IDesign members and the columns of
// zv_layout_design that hold them, each under its member's column name
// (column_name) unless one is given: the design's key columns are named for
// the design, as the placement has a key of its own.
struct DesignField {
  const contract::MemberDesc* member;
  const char* column = nullptr;
};
constexpr DesignField kDesignFields[] = {
    {&dz::Name, "design_name"},
    {&dz::ResourceId, "design_resource_id"},
    {&dz::Revision, "design_revision"},
    {&dz::Description},
    {&dz::OwnerPubId},
    {&dz::OwnerId},
    {&dz::BoardId},
    {&dz::CustomerPubId},
    {&dz::CustomerId},
    {&dz::DesignerPubId},
    {&dz::DesignerId},
    {&dz::SalespersonPubId},
    {&dz::SalespersonId},
    {&dz::Length},
    {&dz::Width},
    {&dz::Depth},
    {&dz::BlankLength},
    {&dz::BlankHeight},
    {&dz::Area},
    {&dz::Caliper},
    {&dz::GrainDirection},
    {&dz::RuleLength},
    {&dz::Author},
    {&dz::RevisionDate},
    {&dz::SaveDate},
    {&dz::ShortDescription1},
    {&dz::ShortDescription2},
    {&dz::ShortDescription3},
    {&dz::RevisionDescription},
};

std::string design_select() {
  std::string sql = "SELECT ";
  for (const DesignField& f : kDesignFields) {
    if (&f != kDesignFields) sql += ", ";
    sql += f.column != nullptr ? std::string(f.column) : column_name(f.member->name);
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

// Design (get): a new IDesign object holding the placed design's values as
// though they had been put (so its Execute(4) finds the stored design), with
// the Login and Connection of this object.
HRESULT design(Object& self, Call& call) {
  return placement_get(self, call, [&](store::Connection& c, int64_t id) {
    static const std::string sql = design_select();
    store::StatementLease row = c.prepare(sql);
    row->bind_int(1, id);
    if (!row->step()) return object_value(nullptr);
    Object* made = make_object(design_class());
    made->set_login(self.login());
    made->set_connection(self.connection());
    int column = 0;
    for (const DesignField& f : kDesignFields) set_cell(*made, *f.member, *row, column++);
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

// A VT_ARRAY | VT_DISPATCH of `count` new objects of `def`, each filled by
// `fill(object, index)`; VT_EMPTY when memory runs out.
VARIANT object_array(const ClassDef& def, std::size_t count,
                     const std::function<void(Object&, std::size_t)>& fill) {
  VARIANT v;
  VariantInit(&v);
  SAFEARRAY* array = new_object_array(def, count, fill);
  if (array != nullptr) {
    v.vt = VT_ARRAY | VT_DISPATCH;
    v.parray = array;
  }
  return v;
}

// An array of new objects of `def`, one per element of the placement's
// list `kind`, each filled with the element's values by the members its
// table's columns hold. The rows are all read before any object is made.
VARIANT elements_of(store::Connection& c, ListKind kind, int64_t id, const ClassDef& def) {
  const ChildTable& list = child_table(ListOwner::Placement, kind);
  const std::vector<Element> values = read_elements(c, list, id);
  return object_array(def, values.size(), [&](Object& o, std::size_t i) {
    for (std::size_t k = 0; k < list.columns.size(); ++k) {
      const contract::MemberDesc& m = *list.columns[k].member;
      Cell& cell = o.cell_by_id(m.id);
      if (m.type == Type::Text) {
        cell.text = values[i][k].text;
      } else {
        cell.number = values[i][k].number;
      }
    }
  });
}

// PrintItems (get): IDesignPrintItem objects with the placed design's key.
HRESULT print_items(Object& self, Call& call) {
  return placement_get(self, call, [&](store::Connection& c, int64_t id) {
    return elements_of(c, ListKind::PrintItems, id, design_print_item_class());
  });
}

// Thumbnails (get): IThumbnail objects with each thumbnail's type and bytes.
HRESULT thumbnails(Object& self, Call& call) {
  return placement_get(self, call, [&](store::Connection& c, int64_t id) {
    VARIANT v;
    VariantInit(&v);
    SAFEARRAY* array = thumbnail_objects(
        read_elements(c, child_table(ListOwner::Placement, ListKind::Thumbnails), id));
    if (array != nullptr) {
      v.vt = VT_ARRAY | VT_DISPATCH;
      v.parray = array;
    }
    return v;
  });
}

// Styles (get): ILayoutDesignStyle objects with each style's code and the
// description of the site's style with that code.
HRESULT styles(Object& self, Call& call) {
  return placement_get(self, call, [&](store::Connection& c, int64_t id) {
    return elements_of(c, ListKind::Styles, id, layout_design_style_class());
  });
}

}  // namespace

const ClassDef& layout_design_class() {
  static const ClassOutline outline{&ld::kClass,          "placed design", Shape::Entity,
                                    "zv_layout_design",   "zv_layout_design_id",
                                    &placement_actions};
  static const ClassDef def(
      outline, {
                   joined(ld::LayoutName, "zv_layout.name"),
                   joined(ld::LayoutRevision, "zv_layout.revision"),
                   joined(ld::LayoutResourceId, "zv_layout.resource_id"),
                   kept(ld::PrintItemId),
                   kept(ld::Count),
                   custom(ld::Design, &design),
                   custom(ld::Layout, &layout),
                   custom(ld::PrintItems, &print_items),
                   custom(ld::Thumbnails, &thumbnails),
                   custom(ld::Styles, &styles),
               });
  return def;
}

// Values only, made by Styles: no table, no actions.
const ClassDef& layout_design_style_class() {
  static const ClassOutline outline{&st::kClass, "style of a placed design", Shape::Entity,
                                    nullptr, nullptr, nullptr};
  static const ClassDef def(outline, {});
  return def;
}

}  // namespace zurav::control
