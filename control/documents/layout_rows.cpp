/*
 * Turns layout and placement keys into row ids, and deletes the rows that hang from a layout. Keys
 * go through key_problem first, since the lookups bind whatever they are given and a bad key would
 * just find nothing. Names are matched by their case fold, so the folded column, not the spelling,
 * decides which row is meant. The deletes work from the ids the lookups return and go from
 * attached rows up to the owner. No transaction is opened here, so the caller must hold one around
 * a delete for it to be all or nothing.
 */
#include "documents/layout_rows.h"

#include "contract/classes/design.h"
#include "documents/attached_lists.h"
#include "objects/class_def.h"
#include "text/fold.h"
#include "objects/references.h"
#include "site/status.h"
#include "text/utf.h"

namespace zurav::control::layouts {
namespace {

// Name capacity of layouts and placed designs (terminator included).
constexpr int kNameCapacity = 256;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Runs a DELETE of `table` with the id bound, through the fault plan's
// statement faults (references.h).
void delete_where(store::Connection& connection, const char* table, const std::string& sql,
                  int64_t id) {
  store::StatementLease remove = connection.prepare(sql);
  remove->bind_int(1, id);
  step_on(*remove, table);
}

}  // namespace

std::string describe(const LayoutKey& key) {
  return "layout \"" + key.name + "\" (resource " + std::to_string(key.resource_id) +
         ", revision " + std::to_string(key.revision) + ")";
}

std::string describe(const PlacementKey& key) {
  return "design placed as number " + std::to_string(key.include_num) + " in " +
         describe(key.layout);
}

namespace {

// A document's name and revision: `what` is "layout" or "design".
std::string document_key_problem(const char* what, std::string_view name, int32_t revision) {
  // The noun opens each name message, so one body serves both documents: "the layout name is
  // empty" or "the design name is empty".
  const std::string noun = std::string("the ") + what + " name";
  if (name.empty()) return noun + " is empty";
  // The empty check has to come first, because front() and back() are undefined on an empty view.
  if (is_blank(name.front()) || is_blank(name.back())) {
    return noun + " must not begin or end with a blank";
  }
  std::string problem = text_problem(noun, name, kNameCapacity);
  if (!problem.empty()) return problem;
  // A revision of -1 is refused here too, so a caller that takes -1 as "every revision" must
  // handle it before this check.
  if (revision < 0 || revision > 32767) {
    return std::string("the ") + what + " revision " + std::to_string(revision) +
           " is outside 0 to 32767";
  }
  return {};
}

}  // namespace

namespace {

namespace ds = contract::design;
// The order is a contract: it fixes both the column list of a select and the placeholders of an
// update. Eleven sizes mean that size_assignments at the start of a statement takes parameters 1
// to 11, and the next parameter is 12.
constexpr const contract::MemberDesc* kSizes[] = {
    &ds::Length,         &ds::Width,      &ds::Depth,        &ds::BlankLength,
    &ds::BlankHeight,    &ds::Area,       &ds::Caliper,      &ds::GrainDirection,
    &ds::RuleLength,     &ds::RevisionDate, &ds::SaveDate};

std::string joined_sizes(const std::string& before, const char* after) {
  std::string out;
  for (const contract::MemberDesc* m : kSizes) {
    if (!out.empty()) out += ", ";
    out += before + column_name(m->name) + after;
  }
  return out;
}

}  // namespace

std::string size_columns(const char* alias) { return joined_sizes(std::string(alias) + ".", ""); }
std::string size_assignments() { return joined_sizes("", " = ?"); }

std::string key_problem(const LayoutKey& key) {
  return document_key_problem("layout", key.name, key.revision);
}

std::string design_key_problem(std::string_view name, int32_t revision) {
  return document_key_problem("design", name, revision);
}

std::string key_problem(const PlacementKey& key) {
  // The layout is checked before the inclusion number, so when both are wrong the message names
  // the layout's problem.
  std::string problem = key_problem(key.layout);
  if (!problem.empty()) return problem;
  if (key.include_num < 0 || key.include_num > 32767) {
    return "the inclusion number " + std::to_string(key.include_num) + " is outside 0 to 32767";
  }
  return {};
}

std::optional<int64_t> find_layout(store::Connection& connection, const LayoutKey& key) {
  store::StatementLease find = connection.prepare(
      "SELECT id FROM zv_layout WHERE name_folded = ? AND resource_id = ? AND revision = ?");
  find->bind_text(1, fold_case(key.name));
  find->bind_int(2, key.resource_id);
  find->bind_int(3, key.revision);
  // No row is an ordinary answer, not an error; the column may be read only after step() has
  // delivered a row.
  if (!find->step()) return std::nullopt;
  return find->column_int(0);
}

std::vector<int64_t> find_revisions(store::Connection& connection, std::string_view name,
                                    int32_t resource_id) {
  store::StatementLease find = connection.prepare(
      "SELECT id FROM zv_layout WHERE name_folded = ? AND resource_id = ? ORDER BY revision");
  find->bind_text(1, fold_case(name));
  find->bind_int(2, resource_id);
  // Stays empty when the name has no revision on the resource; otherwise the ids come in ascending
  // revision order.
  std::vector<int64_t> ids;
  while (find->step()) ids.push_back(find->column_int(0));
  return ids;
}

std::optional<int64_t> find_placement(store::Connection& connection, const PlacementKey& key) {
  // The placement row refers to its layout by id, so the join brings in the name, resource and
  // revision. A missing layout and a missing placement both give nullopt.
  store::StatementLease find = connection.prepare(
      "SELECT d.id FROM zv_layout_design d JOIN zv_layout l ON l.id = d.layout_id "
      "WHERE l.name_folded = ? AND l.resource_id = ? AND l.revision = ? AND d.include_num = ?");
  find->bind_text(1, fold_case(key.layout.name));
  find->bind_int(2, key.layout.resource_id);
  find->bind_int(3, key.layout.revision);
  find->bind_int(4, key.include_num);
  if (!find->step()) return std::nullopt;
  return find->column_int(0);
}

void delete_placements(store::Connection& connection, int64_t layout_id) {
  // The attached lists of every placement of the layout.
  for (const ChildTable* list : child_tables(ListOwner::Placement)) {
    // Table and column names cannot be bound as parameters, so they are joined into the text from
    // the ChildTable entry; the id alone is bound. This must run before the placements are
    // deleted: the subquery finds the owners through zv_layout_design and would match nothing
    // afterwards, leaving the attached rows behind.
    delete_where(connection, list->table,
                 std::string("DELETE FROM ") + list->table + " WHERE " + list->owner_column +
                     " IN (SELECT id FROM zv_layout_design WHERE layout_id = ?)",
                 layout_id);
  }
  delete_where(connection, "zv_layout_design", "DELETE FROM zv_layout_design WHERE layout_id = ?",
               layout_id);
}

void delete_layout(store::Connection& connection, int64_t layout_id) {
  delete_placements(connection, layout_id);
  clear_elements(connection, child_table(ListOwner::Layout, ListKind::UserFields), layout_id);
  delete_where(connection, "zv_layout", "DELETE FROM zv_layout WHERE id = ?", layout_id);
}

void bind_nullable(store::Statement& statement, int index, int32_t value) {
  // A number equal to kNullValue therefore cannot be stored as itself through this function.
  if (value == kNullValue) {
    statement.bind_null(index);
  } else {
    statement.bind_int(index, value);
  }
}

}  // namespace zurav::control::layouts
