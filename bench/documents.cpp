// The design operations against the raw engine doing the same work in the
// same run, on a temporary SQLite site:
//  - DB_GetAllDesigns with a two-condition filter (name prefix and
//    customer) over 50,000 designs, against the same select run on sqlite3
//    directly, building the same records (name, revision, resource,
//    resource name, description) in a linked list of the design family;
//  - a design written with 20 user fields, 10 styles, 10 print items and a
//    1 MB thumbnail and read back whole, against the same rows written (one
//    transaction per list, as the library's updates run) and read directly.
// Before the runs it prints the plan each store chose for the common design
// searches (name prefix, customer, date range, user-field value): SQLite's
// EXPLAIN QUERY PLAN, and PostgreSQL's EXPLAIN when ZURAV_TEST_PG_URI is set.
// The raw engine is opened as the store opens it (raw_sqlite.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "control/search/search_filter.h"
#include "control/search/search_plan.h"
#include "control/store/store.h"
#include "ratio_reporter.h"
#include "raw_sqlite.h"
#include "support/site_fixture.h"
#include "zurav/zurav.h"

namespace {

// The filtered lists expect kDesigns / 5 / kCustomers rows, which is 50000 / 5 / 100 = 100. The
// divisor 5 holds only at this size: the names numbered 10000 to 19999 are the ones beginning with
// "Design 1", a fifth of 50,000. Another count needs another formula.
constexpr int kDesigns = 50000;
constexpr int kCustomers = 100;
// The same 7 is written as text in the customer conditions "7,42", so a change here must be made
// there too.
constexpr int32_t kPubId = 7;
constexpr int kUserFields = 20;
constexpr int kStyles = 10;
constexpr int kPrintItems = 10;
constexpr int32_t kThumbnailBytes = 1 << 20;
// This name does not begin with "Design 1", so the extra design never enters the filtered lists or
// their expected count. The raw run looks it up by its lower-case form, "whole design".
const char* const kWholeName = "Whole design";

// Both sides work on one database: the library through the temporary site, the raw engine through
// its own connection to the same file. That is why the raw run can rewrite the design the library
// wrote.
struct Site {
  std::unique_ptr<zurav::testing::TempSite> site;
  sqlite3* raw = nullptr;
  int32_t resource = 0;
  int64_t whole_id = 0;  // the row id of the design written whole
};

// Null until site() is first called, then shared by the benchmarks, so rows written by one are
// seen by the next.
Site* g_site = nullptr;

// Fills the site through the library's exports. These take no site argument, so the rows go to the
// site that is current, and callers make the temporary site just before. The id of the new
// resource comes back through resource_out.
void fill_sites(zurav::testing::TempSite& site, int designs, int32_t* resource_out) {
  ServerDBEnt server;
  DB_InitServerEnt(&server);
  std::snprintf(server.name, sizeof server.name, "bench");
  std::snprintf(server.path, sizeof server.path, "/srv/bench");
  DB_AddNewServer(&server);
  ResourceDBEnt r;
  DB_InitResourceEnt(&r);
  std::snprintf(r.name, sizeof r.name, "Boxes");
  std::snprintf(r.relPath, sizeof r.relPath, "boxes");
  // The server has to be added first, since its id is read from the record after that call. The
  // resource's id is taken the same way below.
  r.serverId = server.id;
  DB_AddNewResource(&r);
  *resource_out = r.id;
  (void)site;
  // One transaction for all of them, so that filling the site takes seconds.
  IDispatch* transaction = DBC_StartTransaction();
  for (int i = 0; i < designs; ++i) {
    DesignDBEnt d;
    DB_InitDesignEnt(&d);
    // The padding to five digits is what makes the prefix count exact. Without it "Design 1" would
    // also match 1, 10 to 19, 100 to 199 and 1000 to 1999, giving 11,111 names instead of 10,000.
    std::snprintf(d.name, sizeof d.name, "Design %05d", i);
    std::snprintf(d.description, sizeof d.description, "Tray number %d", i);
    d.resourceId = r.id;
    d.revNum = 1;
    // Customers run from 1 to 100. Customer 42 gets the designs where i % 100 is 41, such as
    // 10041, so each block of 10,000 designs holds 100 of them.
    d.customerId = i % kCustomers + 1;
    d.customerPubId = kPubId;
    d.length = 100.0f + static_cast<float>(i % 300);
    // The day stays within 1 to 28, so the date exists in each month. For i = 5 the text is
    // "2005-6-6", without leading zeros, the same form as the bounds of the date search in
    // print_plans.
    std::snprintf(d.revDate, sizeof d.revDate, "%d-%d-%d", 2000 + i % 20, 1 + i % 12,
                  1 + i % 28);
    // The third argument is 0 for a design that does not exist yet; the whole-design run passes 1
    // when it writes over one.
    DB_SetDesignEntity(transaction, 1, 0, &d);
  }
  // Must follow the last design, since each write above was given this transaction.
  DBC_CommitTransaction(transaction);
}

// Builds the site on the first call and returns the same one afterwards. The order matters: the
// temporary site exists before the library is loaded, and the raw connection is opened last, when
// the tables and the 50,000 designs are committed.
Site& site() {
  if (g_site == nullptr) {
    g_site = new Site;
    g_site->site = std::make_unique<zurav::testing::TempSite>("sqlite");
    DB_LoadDataBaseDll(true);
    fill_sites(*g_site->site, kDesigns, &g_site->resource);
    g_site->raw = zurav::bench::open_raw_sqlite(g_site->site->database());
  }
  return *g_site;
}

// The filter of the list: names beginning with "Design 1", customer 42.
SAFEARRAY* list_filter() {
  DBSearchParams params;
  auto* name = new DBSearchParam();
  // The numbers are category, property and operator, in the order one_condition names them. The
  // same triple 3, 1, 5 is the "name prefix" search of print_plans.
  name->Init(3, 1, 5);
  name->SetValueList("Design 1", "Design 1");
  params.AddParam(name);
  auto* customer = new DBSearchParam();
  customer->Init(4, 1, 1);
  // The value is the publisher id and the customer id in one text. The raw select binds the same
  // pair as two integers, 7 and 42.
  customer->SetValueList("7,42", "Customer 42");
  params.AddParam(customer);
  // The caller owns the array and has to release it with SafeArrayDestroy.
  return params.CreateSearchFilterSafeArray();
}

// The plan the store chooses for one filter.
void print_plan(zurav::store::Connection& c, const char* what, SAFEARRAY* filter) {
  using namespace zurav::control;
  // The variant only borrows the filter. It is not cleared here, because VariantClear would
  // destroy the array that print_plans destroys itself after this call.
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_DISPATCH;
  v.parray = filter;
  FilterSql sql;
  std::string error;
  // A filter that does not compile gets its error printed in place of the plan, and the remaining
  // searches still run.
  if (!compile_filter(v, design_search_table(), c.dialect(), &sql, &error)) {
    std::printf("  %s: %s\n", what, error.c_str());
    return;
  }
  // Only the id is selected, since the plan is wanted for the conditions rather than for the
  // columns of a full record.
  const std::string select = filtered_select(design_search_table(), "d.id", sql, "");
  std::printf("  %s:\n%s\n", what,
              zurav::control::testing::explain_filter_plan(c, select, sql).c_str());
}

// Builds a filter of one condition, or of two on the same property when second is given. The
// second always uses operator 3 and does not get param1. The revision date search uses this for a
// range: operator 2 with 2005-1-1, then operator 3 with 2005-12-31. As with list_filter, the
// caller destroys the array.
SAFEARRAY* one_condition(int32_t category, int32_t property, int32_t op, const char* value,
                         int32_t param1 = 0, const char* second = nullptr) {
  DBSearchParams params;
  auto* p = new DBSearchParam();
  p->Init(category, property, op);
  p->SetParam1(param1);
  p->SetValueList(value, value);
  params.AddParam(p);
  if (second != nullptr) {
    auto* q = new DBSearchParam();
    q->Init(category, property, 3);
    q->SetValueList(second, second);
    params.AddParam(q);
  }
  return params.CreateSearchFilterSafeArray();
}

// Opens a connection of its own on the given location with default options, which is closed when
// the function returns, so it depends on neither g_site nor the raw connection.
void print_plans(const std::string& location, const char* store) {
  std::unique_ptr<zurav::store::Connection> c =
      zurav::store::open(location, zurav::store::Options{});
  std::printf("plans on %s:\n", store);
  struct Search {
    const char* what;
    SAFEARRAY* filter;
  };
  // The filters are created as the array is initialised, so each exists once per call and the loop
  // below must release each of them after its plan is printed.
  const Search searches[] = {
      {"name prefix", one_condition(3, 1, 5, "Design 1")},
      {"customer", one_condition(4, 1, 1, "7,42")},
      {"revision date range", one_condition(3, 10, 2, "2005-1-1", 0, "2005-12-31")},
      {"user-field value", one_condition(8, 1, 1, "50.800000", 1)},
  };
  for (const Search& s : searches) {
    print_plan(*c, s.what, s.filter);
    SafeArrayDestroy(s.filter);
  }
}

void free_list(DesignDBEnt* head) { DB_FreeDesignEntList(head); }

// The baseline of the filtered list. The statement is prepared once outside the timed loop;
// binding, stepping, building the records and freeing them are timed, as they are in the library's
// run.
void BM_raw_filtered_list(benchmark::State& state) {
  Site& s = site();
  sqlite3_stmt* st = nullptr;
  // The prefix is written as a half-open range that an index on the folded name can serve: "design
  // 10000" is not below "design 1" and is below "design 2". The LEFT JOIN keeps a design whose
  // resource is not found.
  sqlite3_prepare_v2(s.raw,
                     "SELECT d.name, d.revision, d.resource_id, r.name, d.description "
                     "FROM zv_design d LEFT JOIN zv_resource r ON r.id = d.resource_id "
                     "WHERE (d.name_folded >= ? AND d.name_folded < ?) "
                     "AND (d.customer_pub_id = ? AND d.customer_id = ?) "
                     "ORDER BY d.name_folded, d.resource_id, d.revision",
                     -1, &st, nullptr);
  for (auto _ : state) {
    sqlite3_bind_text(st, 1, "design 1", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, "design 2", -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 3, kPubId);
    sqlite3_bind_int(st, 4, 42);
    DesignDBEnt* head = nullptr;
    // tail points at the link to fill next, so a row is appended without walking the list and the
    // order of the select is kept.
    DesignDBEnt** tail = &head;
    int count = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      DesignDBEnt* d = nullptr;
      // The records come from the library's own allocator because free_list gives them back to the
      // library.
      DB_NewDesignEnt(&d);
      zurav::bench::copy_text(st, 0, d->name, sizeof d->name);
      d->revNum = sqlite3_column_int(st, 1);
      d->resourceId = sqlite3_column_int(st, 2);
      zurav::bench::copy_text(st, 3, d->resourceName, sizeof d->resourceName);
      zurav::bench::copy_text(st, 4, d->description, sizeof d->description);
      *tail = d;
      tail = &d->next;
      ++count;
    }
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the reset
    // must come before the next iteration.
    sqlite3_reset(st);
    // 100 rows are expected. The check guards the comparison: both sides must return the same
    // number of designs for the ratio to mean something.
    if (count != kDesigns / 5 / kCustomers) state.SkipWithError("wrong count");
    free_list(head);
  }
  sqlite3_finalize(st);
}

void BM_DB_GetAllDesigns_filtered(benchmark::State& state) {
  site();
  // Built once, outside the timed loop, and reused by each call, as the raw run reuses its
  // prepared statement. It is destroyed only after the last iteration.
  SAFEARRAY* filter = list_filter();
  for (auto _ : state) {
    DesignDBEnt* head = nullptr;
    if (DB_GetAllDesigns(1, filter, &head) != kDesigns / 5 / kCustomers) {
      state.SkipWithError("wrong count");
    }
    free_list(head);
  }
  SafeArrayDestroy(filter);
}

// The lists of the design written whole.
struct WholeLists {
  std::vector<UserFieldDataDBEnt> values;
  std::vector<DesignStyleDBEnt> styles;
  std::vector<PrintItemDBEnt> items;
  std::vector<unsigned char> thumbnail;
  // The vectors get their final size here and must not grow afterwards, because the next pointers
  // set below point into them. A copy of the object would have links that still lead into the
  // original.
  WholeLists() : values(kUserFields), styles(kStyles), items(kPrintItems), thumbnail(kThumbnailBytes) {
    for (int i = 0; i < kUserFields; ++i) {
      UserFieldDataDBEnt& v = values[static_cast<std::size_t>(i)];
      // Clearing the record also sets next to null, which ends the list at the last element, the
      // one the link below skips.
      std::memset(&v, 0, sizeof v);
      v.userFieldId = i + 1;
      std::snprintf(v.value, sizeof v.value, "value %d", i);
      if (i + 1 < kUserFields) v.next = &values[static_cast<std::size_t>(i) + 1];
    }
    for (int i = 0; i < kStyles; ++i) {
      DesignStyleDBEnt& st = styles[static_cast<std::size_t>(i)];
      std::memset(&st, 0, sizeof st);
      std::snprintf(st.code, sizeof st.code, "STYLE%d", i);
      std::snprintf(st.description, sizeof st.description, "Style %d", i);
      if (i + 1 < kStyles) st.next = &styles[static_cast<std::size_t>(i) + 1];
    }
    for (int i = 0; i < kPrintItems; ++i) {
      PrintItemDBEnt& p = items[static_cast<std::size_t>(i)];
      std::memset(&p, 0, sizeof p);
      p.printItemId = i + 1;
      std::snprintf(p.name, sizeof p.name, "Colour %d", i);
      if (i + 1 < kPrintItems) p.next = &items[static_cast<std::size_t>(i) + 1];
    }
    // The conversion keeps the low byte, so the bytes run from 0 to 255 and start again: byte 256
    // is 0.
    for (std::size_t i = 0; i < thumbnail.size(); ++i) thumbnail[i] = static_cast<unsigned char>(i);
  }
};

// Serves two purposes: the record to write, and the key for a read, where name, resource and
// revision say which design is meant.
DesignDBEnt whole_design(int32_t resource) {
  DesignDBEnt d;
  DB_InitDesignEnt(&d);
  std::snprintf(d.name, sizeof d.name, "%s", kWholeName);
  std::snprintf(d.description, sizeof d.description, "Written whole");
  d.resourceId = resource;
  d.revNum = 1;
  return d;
}

void BM_DB_design_written_and_read_whole(benchmark::State& state) {
  Site& s = site();
  WholeLists lists;
  DesignDBEnt d = whole_design(s.resource);
  unsigned char found = 0;
  // The benchmark library may call this function several times while it settles the number of
  // iterations. The design is looked up first, so only the first call inserts it and later ones
  // find it.
  DB_GetDesignEntity(nullptr, 1, &d, &found);
  if (found == 0) DB_SetDesignEntity(nullptr, 1, 0, &d);
  for (auto _ : state) {
    // Each of the five writes gets a null transaction instead of a shared one. The raw run mirrors
    // this with five transactions of its own.
    DB_SetDesignEntity(nullptr, 1, 1, &d);
    DB_SetDesignUserFields(nullptr, kWholeName, s.resource, 1, 1, lists.values.data(), nullptr);
    DB_SetDesignStyles(nullptr, kWholeName, s.resource, 1, lists.styles.data());
    DB_SetDesignPrintItems(nullptr, kWholeName, s.resource, 1, lists.items.data());
    DB_SaveDesignThumbnail(nullptr, kWholeName, s.resource, 1, 1, kThumbnailBytes,
                           lists.thumbnail.data());
    // A fresh record, so that the header read below does not simply find the values of the one
    // just written.
    DesignDBEnt got = whole_design(s.resource);
    DB_GetDesignEntity(nullptr, 1, &got, &found);
    UserFieldDataDBEnt* values = nullptr;
    DB_GetDesignUserFields(kWholeName, s.resource, 1, 1, nullptr, &values);
    DesignStyleDBEnt* styles = nullptr;
    DB_GetDesignStyles(kWholeName, s.resource, 1, &styles);
    PrintItemDBEnt* items = nullptr;
    DB_GetDesignPrintItems(kWholeName, s.resource, 1, &items);
    int32_t count = 0;
    unsigned char* bytes = nullptr;
    int16_t type = 0;
    DB_GetDesignThumbnail(nullptr, kWholeName, s.resource, 1, &count, &bytes, &type);
    // SkipWithError does not leave the function, so the lists and the bytes below are still freed
    // for this iteration.
    if (found == 0 || count != kThumbnailBytes || values == nullptr) state.SkipWithError("lost");
    DB_FreeUserFieldDataEntList(values);
    DB_FreeDesignStyleEntList(styles);
    DB_FreePrintItemEntList(items);
    delete[] bytes;
  }
}

// The raw engine: the same rows, replaced list by list in a transaction of
// their own each, then read back into the same records.
struct RawStatements {
  // Owns the statements it prepares and finalizes them in its destructor, so the early return of
  // the raw run leaks none. It only borrows the connection, which must stay open longer. A copy
  // would finalize the same statements twice.
  sqlite3* db;
  std::vector<sqlite3_stmt*> all;
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    // A statement that does not compile means the SQL no longer fits the tables, so the program
    // stops instead of timing something else.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) std::abort();
    all.push_back(st);
    return st;
  }
  ~RawStatements() {
    for (sqlite3_stmt* st : all) sqlite3_finalize(st);
  }
};

// For statements that return no rows: one step runs them to the end, and the reset makes them
// ready for new bindings.
void run(sqlite3_stmt* st) {
  sqlite3_step(st);
  sqlite3_reset(st);
}

void BM_raw_design_written_and_read_whole(benchmark::State& state) {
  Site& s = site();
  WholeLists lists;
  RawStatements raw{s.raw, {}};
  sqlite3_stmt* find = raw.prepare(
      "SELECT id FROM zv_design WHERE name_folded = ? AND resource_id = ? AND revision = 1");
  sqlite3_bind_text(find, 1, "whole design", -1, SQLITE_STATIC);
  sqlite3_bind_int(find, 2, s.resource);
  // The design exists only if the library's run has gone before. With a benchmark filter that
  // selects this run alone, it ends here with the message.
  if (sqlite3_step(find) != SQLITE_ROW) {
    state.SkipWithError("the library's run writes the design first");
    return;
  }
  const int64_t id = sqlite3_column_int64(find, 0);
  // The id is read before this line, since column values end with the reset. The reset also ends
  // the open read, which must not linger beside the transactions that follow.
  sqlite3_reset(find);
  sqlite3_stmt* begin = raw.prepare("BEGIN");
  sqlite3_stmt* commit = raw.prepare("COMMIT");
  sqlite3_stmt* header = raw.prepare("UPDATE zv_design SET description = ? WHERE id = ?");
  // The position in this array is the list number in the loop below: 0 user fields, 1 styles, 2
  // print items, 3 thumbnail. Reordering it would delete one list and insert another.
  const char* deletes[] = {"DELETE FROM zv_design_user_field WHERE design_id = ?",
                           "DELETE FROM zv_design_style WHERE design_id = ?",
                           "DELETE FROM zv_design_print_item WHERE design_id = ?",
                           "DELETE FROM zv_design_thumbnail WHERE design_id = ?"};
  sqlite3_stmt* del[4];
  for (int i = 0; i < 4; ++i) del[i] = raw.prepare(deletes[i]);
  sqlite3_stmt* add_value =
      raw.prepare("INSERT INTO zv_design_user_field (design_id, field_id, value) VALUES (?, ?, ?)");
  sqlite3_stmt* add_style = raw.prepare(
      "INSERT INTO zv_design_style (design_id, position, code, code_folded, description) "
      "VALUES (?, ?, ?, ?, ?)");
  sqlite3_stmt* add_item = raw.prepare(
      "INSERT INTO zv_design_print_item (design_id, position, print_item_id, name) "
      "VALUES (?, ?, ?, ?)");
  // Position 0 and type 1 are fixed in the text, so the data is parameter 2.
  sqlite3_stmt* add_thumb = raw.prepare(
      "INSERT INTO zv_design_thumbnail (design_id, position, type, data) VALUES (?, 0, 1, ?)");
  sqlite3_stmt* read_header = raw.prepare(
      "SELECT d.name, d.revision, d.resource_id, r.name, d.description, d.length, d.width, "
      "d.depth, d.caliper FROM zv_design d LEFT JOIN zv_resource r ON r.id = d.resource_id "
      "WHERE d.id = ?");
  sqlite3_stmt* read_values =
      raw.prepare("SELECT field_id, value FROM zv_design_user_field WHERE design_id = ? ORDER BY field_id");
  sqlite3_stmt* read_styles = raw.prepare(
      "SELECT code, description FROM zv_design_style WHERE design_id = ? ORDER BY position");
  sqlite3_stmt* read_items = raw.prepare(
      "SELECT print_item_id, name FROM zv_design_print_item WHERE design_id = ? ORDER BY position");
  sqlite3_stmt* read_thumb =
      raw.prepare("SELECT type, data FROM zv_design_thumbnail WHERE design_id = ? ORDER BY position");
  for (auto _ : state) {
    // The header has a transaction to itself, and the four lists get one each, which makes five
    // commits per iteration.
    run(begin);
    sqlite3_bind_text(header, 1, "Written whole", -1, SQLITE_STATIC);
    sqlite3_bind_int64(header, 2, id);
    run(header);
    run(commit);
    for (int list = 0; list < 4; ++list) {
      run(begin);
      sqlite3_bind_int64(del[list], 1, id);
      run(del[list]);
      if (list == 0) {
        for (const UserFieldDataDBEnt& v : lists.values) {
          sqlite3_bind_int64(add_value, 1, id);
          sqlite3_bind_int(add_value, 2, v.userFieldId);
          // SQLITE_STATIC tells SQLite not to copy the text. That holds because lists outlives the
          // loop and the statement runs at once.
          sqlite3_bind_text(add_value, 3, v.value, -1, SQLITE_STATIC);
          run(add_value);
        }
      } else if (list == 1) {
        int pos = 0;
        for (const DesignStyleDBEnt& st : lists.styles) {
          sqlite3_bind_int64(add_style, 1, id);
          // Positions count from 0 and give the rows their order back: read_styles and read_items
          // sort by them.
          sqlite3_bind_int(add_style, 2, pos++);
          sqlite3_bind_text(add_style, 3, st.code, -1, SQLITE_STATIC);
          sqlite3_bind_text(add_style, 4, st.code, -1, SQLITE_STATIC);
          sqlite3_bind_text(add_style, 5, st.description, -1, SQLITE_STATIC);
          run(add_style);
        }
      } else if (list == 2) {
        int pos = 0;
        for (const PrintItemDBEnt& p : lists.items) {
          sqlite3_bind_int64(add_item, 1, id);
          sqlite3_bind_int(add_item, 2, pos++);
          sqlite3_bind_int(add_item, 3, p.printItemId);
          sqlite3_bind_text(add_item, 4, p.name, -1, SQLITE_STATIC);
          run(add_item);
        }
      } else {
        sqlite3_bind_int64(add_thumb, 1, id);
        // Bound without a copy, so the megabyte is not duplicated in memory before it is written.
        sqlite3_bind_blob(add_thumb, 2, lists.thumbnail.data(), kThumbnailBytes, SQLITE_STATIC);
        run(add_thumb);
      }
      run(commit);
    }
    DesignDBEnt got;
    DB_InitDesignEnt(&got);
    sqlite3_bind_int64(read_header, 1, id);
    if (sqlite3_step(read_header) == SQLITE_ROW) {
      zurav::bench::copy_text(read_header, 0, got.name, sizeof got.name);
      got.revNum = sqlite3_column_int(read_header, 1);
      got.resourceId = sqlite3_column_int(read_header, 2);
      zurav::bench::copy_text(read_header, 3, got.resourceName, sizeof got.resourceName);
      zurav::bench::copy_text(read_header, 4, got.description, sizeof got.description);
      got.length = static_cast<float>(sqlite3_column_double(read_header, 5));
      got.width = static_cast<float>(sqlite3_column_double(read_header, 6));
      got.depth = static_cast<float>(sqlite3_column_double(read_header, 7));
      got.caliper = static_cast<float>(sqlite3_column_double(read_header, 8));
    }
    sqlite3_reset(read_header);
    benchmark::DoNotOptimize(got);
    UserFieldDataDBEnt* values = nullptr;
    // The same tail technique as in the filtered list: vt is the address of the link to fill, and
    // moves on to the new record's next.
    UserFieldDataDBEnt** vt = &values;
    sqlite3_bind_int64(read_values, 1, id);
    while (sqlite3_step(read_values) == SQLITE_ROW) {
      DB_NewUserFieldDataEnt(vt);
      (*vt)->userFieldId = sqlite3_column_int(read_values, 0);
      zurav::bench::copy_text(read_values, 1, (*vt)->value, sizeof(*vt)->value);
      vt = &(*vt)->next;
    }
    sqlite3_reset(read_values);
    DesignStyleDBEnt* styles = nullptr;
    DesignStyleDBEnt** stt = &styles;
    sqlite3_bind_int64(read_styles, 1, id);
    while (sqlite3_step(read_styles) == SQLITE_ROW) {
      DB_NewDesignStyleEnt(stt);
      zurav::bench::copy_text(read_styles, 0, (*stt)->code, sizeof(*stt)->code);
      zurav::bench::copy_text(read_styles, 1, (*stt)->description, sizeof(*stt)->description);
      stt = &(*stt)->next;
    }
    sqlite3_reset(read_styles);
    PrintItemDBEnt* items = nullptr;
    PrintItemDBEnt** it = &items;
    sqlite3_bind_int64(read_items, 1, id);
    while (sqlite3_step(read_items) == SQLITE_ROW) {
      DB_NewPrintItemEnt(it);
      (*it)->printItemId = sqlite3_column_int(read_items, 0);
      zurav::bench::copy_text(read_items, 1, (*it)->name, sizeof(*it)->name);
      it = &(*it)->next;
    }
    sqlite3_reset(read_items);
    sqlite3_bind_int64(read_thumb, 1, id);
    unsigned char* bytes = nullptr;
    int32_t count = 0;
    if (sqlite3_step(read_thumb) == SQLITE_ROW) {
      // The size is asked for first to allocate the buffer. The blob's memory belongs to SQLite
      // and is valid only until the reset below, so it is copied out before that.
      count = sqlite3_column_bytes(read_thumb, 1);
      bytes = new unsigned char[static_cast<std::size_t>(count)];
      std::memcpy(bytes, sqlite3_column_blob(read_thumb, 1), static_cast<std::size_t>(count));
    }
    sqlite3_reset(read_thumb);
    if (count != kThumbnailBytes || values == nullptr) state.SkipWithError("lost");
    delete[] bytes;
    DB_FreeUserFieldDataEntList(values);
    DB_FreeDesignStyleEntList(styles);
    DB_FreePrintItemEntList(items);
  }
}

// The names of these functions are the keys by which main pairs the results, so a renamed
// benchmark must be renamed there as well.
BENCHMARK(BM_raw_filtered_list);
BENCHMARK(BM_DB_GetAllDesigns_filtered);
// The library's run first: it writes the design the raw run then rewrites.
BENCHMARK(BM_DB_design_written_and_read_whole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_raw_design_written_and_read_whole)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The block ends the life of the PostgreSQL site before site() makes the SQLite one, so the two
  // temporary sites never exist together. It gets 5,000 designs, a tenth of the usual number.
  if (zurav::testing::postgresql_available()) {
    // The plans of a smaller site on the server, before the SQLite site is made.
    zurav::testing::TempSite pg("postgresql");
    int32_t resource = 0;
    fill_sites(pg, kDesigns / 10, &resource);
    print_plans(pg.database(), "PostgreSQL");
  }
  // Making the site here keeps the filling of 50,000 designs out of the benchmark runs.
  Site& s = site();
  print_plans(s.site->database(), "SQLite");
  // In each pair the library's benchmark comes first and its raw baseline second.
  const int status = zurav::bench::run_with_ratios(
      argc, argv,
      {{"BM_DB_GetAllDesigns_filtered", "BM_raw_filtered_list"},
       {"BM_DB_design_written_and_read_whole", "BM_raw_design_written_and_read_whole"}});
  // Comes after the runs, since the benchmarks call the library until run_with_ratios returns.
  DB_UnLoadDataBaseDll(true);
  return status;
}
