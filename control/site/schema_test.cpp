// The store schema against the class tables: every stored property of
// every class has its column, of its type, on both stores; and the released
// migrations still render the SQL they were released with.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "objects/class_def.h"
#include "testing/control_test_support.h"
#include "objects/registration.h"
#include "site/schema_listing.h"
#include "site/schema_migrations.h"
#include "site/site.h"
#include "store/pg_dialect.h"
#include "store/schema.h"
#include "store/sqlite_dialect.h"
#include "store/store.h"

namespace zurav::control::test {
namespace {

// The kind of column a property of this type needs.
const char* wanted_kind(Type type) {
  switch (type) {
    case Type::I2:
    case Type::I4:
    case Type::Bool: return "integer";
    case Type::R8:
    case Type::Date: return "floating";
    case Type::Text: return "text";
    // No kind that kind_of() returns equals "no column", so a stored property of another type
    // fails the comparison in the test below, even when its column exists.
    default: return "no column";
  }
}

// The kind of a column type as the store names it.
std::string kind_of(std::string type) {
  // The stores may spell type names in different case, so they are compared in lower case. The
  // lambda takes unsigned char because std::tolower is undefined for a negative char.
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (type == "integer" || type == "bigint" || type == "smallint") return "integer";
  if (type == "real" || type == "double precision") return "floating";
  if (type == "text") return "text";
  // The unrecognised type stays in the result, so a failed comparison shows it: NUMERIC comes out
  // as "other (numeric)".
  return "other (" + type + ")";
}

// Fixture for the tests that run once per store. Each test logs in first, which makes the control
// create its schema, and then looks at the tables through a second connection of its own.
class SchemaTest : public zurav::testing::StoreTest {
 protected:
  // The type of table.column as the store reports it; empty when there is
  // no such column.
  static std::string column_type(store::Connection& db, const std::string& table,
                                 const std::string& column) {
    for (const auto& [name, type] : db.table_columns(table)) {
      if (name == column) return type;
    }
    return std::string();
  }
};

// Walks the class tables and looks up the column behind each stored member, following joined
// values to the table they come from. Columns are compared by kind and not by type name, since the
// two stores name their types differently.
TEST_P(SchemaTest, EveryStoredPropertyHasItsColumnOfItsType) {
  Obj login = verified_login(site());  // the control opens and migrates the store
  auto db = store::open(site().database(), store::Options{});
  // Counts the columns that were found. Without it the test would also pass if the class tables
  // were empty or no member got past the filter below.
  int checked = 0;
  for (const ClassDef* def : all_classes()) {
    const char* table = def->outline().table;
    for (const Member& m : def->members()) {
      // Members in another role, or without a column, have nothing in the store to compare with.
      if (m.role != Role::Data || m.column == nullptr) continue;
      SCOPED_TRACE(std::string(def->name()) + "." + m.name);
      // This has to end the test: the std::string built from table below must not be given a null
      // pointer.
      ASSERT_NE(table, nullptr) << "a stored property of a class without a table";
      // A value joined in from another table is that table's column.
      std::string from = table;
      std::string column = m.column;
      if (m.source != nullptr) {
        const std::string source = m.source;
        // With the source "zv_company.name" the dot is at 10, so the table becomes "zv_company"
        // and the column "name".
        const std::size_t dot = source.find('.');
        ASSERT_NE(dot, std::string::npos) << "the source of a joined value is table.column";
        from = source.substr(0, dot);
        column = source.substr(dot + 1);
      }
      const std::string type = column_type(*db, from, column);
      if (type.empty()) {
        // A missing column is recorded and the loop goes on, so one run reports every missing
        // column instead of the first.
        ADD_FAILURE() << "table " << from << " has no column " << column;
        continue;
      }
      EXPECT_EQ(kind_of(type), wanted_kind(m.type)) << from << "." << column;
      // The fold column is looked up in the class's own table, also when the value itself is
      // joined in. A missing one gives an empty type, which kind_of() turns into "other ()", so it
      // fails here too.
      if (m.folded != nullptr) {
        EXPECT_EQ(kind_of(column_type(*db, table, m.folded)), "text")
            << "the fold column " << table << "." << m.folded;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 0) << "no class has a stored property";
}

// What `zurav schema` prints: every table of the store with its columns and
// their types as the store names them, read without a change to the store.
TEST_P(SchemaTest, TheListingNamesEveryTableWithItsColumnsAndTheirTypes) {
  // The login creates the site. Without it open_to_read() would refuse the empty store.
  Obj login = verified_login(site());
  auto db = store::open(site().database(), store::Options{});
  // The connection from open_to_read() is a temporary that lives until the end of this statement,
  // long enough for the listing to be read through it.
  const std::string listing = schema_listing(*Site::instance().open_to_read());
  for (const std::string& table : db->table_names()) {
    // The newline in front ties the name to the start of a line, so a table whose name merely ends
    // in this one is not taken for it.
    std::string block = "\n" + table + "\n";
    for (const auto& [name, type] : db->table_columns(table)) {
      // The block grows by one line per column. Each search therefore has to match the table name,
      // the columns already seen and the next name as one unbroken run, which checks the order as
      // well as the presence.
      block += "  " + name;
      const std::size_t at = listing.find(block);
      ASSERT_NE(at, std::string::npos) << block << "\n" << listing;
      const std::size_t line_end = listing.find('\n', at + block.size());
      // What follows the column name on its line is padding and the type: after "  site", the line
      // "  site   INTEGER" leaves "   INTEGER". The padding is cut off before the comparison but
      // kept in the block, which must match the listing exactly.
      const std::string rest = listing.substr(at + block.size(), line_end - at - block.size());
      EXPECT_EQ(rest.substr(rest.find_first_not_of(' ')), type) << table << "." << name;
      block += rest + "\n";
    }
  }
  EXPECT_NE(listing.find("\nzv_board\n  id "), std::string::npos) << listing;
  // Searching backwards from position 0 can match at the very start and nowhere else, so this
  // checks that the listing begins with the version of the last migration.
  EXPECT_EQ(listing.rfind("schema version " + std::to_string(migrations().back().version) + " (", 0),
            0u)
      << listing;
}

// Tests written with TEST_P have no parameter to run with until they are instantiated.
ZURAV_INSTANTIATE_STORES(SchemaTest);

// Version 1 was released: sites were made with exactly this SQL, and later
// versions build on it.
TEST(ReleasedMigrations, Version1RendersTheSqlItWasReleasedWith) {
  const store::Migration& v1 = migrations().front();
  ASSERT_EQ(v1.version, 1);
  // The vectors are compared whole, so the number and order of the statements count as much as
  // their text. SQLite gets its sequences as rows of zv_sequence, two statements for each, which
  // makes 12 here against 10 for PostgreSQL. zv_fold is not built into SQLite, so a connection
  // must define it before it can use these indexes.
  const std::vector<std::string> sqlite = {
      "CREATE TABLE zv_site (site INTEGER NOT NULL, database_id INTEGER NOT NULL, "
      "credential_hash TEXT NOT NULL, created TEXT NOT NULL, PRIMARY KEY (site))",
      "CREATE TABLE zv_sw_feature (feature INTEGER NOT NULL, enabled INTEGER NOT NULL DEFAULT 0, "
      "PRIMARY KEY (feature))",
      "CREATE TABLE zv_company (id INTEGER NOT NULL, pub_id INTEGER NOT NULL, number TEXT NOT "
      "NULL DEFAULT '', name TEXT NOT NULL DEFAULT '', location TEXT NOT NULL DEFAULT '', addr1 "
      "TEXT NOT NULL DEFAULT '', addr2 TEXT NOT NULL DEFAULT '', city TEXT NOT NULL DEFAULT '', "
      "state TEXT NOT NULL DEFAULT '', zip TEXT NOT NULL DEFAULT '', country TEXT NOT NULL "
      "DEFAULT '', phone TEXT NOT NULL DEFAULT '', fax TEXT NOT NULL DEFAULT '', category "
      "INTEGER, type TEXT NOT NULL DEFAULT '', PRIMARY KEY (id, pub_id))",
      "CREATE INDEX zv_company_type_ix ON zv_company (zv_fold(type))",
      "CREATE TABLE zv_company_type (code TEXT NOT NULL DEFAULT '', description TEXT NOT NULL "
      "DEFAULT '', PRIMARY KEY (code))",
      "CREATE UNIQUE INDEX zv_company_type_code_ux ON zv_company_type (zv_fold(code))",
      "CREATE TABLE zv_person (id INTEGER NOT NULL, pub_id INTEGER NOT NULL, company_pub_id "
      "INTEGER, company_id INTEGER, name TEXT NOT NULL DEFAULT '', first_name TEXT NOT NULL "
      "DEFAULT '', short_name TEXT NOT NULL DEFAULT '', PRIMARY KEY (id, pub_id))",
      "CREATE INDEX zv_person_company_ix ON zv_person (company_id, company_pub_id)",
      "CREATE TABLE IF NOT EXISTS zv_sequence (name TEXT PRIMARY KEY, value INTEGER NOT NULL)",
      "INSERT INTO zv_sequence (name, value) VALUES ('zv_company_id', 0)",
      "CREATE TABLE IF NOT EXISTS zv_sequence (name TEXT PRIMARY KEY, value INTEGER NOT NULL)",
      "INSERT INTO zv_sequence (name, value) VALUES ('zv_person_id', 0)",
  };
  // The same tables in PostgreSQL's terms: lower() takes the place of zv_fold, and the two ids
  // come from real sequences.
  const std::vector<std::string> postgresql = {
      "CREATE TABLE zv_site (site integer NOT NULL, database_id integer NOT NULL, "
      "credential_hash text NOT NULL, created text NOT NULL, PRIMARY KEY (site))",
      "CREATE TABLE zv_sw_feature (feature integer NOT NULL, enabled integer NOT NULL DEFAULT 0, "
      "PRIMARY KEY (feature))",
      "CREATE TABLE zv_company (id integer NOT NULL, pub_id integer NOT NULL, number text NOT "
      "NULL DEFAULT '', name text NOT NULL DEFAULT '', location text NOT NULL DEFAULT '', addr1 "
      "text NOT NULL DEFAULT '', addr2 text NOT NULL DEFAULT '', city text NOT NULL DEFAULT '', "
      "state text NOT NULL DEFAULT '', zip text NOT NULL DEFAULT '', country text NOT NULL "
      "DEFAULT '', phone text NOT NULL DEFAULT '', fax text NOT NULL DEFAULT '', category "
      "integer, type text NOT NULL DEFAULT '', PRIMARY KEY (id, pub_id))",
      "CREATE INDEX zv_company_type_ix ON zv_company (lower(type))",
      "CREATE TABLE zv_company_type (code text NOT NULL DEFAULT '', description text NOT NULL "
      "DEFAULT '', PRIMARY KEY (code))",
      "CREATE UNIQUE INDEX zv_company_type_code_ux ON zv_company_type (lower(code))",
      "CREATE TABLE zv_person (id integer NOT NULL, pub_id integer NOT NULL, company_pub_id "
      "integer, company_id integer, name text NOT NULL DEFAULT '', first_name text NOT NULL "
      "DEFAULT '', short_name text NOT NULL DEFAULT '', PRIMARY KEY (id, pub_id))",
      "CREATE INDEX zv_person_company_ix ON zv_person (company_id, company_pub_id)",
      "CREATE SEQUENCE IF NOT EXISTS zv_company_id",
      "CREATE SEQUENCE IF NOT EXISTS zv_person_id",
  };
  // Rendering needs a dialect and the migration but no connection, so this test is a plain TEST
  // and runs without a store.
  EXPECT_EQ(store::migration_sql(store::sqlite::sqlite_dialect(), v1), sqlite);
  EXPECT_EQ(store::migration_sql(store::pg::postgresql_dialect(), v1), postgresql);
}

}  // namespace
}  // namespace zurav::control::test
