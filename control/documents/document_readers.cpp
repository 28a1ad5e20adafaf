// The main control's readers of the row protocol (row_protocol.h): the
// revisions of designs and layouts, the designs placed in layouts, and the
// attached lists of each (user fields, styles, print items, thumbnails),
// plus the styles (the site's characteristics) and the machines of layouts.
//
// A named reader takes the key of OpenQuery and the document's key values
// by reference: (resource id, revision) of a design or layout, (layout
// resource id, layout revision, include number) of a placed design. -1
// stands for any value. Names are compared by their case fold. Rows come in
// the order of the key values, then of the list's own order (field id,
// position, include number).
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "contract/classes/design.h"
#include "contract/classes/main_control.h"
#include "text/fold.h"
#include "documents/attached_lists.h"
#include "documents/main_control_documents.h"
#include "documents/layout_rows.h"
#include "frame/main_control_support.h"
#include "documents/row_protocol.h"
#include "util/strings.h"

namespace zurav::control {
namespace {

namespace m = contract::main_control;
using row_protocol::book_of;
using row_protocol::Out;
using row_protocol::QueryBook;
using row_protocol::ResultSet;
using row_protocol::Row;
using row_protocol::Slot;

// The documents a named reader reads: the table (with the joins that reach
// the key values), its condition on the name and key values, the key
// columns and their order.
struct Scope {
  std::string from;
  std::string where;
  std::string key_columns;
  int key_count;
};

// The documents of `table` (alias `a`) by name, resource id and revision.
Scope document_scope(const std::string& table, const std::string& a) {
  return Scope{" FROM " + table + " " + a,
               " WHERE " + a + ".name_folded = ? AND (? = -1 OR " + a +
                   ".resource_id = ?) AND (? = -1 OR " + a + ".revision = ?)",
               a + ".resource_id, " + a + ".revision", 2};
}
const Scope& design_scope() {
  static const Scope s = document_scope("zv_design", "d");
  return s;
}
const Scope& layout_scope() {
  static const Scope s = document_scope("zv_layout", "l");
  return s;
}
const Scope& placement_scope() {
  static const Scope s{" FROM zv_layout l JOIN zv_layout_design e ON e.layout_id = l.id",
                       layout_scope().where + " AND (? = -1 OR e.include_num = ?)",
                       "l.resource_id, l.revision, e.include_num", 3};
  return s;
}

// The expressions of a select list, split at its top-level commas.
std::vector<std::string> split_columns(const std::string& list) {
  std::vector<std::string> out;
  std::string current;
  int depth = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const char c = list[i];
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      out.push_back(current);
      current.clear();
      while (i + 1 < list.size() && list[i + 1] == ' ') ++i;
      continue;
    }
    current += c;
  }
  out.push_back(current);
  return out;
}

struct NamedReader {
  DISPID id;
  int key_count;
  std::vector<Slot> slots;           // the key values (written back), then the outputs
  std::vector<std::string> columns;  // the column of each slot
  std::string tail;                  // from, condition and order
  std::string sql;                   // the select of every column
  const MemberDesc* member = nullptr;  // the reader's description

  // The select with the column of each slot in `left_out` (bit per slot)
  // read as NULL: a caller that omits outputs spares the store reading
  // them (a select of the key columns alone is served by the key index).
  std::string select(uint64_t left_out) const {
    std::string out = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) out += ", ";
      out += (left_out >> i & 1) != 0 ? "NULL" : columns[i];
    }
    return out + tail;
  }
};

// A reader of `scope` delivering `columns` (one per key value and output of
// the reader's description), from `joins` (added to the scope's tables), in
// key order, then `order`.
NamedReader named(const MemberDesc& member, const Scope& scope, const std::string& columns,
                  const std::string& joins = "", const std::string& order = "") {
  NamedReader r{member.id, scope.key_count, row_protocol::slots_of(member, 1),
                split_columns(scope.key_columns + ", " + columns),
                scope.from + joins + scope.where + " ORDER BY " + scope.key_columns + order, ""};
  const bool keys_match =
      std::count_if(r.slots.begin(), r.slots.end(), [](const Slot& s) { return s.write_back; }) ==
      scope.key_count;
  if (!keys_match || r.columns.size() != r.slots.size()) {
    throw std::logic_error("reader " + std::to_string(member.id) + " has " +
                           std::to_string(r.columns.size()) + " columns for " +
                           std::to_string(r.slots.size()) + " values");
  }
  r.sql = r.select(0);
  r.member = &member;
  return r;
}

// A reader of a document's attached list: the list's stored columns (after
// its position where `with_position`) from its child table under `alias`,
// joined to the document's row `owner`, in the list's order.
NamedReader list_reader(const MemberDesc& member, const Scope& scope, const char* owner,
                        ListOwner of, ListKind kind, const char* alias, bool with_position) {
  const ChildTable& list = child_table(of, kind);
  const std::string a = alias;
  std::string columns = with_position ? a + ".position" : "";
  for (const ListColumn& c : list.columns) {
    if (c.read_only) continue;
    columns += (columns.empty() ? "" : ", ") + a + "." + c.column;
  }
  return named(member, scope, columns,
               " JOIN " + std::string(list.table) + " " + a + " ON " + a + "." + list.owner_column +
                   " = " + owner + ".id",
               ", " + a + "." + (list.positioned ? "position" : list.order_column));
}

const std::vector<NamedReader>& named_readers() {
  static const std::string kResourceName =
      " LEFT JOIN zv_resource r ON r.id = e.design_resource_id";
  static const std::vector<NamedReader> readers{
      named(m::GetDesignRevision, design_scope(), layouts::size_columns("d")),
      list_reader(m::GetDesignUserField, design_scope(), "d", ListOwner::Design,
                  ListKind::UserFields, "u", false),
      list_reader(m::GetDesignStyle, design_scope(), "d", ListOwner::Design, ListKind::Styles, "s",
                  false),
      list_reader(m::GetDesignPrintItem, design_scope(), "d", ListOwner::Design,
                  ListKind::PrintItems, "p", false),
      list_reader(m::GetDesignThumbnail, design_scope(), "d", ListOwner::Design,
                  ListKind::Thumbnails, "t", true),
      named(m::GetLayoutRevision, layout_scope(),
            "l.sheet_width, l.sheet_length, l.grain_direction, l.run_length, l.revision_date, "
            "l.save_date, l.description, l.author, l.revision_description"),
      list_reader(m::GetLayoutUserField, layout_scope(), "l", ListOwner::Layout,
                  ListKind::UserFields, "u", false),
      named(m::GetLayoutPrintItem, layout_scope(),
            "p.layout_value1, e.design_name, e.design_resource_id, COALESCE(r.name, ''), "
            "e.design_revision, p.print_item_id, p.name, p.number_up, p.layout_value2",
            " JOIN zv_layout_design e ON e.layout_id = l.id JOIN zv_layout_design_print_item p "
            "ON p.placement_id = e.id" +
                kResourceName,
            ", e.include_num, p.position"),
      named(m::GetEmbDesign, placement_scope(),
            "e.design_name, e.design_resource_id, COALESCE(r.name, ''), e.design_revision, "
            "e.database_id, e.path", kResourceName),
      named(m::GetEmbDesignSizes, placement_scope(), layouts::size_columns("e")),
      named(m::GetEmbDesignInfo, placement_scope(),
            "e.description, e.author, e.owner_pub_id, e.owner_id, e.customer_pub_id, "
            "e.customer_id, e.designer_pub_id, e.designer_id, e.salesperson_pub_id, "
            "e.salesperson_id, e.board_id, e.short_description1, e.short_description2, "
            "e.short_description3, e.revision_description"),
      list_reader(m::GetEmbDesignUserField, placement_scope(), "e", ListOwner::Placement,
                  ListKind::UserFields, "u", false),
  };
  return readers;
}

const NamedReader& named_reader(DISPID id) {
  for (const NamedReader& r : named_readers()) {
    if (r.id == id) return r;
  }
  // The member table names only readers of the list above.
  throw std::logic_error("no reader for dispatch id " + std::to_string(id));
}

// The rows of `sql` after `bind`, each value read as its slot delivers it;
// the values of the slots in `left_out` are not read.
template <class Bind>
std::vector<Row> select_rows(store::Connection& connection, const std::string& sql,
                             const std::vector<Slot>& slots, Bind&& bind,
                             uint64_t left_out = 0) {
  store::StatementLease read = connection.prepare(sql);
  bind(*read);
  // A row ends with its last value read: the slots left out after it have
  // no value at all (deliver() writes only the values a row has).
  std::size_t width = slots.size();
  while (width > 0 && (left_out >> (width - 1) & 1) != 0) --width;
  std::vector<Row> rows;
  while (read->step()) {
    Row& row = rows.emplace_back();
    row.reserve(width);
    for (std::size_t c = 0; c < width; ++c) {
      if ((left_out >> c & 1) != 0) {
        row.emplace_back();
      } else {
        row.push_back(row_protocol::column_value(*read, static_cast<int>(c), slots[c].kind));
      }
    }
  }
  return rows;
}

// Fills `set` for `reader` by `load` (on the default connection) unless it
// is open for that reader already, then delivers its next row. A fresh set
// keeps `left_out` and `keys`, what `load` selected it by.
template <class Load>
HRESULT deliver_from(Object& self, Call& call, ResultSet& set, const std::vector<Slot>& slots,
                     Load&& load, uint64_t left_out = 0,
                     const std::array<int32_t, 3>& keys = {}) {
  const DISPID reader = call.member->id;
  if (!set.open || set.reader != reader) {
    set.close();
    ResultSet fresh;
    const int16_t s = on_default(self, [&](store::Connection& connection) -> int16_t {
      fresh.rows = load(connection);
      return status::kOk;
    });
    if (s != status::kOk) return answer_status(call, s);
    fresh.open = true;
    fresh.reader = reader;
    fresh.left_out = left_out;
    fresh.keys = keys;
    set = std::move(fresh);
  }
  HRESULT hr = S_OK;
  const int16_t s = row_protocol::deliver(call, set, slots, &hr);
  if (FAILED(hr)) return hr;
  return answer_status(call, s);
}

int16_t unknown_key(const std::string& key) {
  return main_failure(status::kFailure,
                      "no query has the key \"" + key +
                          "\": open one with OpenQuery first (a key is forgotten once " +
                          std::to_string(QueryBook::kMostQueries) + " newer queries were opened)");
}

// OpenQuery(key out, name).
HRESULT open_query(Object& self, Call& call) {
  MethodArgs args(call, m::OpenQuery);
  if (args.failed()) return args.finish(call);
  const std::string& name = args.text(1);
  if (!by_reference(call, 0)) return DISP_E_TYPEMISMATCH;
  const HRESULT hr = out_text(call, 0, book_of(self).open(name));
  if (FAILED(hr)) return hr;
  return answer_status(call, status::kOk);
}

HRESULT end_query(Object& self, Call& call) {
  book_of(self).end_current();
  return answer_status(call, status::kOk);
}

// A named reader: (key, key values by reference, outputs).
HRESULT read_named(Object& self, Call& call) {
  const NamedReader& reader = named_reader(call.member->id);
  const MethodArgs args(call, *reader.member);
  if (FAILED(args.hr())) return args.hr();
  const std::string& key = args.text(0);
  std::array<int32_t, 3> values{};
  for (int k = 0; k < reader.key_count; ++k) values[k] = args.i4(static_cast<uint32_t>(1 + k));
  QueryBook::Query* query = book_of(self).find(key);
  if (query == nullptr) return answer_status(call, unknown_key(key));
  ResultSet& set = query->result;
  // Which outputs the call omits matters to a fresh select, and to a set
  // selected without some columns; a set with every column serves any call.
  const bool continues = set.open && set.reader == reader.id;
  const uint64_t left_out =
      continues && set.left_out == 0 ? 0 : row_protocol::omitted_slots(call, reader.slots);
  const auto load = [&reader, query](const std::array<int32_t, 3>& keys, uint64_t mask) {
    return [&reader, query, &keys, mask](store::Connection& c) {
      return select_rows(
          c, mask == 0 ? reader.sql : reader.select(mask), reader.slots,
          [&](store::Statement& s) {
            int at = 1;
            s.bind_text(at++, fold_case(query->name));
            for (int k = 0; k < reader.key_count; ++k) {
              s.bind_int(at++, keys[k]);
              s.bind_int(at++, keys[k]);
            }
          },
          mask);
    };
  };
  if (continues && (set.left_out & ~left_out) != 0) {
    // This call wants a value the rows were selected without: the rows are
    // selected again with it, by the same key values, from the same row on.
    const uint64_t wider = set.left_out & left_out;
    std::vector<Row> rows;
    const int16_t s = on_default(self, [&](store::Connection& c) -> int16_t {
      rows = load(set.keys, wider)(c);
      return status::kOk;
    });
    if (s != status::kOk) return answer_status(call, s);
    set.rows = std::move(rows);
    set.left_out = wider;
  }
  return deliver_from(self, call, set, reader.slots, load(values, left_out), left_out, values);
}

// GetStyle(key by reference, description out): with the empty key, every
// style (characteristic) in tree order; with the key of OpenQuery(code),
// the styles of that code (blanks around it ignored, compared by case
// fold). Each row writes its code into the key argument, so a caller
// listing every style may pass that argument back unchanged: while the list
// is open, the code it last wrote continues it.
HRESULT get_style(Object& self, Call& call) {
  static const std::vector<Slot> kSlots = row_protocol::slots_of(m::GetStyle, 0);
  const MethodArgs args(call, m::GetStyle);
  if (FAILED(args.hr())) return args.hr();
  const std::string& key = args.text(0);
  QueryBook& book = book_of(self);
  const auto load = [&self](const std::string* code) {
    return [&self, code](store::Connection& c) {
      std::vector<Row> rows =
          select_rows(c,
                      "SELECT code, description FROM zv_characteristic ORDER BY " +
                          c.dialect().text_order("node_key"),
                      kSlots, [](store::Statement&) {});
      if (code == nullptr) return rows;
      const std::string wanted = fold_case(util::trim_blanks(*code));
      std::vector<Row> kept;
      for (Row& row : rows) {
        if (fold_case(util::trim_blanks(row[0].text)) == wanted) kept.push_back(std::move(row));
      }
      return kept;
    };
  };
  ResultSet& all = book.list(call.member->id);
  const bool continues =
      all.open && all.next > 0 && !key.empty() && all.rows[all.next - 1][0].text == key;
  if (key.empty() || continues) return deliver_from(self, call, all, kSlots, load(nullptr));
  QueryBook::Query* query = book.find(key);
  if (query == nullptr) return answer_status(call, unknown_key(key));
  return deliver_from(self, call, query->result, kSlots, load(&query->name));
}

// GetMachine1/2/3(machine id out, short description out, long description
// out): the machines of kind 1, 2 or 3, by id; no key.
HRESULT get_machine(Object& self, Call& call) {
  // The three kinds deliver the same arguments.
  static const std::vector<Slot> kSlots = row_protocol::slots_of(m::GetMachine1, 0);
  const DISPID id = call.member->id;
  const int kind = id == m::GetMachine1.id ? 1 : id == m::GetMachine2.id ? 2 : 3;
  ResultSet& set = book_of(self).list(id);
  return deliver_from(self, call, set, kSlots, [&](store::Connection& c) {
    return select_rows(c,
                       "SELECT id, short_desc, long_desc FROM zv_machine WHERE kind = ? "
                       "ORDER BY id",
                       kSlots, [&](store::Statement& s) { s.bind_int(1, kind); });
  });
}

}  // namespace

std::vector<Member> document_reader_members() {
  std::vector<Member> members{
      custom(m::OpenQuery, &open_query),    custom(m::EndQuery, &end_query),
      custom(m::GetStyle, &get_style),      custom(m::GetMachine1, &get_machine),
      custom(m::GetMachine2, &get_machine), custom(m::GetMachine3, &get_machine),
  };
  for (const MemberDesc* d :
       {&m::GetDesignRevision, &m::GetDesignUserField, &m::GetDesignStyle, &m::GetDesignPrintItem,
        &m::GetDesignThumbnail, &m::GetLayoutRevision, &m::GetLayoutUserField,
        &m::GetLayoutPrintItem, &m::GetEmbDesign, &m::GetEmbDesignSizes, &m::GetEmbDesignInfo,
        &m::GetEmbDesignUserField}) {
    members.push_back(custom(*d, &read_named));
  }
  return members;
}

}  // namespace zurav::control
