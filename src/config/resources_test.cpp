// The server and resource operations against each store: the full path
// rule, the lists and the resource cache kept in step with changes, and the
// failure paths beyond those of the conformance suite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_test_util.h"
#include "config/fields.h"
#include "contract/classes/resource.h"
#include "zurav/transaction.h"

namespace zurav::config::test {
namespace {

// The suite is parameterised by store, so expected ids are taken from the records the inserts fill
// in and are not written out as numbers.
class ResourceOps : public ConfigTest {};

// Ties each planted failure to the resource class, so that the server operations used for set-up
// are not its target.
const char* const kResourceClsid = kResource.cls.clsid();

// Reads through DB_GetResource, so a filled cache answers before the database does. A miss is a
// non-fatal failure: the test goes on with a record that holds little more than its id.
ResourceDBEnt read_back(int32_t id) {
  ResourceDBEnt r;
  DB_InitResourceEnt(&r);
  r.id = id;
  EXPECT_EQ(DB_GetResource(nullptr, &r), 1);
  return r;
}

struct PathCase {
  const char* name;
  const char* server_path;
  const char* rel_path;
  const char* full_path;
};

TEST_P(ResourceOps, TheFullPathAddsTheSeparatorTheServerPathUses) {
  // The rows cover each branch of the rule. In "mixed" the path ends in "d", so a separator is
  // added, and the "/" decides although a backslash comes first. "share" holds neither and gets
  // "/". A path that already ends in a separator gets no second one.
  const std::vector<PathCase> cases = {
      {"slash", "/srv/files", "designs/boxes", "/srv/files/designs/boxes"},
      {"slash at end", "/srv/files/", "designs", "/srv/files/designs"},
      {"backslashes only", "\\\\fs01\\share", "designs\\boxes", "\\\\fs01\\share\\designs\\boxes"},
      {"backslash at end", "D:\\data\\", "designs", "D:\\data\\designs"},
      {"mixed", "D:\\data/cad", "designs", "D:\\data/cad/designs"},
      {"no separator", "share", "designs", "share/designs"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both names repeat from case to case, so the returned ids are what tie the checks to this
    // case's records.
    const ServerDBEnt s = add_server("Server", c.server_path);
    const ResourceDBEnt added = add_resource("Folder", c.rel_path, s.id);
    EXPECT_STREQ(added.path, c.full_path) << "the insert reads the resource back";
    const ResourceDBEnt r = read_back(added.id);
    EXPECT_STREQ(r.path, c.full_path);
    EXPECT_STREQ(r.relPath, c.rel_path) << "the stored path stays as given";
    EXPECT_STREQ(r.server.path, c.server_path) << "the server path as delivered";
    EXPECT_STREQ(r.server.name, "Server");
    EXPECT_EQ(r.server.id, s.id);
    EXPECT_EQ(r.serverId, s.id);
    EXPECT_EQ(r.entityKind, 10);
  }
}

TEST_P(ResourceOps, TheInsertIgnoresTheCallersIdAndTheListsAppend) {
  ServerDBEnt a;
  DB_InitServerEnt(&a);
  a.id = 4242;
  CT_SET(a.name, "North");
  CT_SET(a.path, "/srv/north");
  DB_AddNewServer(&a);
  EXPECT_NE(a.id, 4242);
  const ServerDBEnt b = add_server("South", "/srv/south");
  ResourceDBEnt r = make_resource("Boxes", "boxes", a.id);
  r.id = 777;
  DB_AddNewResource(&r);
  EXPECT_NE(r.id, 777);
  // The 0 makes this one inactive, which gives each list below its count: by server a, Boxes and
  // Trays (2); active only, Boxes and Lids (2); all, 3.
  add_resource("Trays", "trays", a.id, 0);
  add_resource("Lids", "lids", b.id);

  std::vector<ServerDBEnt*> servers;
  // A record already in the vector shows that the list call neither clears nor overwrites: it
  // stays at index 0 and the two servers follow it. The list free at the end releases it too.
  ServerDBEnt* kept = nullptr;
  DB_NewServerEnt(kept);
  servers.push_back(kept);
  DB_GetAllServers(servers);
  ASSERT_EQ(servers.size(), 3u) << "appended to what the vector held";
  EXPECT_EQ(servers[0], kept);
  DB_FreeServerEntList(servers);

  std::vector<ResourceDBEnt*> list;
  DB_GetAllResourcesByServerID(a.id, list);
  EXPECT_EQ(names_of(list).size(), 2u);
  for (const ResourceDBEnt* x : list) EXPECT_EQ(x->serverId, a.id);
  // The free must also leave the vector empty, because the list calls append and the counts below
  // are exact.
  DB_FreeResourceEntList(list);

  DB_GetAllResources(list, true);
  EXPECT_EQ(list.size(), 2u) << "the inactive one is left out";
  DB_FreeResourceEntList(list);
  DB_GetAllResources(list, false);
  EXPECT_EQ(list.size(), 3u);
  DB_FreeResourceEntList(list);
  // The typed null selects the login overload, which sets the active filter itself.
  DB_GetAllResources(list, static_cast<IDispatch*>(nullptr));
  EXPECT_EQ(list.size(), 2u) << "the login form lists the active resources";
  DB_FreeResourceEntList(list);
}

TEST_P(ResourceOps, ACachedResourceAnswersWithoutTheDatabase) {
  cache_on();
  const ServerDBEnt s = add_server("Main", "/srv/main");
  // An insert adds nothing to a cache that is still empty; only the full list read below makes the
  // cache able to answer.
  const ResourceDBEnt r = add_resource("Boxes", "boxes", s.id);
  std::vector<ResourceDBEnt*> list;
  DB_GetAllResources(list, false);  // fills the cache
  DB_FreeResourceEntList(list);

  // With Execute planted to fail for resources, the get and the list below can succeed only by
  // never reaching it.
  control_testing::fail_execute(kResourceClsid, -1, 5, "store down", -1);
  ResourceDBEnt got;
  DB_InitResourceEnt(&got);
  got.id = r.id;
  ASSERT_EQ(DB_GetResource(nullptr, &got), 1);
  EXPECT_STREQ(got.name, "Boxes");
  EXPECT_STREQ(got.path, "/srv/main/boxes");
  DB_GetAllResources(list, false);
  EXPECT_EQ(names_of(list), std::vector<std::string>{"Boxes"});
  DB_FreeResourceEntList(list);
  control_testing::clear();
}

TEST_P(ResourceOps, ChangesKeepTheCachedResourcesInStep) {
  cache_on();
  const ServerDBEnt s = add_server("Main", "/srv/main");
  const ServerDBEnt t = add_server("Other", "D:\\other");
  ResourceDBEnt boxes = add_resource("Boxes", "boxes", s.id);
  ResourceDBEnt lids = add_resource("Lids", "lids", s.id);
  std::vector<ResourceDBEnt*> list;
  DB_GetAllResources(list, false);
  DB_FreeResourceEntList(list);

  // Renamed and moved to another server: the cache answers the new name and
  // the new server's path.
  CT_SET(boxes.name, "Cartons");
  // Only the id changes here; the server details inside the record are still those of the old
  // server. The expected path therefore proves that the update read the stored resource again.
  // "D:\other" holds only backslashes, so "\" joins it to "boxes".
  boxes.serverId = t.id;
  DB_SetResource(&boxes);
  const ResourceDBEnt moved = read_back(boxes.id);
  EXPECT_STREQ(moved.name, "Cartons");
  EXPECT_STREQ(moved.path, "D:\\other\\boxes");
  // Deleted: neither found nor listed.
  DB_DeleteResource(&lids);
  ResourceDBEnt gone;
  DB_InitResourceEnt(&gone);
  gone.id = lids.id;
  // A cache miss falls through to the database, so 0 means that both have lost the resource.
  EXPECT_EQ(DB_GetResource(nullptr, &gone), 0);
  // Added: listed.
  add_resource("Trays", "trays", s.id);

  // Everything answered from the cache agrees with the database.
  control_testing::fail_execute(kResourceClsid, frame::ACTION_SELECT, 5, "store down", -1);
  // Selects fail at this point, so the names come from the cache itself: the removal of Lids and
  // the insert of Trays reached it without a reload.
  DB_GetAllResources(list, false);
  EXPECT_EQ(names_of(list), (std::vector<std::string>{"Cartons", "Trays"}));
  DB_FreeResourceEntList(list);
  // Must come before the flush: the next list has to read the database, and the planted failure
  // would make it throw.
  control_testing::clear();
  DB_SetCache(DB_CACHE_FLUSH, DB_CACHE_RESOURCES);
  DB_GetAllResources(list, false);
  EXPECT_EQ(names_of(list), (std::vector<std::string>{"Cartons", "Trays"}));
  DB_FreeResourceEntList(list);
}

TEST_P(ResourceOps, AChangeTheCacheCannotLearnOfDropsTheCache) {
  cache_on();
  const ServerDBEnt s = add_server("Main", "/srv/main");
  ResourceDBEnt boxes = add_resource("Boxes", "boxes", s.id);
  std::vector<ResourceDBEnt*> list;
  DB_GetAllResources(list, false);
  DB_FreeResourceEntList(list);
  // The update succeeds; the read of the stored resource after it fails.
  CT_SET(boxes.name, "Cartons");
  control_testing::fail_execute(kResourceClsid, frame::ACTION_SELECT, 5, "store down");
  // The refresh after the update catches the failed select and empties the cache, so the caller
  // sees no error for a change that is already stored.
  EXPECT_NO_THROW(DB_SetResource(&boxes));
  // The refresh has used up the planted failure, so this read reaches the database. Had the old
  // entry stayed cached, it would answer "Boxes". The std::string makes the comparison one of text
  // and not of pointers.
  EXPECT_EQ(read_back(boxes.id).name, std::string("Cartons"));
}

TEST_P(ResourceOps, AnActiveOnlyReadNeverAnswersForAllResources) {
  cache_on();
  const ServerDBEnt s = add_server("Main", "/srv/main");
  add_resource("Active", "a", s.id);
  add_resource("Retired", "r", s.id, 0);
  std::vector<ResourceDBEnt*> list;
  DB_GetAllResources(list, true);  // the cache holds the active ones only
  EXPECT_EQ(names_of(list), std::vector<std::string>{"Active"});
  DB_FreeResourceEntList(list);
  // The cache is whole for active requests only, so it declines this one; the database is read and
  // both resources are then cached.
  DB_GetAllResources(list, false);
  EXPECT_EQ(names_of(list), (std::vector<std::string>{"Active", "Retired"}));
  DB_FreeResourceEntList(list);
  // The login form answers the active resources from the cache and from the
  // database alike.
  DB_GetAllResources(list, static_cast<IDispatch*>(nullptr));
  // The cache now holds Retired as well, so leaving it out is the work of the cache's own filter.
  // After the flush the database query does the filtering.
  EXPECT_EQ(names_of(list), std::vector<std::string>{"Active"});
  DB_FreeResourceEntList(list);
  DB_SetCache(DB_CACHE_FLUSH, DB_CACHE_RESOURCES);
  DB_GetAllResources(list, static_cast<IDispatch*>(nullptr));
  EXPECT_EQ(names_of(list), std::vector<std::string>{"Active"});
  DB_FreeResourceEntList(list);
}

TEST_P(ResourceOps, CachedListsSortByNameWithoutRegardToCase) {
  cache_on();
  const ServerDBEnt s = add_server("Main", "/srv/main");
  // "main" and "Main" are equal without regard to case and are expected in the order they were
  // added. A plain byte order would put "Beta" and "Main" before "alpha".
  for (const char* name : {"main", "Beta", "Main", "alpha"}) add_resource(name, name, s.id);
  std::vector<ResourceDBEnt*> list;
  // The first list only fills the cache, and its order is not checked; the second is the cached
  // one.
  DB_GetAllResources(list, false);
  DB_FreeResourceEntList(list);
  DB_GetAllResources(list, false);
  EXPECT_EQ(names_of(list), (std::vector<std::string>{"alpha", "Beta", "main", "Main"}));
  DB_FreeResourceEntList(list);
}

TEST_P(ResourceOps, AGivenLoginIsUsedAndLeftAlive) {
  const ServerDBEnt s = add_server("Main", "/srv/main");
  const ResourceDBEnt r = add_resource("Boxes", "boxes", s.id);
  // The test owns this login and frees it at the end, so no operation may release it, not even one
  // that fails.
  IDispatch* login = DBC_CreateLoginObject();
  ASSERT_NE(login, nullptr);
  ResourceDBEnt got;
  DB_InitResourceEnt(&got);
  got.id = r.id;
  EXPECT_EQ(DB_GetResource(login, &got), 1);
  std::vector<ResourceDBEnt*> list;
  DB_GetAllResources(list, login);
  EXPECT_EQ(list.size(), 1u);
  DB_FreeResourceEntList(list);
  control_testing::fail_execute(kResourceClsid, frame::ACTION_SELECT, 4, "no");
  // Needs the cache off: the list read above would otherwise have filled it, and the get would
  // answer without executing anything.
  expect_throws([&] { DB_GetResource(login, &got); },
                {"Resource", 4, "resourceObject->Execute(ACTION_SELECT)", "no"});
  // Still usable after the failure.
  EXPECT_EQ(DB_GetResource(login, &got), 1);
  DBC_FreeLoginObject(login);
}

TEST_P(ResourceOps, TheOtherListsReportTheirFailures) {
  const ServerDBEnt s = add_server("Main", "/srv/main");
  add_resource("Boxes", "boxes", s.id);
  add_resource("Lids", "lids", s.id);
  std::vector<ResourceDBEnt*> list;
  ResourceDBEnt rec;
  DB_InitResourceEnt(&rec);
  // The order matters: the loop below takes the first two entries, the lists, which run a select
  // and step through rows. The lookup makes a call of its own instead and gets only the common
  // faults.
  const std::vector<NamedOp> ops = {
      {"by server", [&] { DB_GetAllResourcesByServerID(s.id, list); }},
      {"with login", [&] { DB_GetAllResources(list, static_cast<IDispatch*>(nullptr)); }},
      {"verify", [&] { DB_VerifyResource("/srv/main/boxes", &rec, false); }},
  };
  expect_frame_faults(ops, kResourceClsid, "Resource", "dbResource->CreateDispatch");
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(ops[i].name);
    control_testing::fail_execute(kResourceClsid, frame::ACTION_SELECT, 5, "locked");
    expect_throws(ops[i].run, {"Resource", 5, "resourceObject->Execute(ACTION_SELECT)", "locked"});
    // Next fails after the first resource has been read into its slot, so here the list guard has
    // a record to take back; a failed select leaves it none.
    control_testing::fail_next(kResourceClsid, 4, "next failed");
    expect_throws(ops[i].run, {"Resource", 4, "resourceObject->Next()", "next failed"});
    control_testing::clear();
  }
  EXPECT_TRUE(list.empty()) << "a failed list appends nothing";
}

TEST_P(ResourceOps, NullArgumentsAreRefused) {
  std::vector<ResourceDBEnt*> list;
  unsigned char is = 0;
  int32_t id = 0;
  // Both arguments are null, and the error names the path because it is checked first.
  expect_throws([&] { DB_VerifyResource(nullptr, nullptr, false); },
                {"Resource", 204, "DB_VerifyResource", "the path is null"});
  // The output pointers are checked before the state of the library, so these calls throw even
  // when no connection is open.
  expect_throws([&] { DB_ValidateResource("/x", nullptr, &id, false); },
                {"Resource", 204, "DB_ValidateResource", "the isResource flag is null"});
  expect_throws([&] { DB_ValidateResource("/x", &is, nullptr, false); },
                {"Resource", 204, "DB_ValidateResource", "the resource id is null"});
}

ZURAV_INSTANTIATE_STORES(ResourceOps);

}  // namespace
}  // namespace zurav::config::test
