// ILayout: the stored layout revisions, read only (the main control writes
// them, main_control_layouts.cpp). Execute(4) selects by the key values put
// since the last Reset — Name (compared by its fold), ResourceID, Revision,
// any of them, so Name and ResourceID give every revision of a layout — and
// by the search conditions of Filter; with nothing put it lists every layout.
// Rows come in the order of name, resource and revision. ResourceName is
// read from the layout's resource.
#include "contract/classes/layout.h"

#include "objects/classes.h"
#include "text/fold.h"
#include "documents/layout_rows.h"
#include "documents/layout_select.h"
#include "objects/rows.h"
#include "search/search_filter.h"
#include "site/status.h"
#include "objects/tree_keys.h"

namespace zurav::control {
namespace {

namespace ly = contract::layout;

// The joined ResourceName, under the search table's alias of zv_layout.
std::string resource_name(const Member&) {
  return "(SELECT r.name FROM zv_resource r WHERE r.id = l.resource_id)";
}

const std::string& layout_columns(const ClassDef& def) {
  static const std::string columns = layouts::select_list(def, "l", &resource_name);
  return columns;
}

// Filter (put): a copy of the array of search conditions, compiled at the
// next Execute(4). VT_EMPTY or VT_NULL puts no filter.
HRESULT put_filter(Object& self, Call& call) {
  if (call.count() != 1) return DISP_E_BADPARAMCOUNT;
  auto copy = std::shared_ptr<VARIANT>(new VARIANT, [](VARIANT* v) {
    VariantClear(v);
    delete v;
  });
  VariantInit(copy.get());
  const HRESULT hr = VariantCopy(copy.get(), &call.arg(0));
  if (FAILED(hr)) return hr;
  layouts::kept(self).filter = std::move(copy);
  return S_OK;
}

// The key conditions put, ANDed to the filter's.
void add_condition(FilterSql* sql, const char* condition, SearchValue value) {
  sql->where = sql->where.empty() ? std::string(condition)
                                  : "(" + sql->where + ") AND " + condition;
  sql->values.push_back(std::move(value));
}

SearchValue int_value(int64_t number) {
  SearchValue v;
  v.type = SearchValue::Type::Int;
  v.number = number;
  return v;
}

int16_t select_layouts(Object& self, store::Connection& connection) {
  FilterSql sql;
  const std::shared_ptr<VARIANT> filter = layouts::kept(self).filter;
  if (filter) {
    std::string error;
    if (!compile_filter(*filter, layout_search_table(), connection.dialect(), &sql, &error)) {
      self.close_result();
      self.cell_by_id(ly::Count.id).number = 0;
      return self.fail(status::kFailure, error);
    }
  }
  const Cell& name = self.cell_by_id(ly::Name.id);
  const Cell& resource = self.cell_by_id(ly::ResourceId.id);
  const Cell& revision = self.cell_by_id(ly::Revision.id);
  if (name.put) {
    if (int16_t s = tree::check_blanks(self, "Name", name.text)) {
      self.close_result();
      self.cell_by_id(ly::Count.id).number = 0;
      return s;
    }
    SearchValue folded;
    folded.text = fold_case(name.text);
    add_condition(&sql, "l.name_folded = ?", std::move(folded));
  }
  if (resource.put) add_condition(&sql, "l.resource_id = ?", int_value(resource.number));
  if (revision.put) add_condition(&sql, "l.revision = ?", int_value(revision.number));
  store::StatementLease select = connection.prepare(
      filtered_select(layout_search_table(), layout_columns(self.def()), sql,
                      "ORDER BY " + connection.dialect().text_order("l.name_folded") +
                          ", l.resource_id, l.revision"));
  bind_filter(*select, sql);
  PackedRows rows;
  while (select->step()) rows.append(*select, self.def());
  return open_counted(
      self, std::move(rows), ly::Count.id,
      name.put && resource.put && revision.put
          ? "no " + layouts::describe(layouts::LayoutKey{name.text, static_cast<int32_t>(resource.number),
                                       static_cast<int32_t>(revision.number)}) +
                " is stored"
          : "no layout is stored that the select asks for");
}

int16_t layout_actions(Object& self, store::Connection& connection, int16_t action) {
  switch (action) {
    case 1:
    case 2:
    case 3:
      return self.fail(status::kFailure,
                       "ILayout is read only: layouts are written through the main control");
    case 4: return select_layouts(self, connection);
    default: return -1;
  }
}

}  // namespace

const ClassDef& layout_class() {
  static const ClassOutline outline{&ly::kClass,  "layout", Shape::Entity,
                                    "zv_layout",  "zv_layout_id", &layout_actions};
  static const ClassDef def(
      outline, {
                   caseless(ly::Name, Key::GivenCaseless),
                   key(ly::Revision, Key::Given),
                   key(ly::ResourceId, Key::Given),
                   joined(ly::ResourceName, "zv_resource.name"),
                   kept(ly::Count),
                   custom(ly::Filter, &put_filter),
               });
  return def;
}

Object* layout_object(Object& from, store::Connection& connection, int64_t layout_id) {
  const ClassDef& def = layout_class();
  static const std::string sql =
      "SELECT " + layout_columns(def) + " FROM zv_layout l WHERE l.id = ?";
  store::StatementLease one = connection.prepare(sql);
  one->bind_int(1, layout_id);
  Object* found = object_with_row(def, from, *one);
  if (found != nullptr) found->cell_by_id(ly::Count.id).number = 1;
  return found;
}

}  // namespace zurav::control
