// The store schema of the control, version by version. A family of records
// that needs tables appends a migration; a released migration never changes.
#include "schema_migrations.h"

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

}  // namespace

const std::vector<store::Migration>& migrations() {
  static const std::vector<store::Migration> list{version_1()};
  return list;
}

}  // namespace zurav::control
