// The store schema of the control, version by version. A family of records
// that needs tables appends a migration; a released migration never changes.
#include "site/schema_migrations.h"

#include <map>
#include <string>

#include "text/fold.h"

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
// Nullable: a measured value, kept as a double so that every value put reads
// back exactly.
ColumnDef real_value(const char* name) { return ColumnDef{name, ColumnType::Double, false, ""}; }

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

// The board catalogue: boards with their ten slot ids (six liner papers,
// which are boards, and four mediums), flutes, mediums (one paper on one
// flute), board folders and the nodes of the board hierarchy. A node holds
// its key, its parent's key, its level and the id of its board or its
// folder; the board's code and description and the folder's name are read
// from their own rows.
Migration version_3() {
  Migration m;
  m.version = 3;
  m.description = "board catalogue: boards, flutes, mediums, board folders, board hierarchy";
  m.tables.push_back(TableDef{
      "zv_board",
      {int_key("id"),
       text("code"),
       text("description"),
       real_value("cal"),
       text("flute"),
       text("test_code"),
       real_value("test_val"),
       real_value("il"),
       real_value("og"),
       real_value("crrv"),
       real_value("basis_weight"),
       real_value("basis_cost"),
       int_value("liner1"),
       int_value("medium1"),
       int_value("liner2"),
       int_value("medium2"),
       int_value("liner3a"),
       int_value("liner3b"),
       int_value("medium3"),
       int_value("liner4"),
       int_value("medium4"),
       int_value("liner5"),
       real_value("transparency"),
       int_value("out_clr_diffuse"),
       int_value("out_clr_ambient"),
       int_value("out_clr_specular"),
       int_value("in_clr_diffuse"),
       int_value("in_clr_ambient"),
       int_value("in_clr_specular"),
       text("out_tex_image"),
       real_value("out_tex_height"),
       int_value("out_tex_width"),
       text("in_tex_image"),
       real_value("in_tex_height"),
       int_value("in_tex_width"),
       text("flute_tex_image"),
       int_value("flute_tex_width"),
       int_value("flute_tex_opt"),
       real_value("weight_per_area"),
       real_value("cost_per_area")},
      {"id"},
      {}});
  m.tables.push_back(TableDef{"zv_flute",
                              {int_key("id"), text("code"), real_value("height"),
                               real_value("pitch"), real_value("take_up_factor")},
                              {"id"},
                              {}});
  m.tables.push_back(TableDef{
      "zv_medium",
      {int_key("id"), int_key("paper_id"), int_key("flute_id")},
      {"id"},
      {IndexDef{"zv_medium_pair_ux", {"paper_id", "flute_id"}, true, false},
       IndexDef{"zv_medium_flute_ix", {"flute_id"}, false, false}}});
  m.tables.push_back(TableDef{"zv_board_folder", {int_key("id"), text("name")}, {"id"}, {}});
  m.tables.push_back(TableDef{
      "zv_board_node",
      {text("node_key"), text("parent_key"), int_key("node_level"), int_value("board_id"),
       int_value("folder_id")},
      {"node_key"},
      {IndexDef{"zv_board_node_parent_ix", {"parent_key"}, false, false},
       IndexDef{"zv_board_node_board_ux", {"board_id"}, true, false},
       IndexDef{"zv_board_node_folder_ux", {"folder_id"}, true, false}}});
  m.sequences = {"zv_board_id", "zv_flute_id", "zv_medium_id", "zv_board_folder_id",
                 "zv_board_node_id"};
  return m;
}

// The unit types every site has: numeric user fields are stored in the
// metric unit, and a value shown in the imperial unit is the stored value
// divided by the factor.
struct UnitTypeSeed {
  int id;
  const char* name;
  double factor;
  double fuzz;
  const char* metric_code;
  const char* imperial_code;
};
constexpr UnitTypeSeed kUnitTypes[] = {
    // Millimetres; 25.4 mm to the inch.
    {1, "Length", 25.4, 0.001, "mm", "in"},
    // Grams per square metre; 4.8824276 g/m2 to the pound per 1000 square feet.
    {2, "Weight per area", 4.8824276, 0.01, "g/m2", "lb/msf"},
    // Cost per square metre; 1000 square feet are 92.90304 square metres, so
    // a cost per 1000 square feet is the cost per square metre times that.
    {3, "Cost per area", 1.0 / 92.90304, 0.0001, "/m2", "/msf"},
};

void seed_unit_types(store::Connection& connection) {
  for (const UnitTypeSeed& u : kUnitTypes) {
    store::StatementLease add = connection.prepare(
        "INSERT INTO zv_unit_type (id, name, factor, fuzz, metric_code, imperial_code) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    add->bind_int(1, u.id);
    add->bind_text(2, u.name);
    add->bind_double(3, u.factor);
    add->bind_double(4, u.fuzz);
    add->bind_text(5, u.metric_code);
    add->bind_text(6, u.imperial_code);
    add->step();
  }
}

// The site configuration: file servers and the resources (document folders)
// on them, counters and autonumber rules, unit types (seeded), user-field
// definitions, predefined value sets with their values, and the
// characteristic tree. A resource keeps, beside its path as given, the
// normalised full path it is matched by (match_key, with the separator it
// is compared by in match_sep), indexed so that finding the resource of a
// path costs one lookup per component of the path.
Migration version_4() {
  Migration m;
  m.version = 4;
  m.description =
      "site configuration: servers, resources, counters, autonumber rules, unit types, user "
      "fields, predefined sets, characteristics";
  m.tables.push_back(
      TableDef{"zv_server", {int_key("id"), text("name"), text("path")}, {"id"}, {}});
  m.tables.push_back(TableDef{
      "zv_resource",
      {int_key("id"), text("name"), text("rel_path"), int_key("server_id"), int_value("active"),
       int_value("master"), int_value("inherit_autonum"), text("match_key"), text("match_sep")},
      {"id"},
      {IndexDef{"zv_resource_server_ix", {"server_id"}, false, false},
       IndexDef{"zv_resource_match_ix", {"match_key"}, false, false}}});
  m.tables.push_back(
      TableDef{"zv_counter", {int_key("id"), text("name"), int_value("value")}, {"id"}, {}});
  m.tables.push_back(TableDef{"zv_autonumber",
                              {int_key("resource_id"), int_key("file_type"),
                               int_value("counter_id"), text("prefix"),
                               int_value("counter_length"), text("suffix")},
                              {"resource_id", "file_type"},
                              {IndexDef{"zv_autonumber_counter_ix", {"counter_id"}, false, false}}});
  m.tables.push_back(TableDef{"zv_unit_type",
                              {int_key("id"), text("name"), real_value("factor"),
                               real_value("fuzz"), text("metric_code"), text("imperial_code")},
                              {"id"},
                              {}});
  m.tables.push_back(TableDef{
      "zv_user_field",
      {int_key("field_type"), int_key("id"), text("description"), text("default_expression"),
       int_value("standard"), int_value("predefined_set_id"), int_value("unit_type_id")},
      {"field_type", "id"},
      {IndexDef{"zv_user_field_set_ix", {"predefined_set_id"}, false, false}}});
  m.tables.push_back(TableDef{
      "zv_pred_set", {int_key("id"), text("name"), int_value("unit_type_id")}, {"id"}, {}});
  m.tables.push_back(TableDef{"zv_pred_value",
                              {int_key("id"), int_key("set_id"), text("value")},
                              {"id"},
                              {IndexDef{"zv_pred_value_set_ix", {"set_id"}, false, false}}});
  m.tables.push_back(TableDef{"zv_characteristic",
                              {text("node_key"), text("parent_key"), int_key("node_level"),
                               text("code"), text("description")},
                              {"node_key"},
                              {IndexDef{"zv_characteristic_parent_ix", {"parent_key"}, false, false},
                               IndexDef{"zv_characteristic_code_ix", {"code"}, false, false}}});
  m.sequences = {"zv_server_id",   "zv_resource_id",   "zv_counter_id",
                 "zv_pred_set_id", "zv_pred_value_id", "zv_characteristic_id"};
  m.fill = &seed_unit_types;
  return m;
}

// Designs (one row per revision) with their attached lists, and the blobs of
// documents. Child rows hang on the design's id, so a change of key keeps
// them. The unique key index also serves the name-prefix searches (its first
// column is the folded name); the other indexes serve the common searches by
// customer, by date and by a user-field value. A blob waiting in the
// rehydration queue is claimed by one walking object (claimed_by, the time in
// claimed_at) so that no two seats are handed the same blob.
Migration version_5() {
  Migration m;
  m.version = 5;
  m.description = "designs with user fields, styles, print items and thumbnails; blobs";
  m.tables.push_back(TableDef{
      "zv_design",
      {int_key("id"),
       text("name"),
       text("name_folded"),
       int_key("resource_id"),
       int_key("revision"),
       text("description"),
       int_value("owner_pub_id"),
       int_value("owner_id"),
       int_value("board_id"),
       int_value("customer_pub_id"),
       int_value("customer_id"),
       int_value("designer_pub_id"),
       int_value("designer_id"),
       int_value("salesperson_pub_id"),
       int_value("salesperson_id"),
       real_value("length"),
       real_value("width"),
       real_value("depth"),
       real_value("blank_length"),
       real_value("blank_height"),
       real_value("area"),
       real_value("caliper"),
       int_value("grain_direction"),
       real_value("rule_length"),
       text("author"),
       real_value("revision_date"),
       real_value("save_date"),
       text("short_description1"),
       text("short_description2"),
       text("short_description3"),
       text("revision_description")},
      {"id"},
      {IndexDef{"zv_design_key_ux", {"name_folded", "resource_id", "revision"}, true, false},
       IndexDef{"zv_design_customer_ix", {"customer_id", "customer_pub_id"}, false, false},
       IndexDef{"zv_design_revision_date_ix", {"revision_date"}, false, false},
       IndexDef{"zv_design_save_date_ix", {"save_date"}, false, false},
       IndexDef{"zv_design_resource_ix", {"resource_id"}, false, false}}});
  m.tables.push_back(TableDef{
      "zv_design_user_field",
      {int_key("design_id"), int_key("field_id"), text("value")},
      {"design_id", "field_id"},
      {IndexDef{"zv_design_user_field_value_ix", {"field_id", "value"}, false, false}}});
  m.tables.push_back(TableDef{
      "zv_design_style",
      {int_key("design_id"), int_key("position"), text("code"), text("code_folded"),
       text("description")},
      {"design_id", "position"},
      {IndexDef{"zv_design_style_code_ix", {"code_folded"}, false, false}}});
  m.tables.push_back(TableDef{
      "zv_design_print_item",
      {int_key("design_id"), int_key("position"), int_value("print_item_id"), text("name")},
      {"design_id", "position"},
      {}});
  m.tables.push_back(TableDef{
      "zv_design_thumbnail",
      {int_key("design_id"), int_key("position"), int_value("type"),
       ColumnDef{"data", ColumnType::Blob, false, ""}},
      {"design_id", "position"},
      {}});
  m.tables.push_back(TableDef{
      "zv_blob",
      {int_key("id"), text("doc_name"), text("doc_name_folded"), int_key("resource_id"),
       int_key("revision"), int_key("doc_type"), text("blob_name"), int_value("blob_type"),
       ColumnDef{"rehydrate_pending", ColumnType::Int32, true, "0"}, real_value("save_date"),
       text("claimed_by"), real_value("claimed_at")},
      {"id"},
      {IndexDef{"zv_blob_key_ux",
                {"doc_name_folded", "resource_id", "revision", "doc_type", "blob_name"},
                true, false},
       IndexDef{"zv_blob_queue_ix", {"rehydrate_pending", "blob_type", "id"}, false, false}}});
  m.sequences = {"zv_design_id", "zv_blob_id"};
  return m;
}

// The party, measure and text columns that a design's header has, in the
// names of zv_design, kept again for a design placed in a layout: a
// placement holds the header the design had when it was placed.
void add_design_header(std::vector<ColumnDef>& columns) {
  for (const char* name : {"description", "author", "short_description1", "short_description2",
                           "short_description3", "revision_description"}) {
    columns.push_back(text(name));
  }
  for (const char* name : {"owner_pub_id", "owner_id", "customer_pub_id", "customer_id",
                           "designer_pub_id", "designer_id", "salesperson_pub_id",
                           "salesperson_id", "board_id", "grain_direction"}) {
    columns.push_back(int_value(name));
  }
  for (const char* name : {"length", "width", "depth", "blank_length", "blank_height", "area",
                           "caliper", "rule_length", "revision_date", "save_date"}) {
    columns.push_back(real_value(name));
  }
}

// Layouts (one row per revision) with their user-field values, the designs
// placed in them (a placement keeps the placed design's key and header) with
// the placement's user-field values, styles, print items and thumbnails,
// and the machines a layout names (die cutters, printing presses, step and
// repeat machines). Attached rows hang on the parent's id, so a change of a
// parent's key keeps them. Dates are automation dates (days since
// 30 December 1899), 0 for none.
Migration version_6() {
  Migration m;
  m.version = 6;
  m.description = "layouts, designs placed in layouts and their attached lists, machines";
  m.tables.push_back(TableDef{
      "zv_layout",
      {int_key("id"), text("name"), text("name_folded"), int_key("resource_id"),
       int_key("revision"), text("description"), text("author"), text("revision_description"),
       real_value("revision_date"), real_value("save_date"), int_value("grain_direction"),
       int_value("run_length"), real_value("sheet_width"), real_value("sheet_length"),
       int_value("owner_pub_id"), int_value("owner_id"), int_value("customer_pub_id"),
       int_value("customer_id"), int_value("designer_pub_id"), int_value("designer_id"),
       int_value("salesperson_pub_id"), int_value("salesperson_id"), int_value("print_press_id"),
       int_value("die_cutter_id"), int_value("step_repeat_id")},
      {"id"},
      {IndexDef{"zv_layout_key_ux", {"name_folded", "resource_id", "revision"}, true, false}}});
  m.tables.push_back(TableDef{"zv_layout_user_field",
                              {int_key("layout_id"), int_key("field_id"), text("value")},
                              {"layout_id", "field_id"},
                              {}});

  std::vector<ColumnDef> placement{int_key("id"),
                                   int_key("layout_id"),
                                   int_key("include_num"),
                                   text("design_name"),
                                   text("design_name_folded"),
                                   int_value("design_resource_id"),
                                   int_value("design_revision"),
                                   int_value("database_id"),
                                   text("path")};
  add_design_header(placement);
  m.tables.push_back(TableDef{
      "zv_layout_design",
      std::move(placement),
      {"id"},
      {IndexDef{"zv_layout_design_key_ux", {"layout_id", "include_num"}, true, false},
       IndexDef{"zv_layout_design_design_ix",
                {"design_name_folded", "design_resource_id", "design_revision"},
                false,
                false}}});
  m.tables.push_back(TableDef{"zv_layout_design_user_field",
                              {int_key("placement_id"), int_key("field_id"), text("value")},
                              {"placement_id", "field_id"},
                              {}});
  m.tables.push_back(TableDef{
      "zv_layout_design_style",
      {int_key("placement_id"), int_key("position"), text("code"), text("code_folded")},
      {"placement_id", "position"},
      {}});
  m.tables.push_back(TableDef{
      "zv_layout_design_print_item",
      {int_key("placement_id"), int_key("position"), int_value("print_item_id"), text("name"),
       int_value("layout_value1"), int_value("number_up"), int_value("layout_value2")},
      {"placement_id", "position"},
      {IndexDef{"zv_layout_design_print_item_ix", {"print_item_id"}, false, false}}});
  m.tables.push_back(TableDef{"zv_layout_design_thumbnail",
                              {int_key("placement_id"), int_key("position"), int_value("type"),
                               ColumnDef{"data", ColumnType::Blob, false, ""}},
                              {"placement_id", "position"},
                              {}});
  m.tables.push_back(TableDef{
      "zv_machine",
      {int_key("id"), int_key("kind"), text("short_desc"), text("long_desc"),
       text("short_folded"), text("long_folded")},
      {"id"},
      {IndexDef{"zv_machine_desc_ux", {"kind", "short_folded", "long_folded"}, true, false}}});
  m.sequences = {"zv_layout_id", "zv_layout_design_id", "zv_machine_id"};
  return m;
}

}  // namespace

const std::vector<store::Migration>& migrations() {
  static const std::vector<store::Migration> list{version_1(), version_2(), version_3(),
                                                  version_4(), version_5(), version_6()};
  return list;
}

}  // namespace zurav::control
