// The store schema of the control, version by version. A family of records
// that needs tables appends a migration; a released migration never changes.
#include "schema_migrations.h"

#include <map>
#include <string>

#include "fold.h"

namespace zurav::control {
namespace {

using store::ColumnDef;
using store::ColumnType;
using store::IndexDef;
using store::Migration;
using store::TableDef;

ColumnDef int_key(const char* name) { return ColumnDef{name, ColumnType::Int32, true, ""}; }
// Nullable: NULL is the null integer value (kNullValue).
ColumnDef int_value(const char* name) { return ColumnDef{name, ColumnType::Int32, false, ""}; }
// Not null, default ''. A text's capacity is its property's (contract/): the
// control bounds it, the store keeps texts of any length.
ColumnDef text(const char* name) {
  return ColumnDef{name, ColumnType::Text, true, "''"};
}

Migration version_1() {
  Migration m;
  m.version = 1;
  m.description = "site, software features, companies, company types, persons";

  // The one site row (site = 1): the database id that new keys carry and the
  // salted hash of the library credentials.
  m.tables.push_back(TableDef{"zv_site",
                              {int_key("site"), int_key("database_id"),
                               ColumnDef{"credential_hash", ColumnType::Text, true, ""},
                               ColumnDef{"created", ColumnType::Text, true, ""}},
                              {"site"},
                              {}});
  m.tables.push_back(TableDef{"zv_sw_feature",
                              {int_key("feature"),
                               ColumnDef{"enabled", ColumnType::Int32, true, "0"}},
                              {"feature"},
                              {}});
  m.tables.push_back(TableDef{
      "zv_company",
      {int_key("id"), int_key("pub_id"), text("number"), text("name"),
       text("location"), text("addr1"), text("addr2"), text("city"),
       text("state"), text("zip"), text("country"), text("phone"),
       text("fax"), int_value("category"), text("type")},
      {"id", "pub_id"},
      {IndexDef{"zv_company_type_ix", {"type"}, false, true}}});
  m.tables.push_back(TableDef{"zv_company_type",
                              {text("code"), text("description")},
                              {"code"},
                              {IndexDef{"zv_company_type_code_ux", {"code"}, true, true}}});
  m.tables.push_back(TableDef{
      "zv_person",
      {int_key("id"), int_key("pub_id"), int_value("company_pub_id"), int_value("company_id"),
       text("name"), text("first_name"), text("short_name")},
      {"id", "pub_id"},
      {IndexDef{"zv_person_company_ix", {"company_id", "company_pub_id"}, false, false}}});
  m.sequences = {"zv_company_id", "zv_person_id"};
  return m;
}

// Fills the fold columns of version 2 from the stored texts. Two company
// types whose codes fold alike (a store that compared by lower() kept both
// "Straße" and "STRASSE") cannot share the unique index: the migration stops
// and names them, and the site stays at version 1 until one is renamed.
void fill_folds(store::Connection& connection) {
  std::vector<std::string> codes;
  {
    store::StatementLease read = connection.prepare("SELECT code FROM zv_company_type");
    while (read->step()) codes.push_back(read->column_text(0));
  }
  std::map<std::string, std::string> by_fold;
  for (const std::string& code : codes) {
    std::string folded = fold_case(code);
    const auto [at, added] = by_fold.emplace(folded, code);
    if (!added) {
      throw store::StoreError(store::ErrorKind::Constraint,
                              "the company type codes \"" + at->second + "\" and \"" + code +
                                  "\" are the same without regard to case; rename one of them");
    }
    store::StatementLease write =
        connection.prepare("UPDATE zv_company_type SET code_folded = ? WHERE code = ?");
    write->bind_text(1, folded);
    write->bind_text(2, code);
    write->step();
  }

  std::vector<std::string> types;
  {
    store::StatementLease read = connection.prepare("SELECT DISTINCT type FROM zv_company");
    while (read->step()) types.push_back(read->column_text(0));
  }
  for (const std::string& type : types) {
    store::StatementLease write =
        connection.prepare("UPDATE zv_company SET type_folded = ? WHERE type = ?");
    write->bind_text(1, fold_case(type));
    write->bind_text(2, type);
    write->step();
  }
}

// Texts compared without regard to case are compared by a fold the control
// computes and stores beside them, with plain indexes: both stores fold
// alike, and the store needs no function of its own. The indexes of version
// 1 on the store's folding expression go.
Migration version_2() {
  Migration m;
  m.version = 2;
  m.description = "stored case folds of company type codes and company types";
  m.dropped_indexes = {"zv_company_type_code_ux", "zv_company_type_ix"};
  m.new_columns = {{"zv_company_type", text("code_folded")}, {"zv_company", text("type_folded")}};
  m.fill = &fill_folds;
  m.new_indexes = {
      {"zv_company_type", IndexDef{"zv_company_type_code_fx", {"code_folded"}, true, false}},
      {"zv_company", IndexDef{"zv_company_type_fx", {"type_folded"}, false, false}}};
  return m;
}

}  // namespace

const std::vector<store::Migration>& migrations() {
  static const std::vector<store::Migration> list{version_1(), version_2()};
  return list;
}

}  // namespace zurav::control
