// Store tables made from class tables: the naming rule of columns, the
// tables of existing classes against the migrations released for them, and
// the refusals of a class table that restates what the rule gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "objects/class_def.h"
#include "objects/classes.h"
#include "objects/registration.h"
#include "objects/class_tables.h"
#include "site/schema_migrations.h"
#include "support/sample_class.h"

namespace zurav::control::test {
namespace {

struct NameCase {
  const char* member;
  const char* column;
};

class ColumnNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ColumnNames, FollowTheRule) { EXPECT_EQ(column_name(GetParam().member), GetParam().column); }

INSTANTIATE_TEST_SUITE_P(
    Members, ColumnNames,
    ::testing::Values(NameCase{"OutClrDiffuse", "out_clr_diffuse"}, NameCase{"Liner3A", "liner3a"},
                      NameCase{"CRRV", "crrv"}, NameCase{"TestVal", "test_val"},
                      NameCase{"OwnerPubID", "owner_pub_id"}, NameCase{"ResourceID", "resource_id"},
                      NameCase{"ShortDescription1", "short_description1"},
                      NameCase{"Addr1", "addr1"}, NameCase{"IL", "il"}, NameCase{"Id", "id"},
                      NameCase{"XMLFile", "xml_file"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.member); });

// The released schema of each table: its version's table with the columns
// and indexes later versions added (and without the indexes they dropped).
std::map<std::string, store::TableDef> released_tables() {
  std::map<std::string, store::TableDef> tables;
  for (const store::Migration& m : migrations()) {
    for (const store::TableDef& t : m.tables) tables[t.name] = t;
    for (const auto& [table, column] : m.new_columns) tables[table].columns.push_back(column);
    for (const std::string& dropped : m.dropped_indexes) {
      for (auto& [name, t] : tables) {
        t.indexes.erase(std::remove_if(t.indexes.begin(), t.indexes.end(),
                                       [&](const store::IndexDef& i) { return i.name == dropped; }),
                        t.indexes.end());
      }
    }
    for (const auto& [table, index] : m.new_indexes) tables[table].indexes.push_back(index);
  }
  return tables;
}

std::string describe(const store::ColumnDef& c) {
  return std::to_string(static_cast<int>(c.type)) + (c.not_null ? " not null" : "") +
         (c.default_value.empty() ? "" : " default " + c.default_value);
}

// What tells the produced table from the released one: the names of the
// columns that differ or that one of them lacks, "primary key", and the
// fold indexes the released table does not have as produced. Indexes beyond
// the folds are written by hand and not compared.
std::set<std::string> differences(const store::TableDef& made, const store::TableDef& released) {
  std::set<std::string> found;
  std::map<std::string, std::string> a, b;
  for (const store::ColumnDef& c : made.columns) a[c.name] = describe(c);
  for (const store::ColumnDef& c : released.columns) b[c.name] = describe(c);
  for (const auto& [name, kind] : a) {
    if (b.count(name) == 0 || b[name] != kind) found.insert(name);
  }
  for (const auto& [name, kind] : b) {
    if (a.count(name) == 0) found.insert(name);
  }
  if (made.primary_key != released.primary_key) found.insert("primary key");
  for (const store::IndexDef& index : made.indexes) {
    const bool same = std::any_of(released.indexes.begin(), released.indexes.end(),
                                  [&](const store::IndexDef& r) {
                                    return r.name == index.name && r.columns == index.columns &&
                                           r.unique == index.unique;
                                  });
    if (!same) found.insert(index.name);
  }
  return found;
}

// Tables whose release holds more than their class table says, and what.
const std::map<std::string, std::set<std::string>> kReleasedOtherwise = {
    // Every medium names its paper and flute.
    {"zv_medium", {"flute_id", "paper_id"}},
    // A node always has a level.
    {"zv_board_node", {"node_level"}},
    {"zv_characteristic", {"node_level"}},
    // A resource lives on a server, and keeps its normalised full path.
    {"zv_resource", {"match_key", "match_sep", "server_id"}},
    // Rows keyed by a row id that no property shows (attached rows hang on
    // it), with the key as a unique index of its own name.
    {"zv_design", {"id", "primary key", "zv_design_name_fx"}},
    {"zv_layout", {"id", "primary key", "zv_layout_name_fx"}},
    // Besides, a blob's queue mark is never null and a claim is kept.
    {"zv_blob",
     {"claimed_at", "claimed_by", "id", "primary key", "rehydrate_pending", "zv_blob_doc_name_fx"}},
};
// Tables written by more than their class: a placement's row, which the
// main control's writers fill with the placed design's header and
// ILayoutDesign reads with its layout's key joined.
const std::set<std::string> kNotMadeFromTheirClass = {"zv_layout_design"};

TEST(ClassTables, ExistingClassesMakeTheTablesReleasedForThem) {
  const std::map<std::string, store::TableDef> released = released_tables();
  int compared = 0;
  for (const ClassDef* def : all_classes()) {
    if (def->outline().table == nullptr) continue;
    SCOPED_TRACE(def->name());
    const auto at = released.find(def->outline().table);
    ASSERT_NE(at, released.end()) << "no released migration makes " << def->outline().table;
    if (kNotMadeFromTheirClass.count(at->first) > 0) continue;
    const auto otherwise = kReleasedOtherwise.find(at->first);
    const std::set<std::string> expected =
        otherwise == kReleasedOtherwise.end() ? std::set<std::string>{} : otherwise->second;
    std::string found;
    for (const std::string& d : differences(table_of_class(*def), at->second)) found += d + ", ";
    std::string listed;
    for (const std::string& d : expected) listed += d + ", ";
    EXPECT_EQ(found, listed) << at->first;
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

// What a new family pastes: the table as migration data, and its SQL on
// both stores.
TEST(ClassTables, FirstMigrationTextGivesTheDataAndTheSqlOfEachStore) {
  const std::string text = first_migration_text(company_type_class());
  for (const char* part :
       {"m.tables.push_back(TableDef{", "{text(\"code\"),", "text(\"code_folded\")",
        "{\"code\"}", "IndexDef{\"zv_company_type_code_fx\", {\"code_folded\"}, true, false}",
        "-- sqlite\nCREATE TABLE zv_company_type (code TEXT NOT NULL DEFAULT ''",
        "-- postgresql\nCREATE TABLE zv_company_type (code text NOT NULL DEFAULT ''",
        "CREATE UNIQUE INDEX zv_company_type_code_fx ON zv_company_type (code_folded);"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  EXPECT_NE(first_migration_text(board_class()).find("m.sequences.push_back(\"zv_board_id\");"),
            std::string::npos);
}

// A class table names only what the rule does not give.
TEST(ClassTables, ATableThatRestatesWhatTheRuleGivesIsRefused) {
  namespace m = zurav::testing::sample::m;
  static const ClassOutline stored{&m::kClass, "sample", Shape::Entity, "zv_sample", nullptr,
                                   nullptr};
  static const ClassOutline unstored{&m::kClass, "sample", Shape::Entity, nullptr, nullptr,
                                     nullptr};
  EXPECT_THROW(ClassDef(stored, {stored_as(m::Label, "label")}), std::logic_error);
  EXPECT_THROW(ClassDef(unstored, {kept(m::Label)}), std::logic_error);
  EXPECT_THROW(ClassDef(unstored, {key(m::Id, Key::Given)}), std::logic_error);
  const ClassDef plain(stored, {key(m::Id, Key::Given), stored_as(m::Note, "remark"),
                                not_served(m::Count)});
  EXPECT_STREQ(plain.cell_member(static_cast<std::size_t>(plain.cell_of(m::Label.id))).column,
               "label");
  EXPECT_STREQ(plain.cell_member(static_cast<std::size_t>(plain.cell_of(m::Note.id))).column,
               "remark");
  EXPECT_EQ(plain.find(m::Count.id), nullptr);
}

}  // namespace
}  // namespace zurav::control::test
