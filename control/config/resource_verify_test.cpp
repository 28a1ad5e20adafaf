// VerifyResource: which resource holds a path, by whole components and the
// resource's own separator, the longest full path winning; the library's
// known records first.
#include <cstring>

#include "config/config_test_support.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

namespace k = contract::resource::known;

// Stores servers and resources that cover each way a separator is chosen, and keeps their IDs for
// the tests to compare with. The ID fields are set anew in SetUp for each test.
class VerifyResourceTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop by itself
    // before it uses the store.
    if (IsSkipped()) return;
    data_ = add_server("DATA", "/srv/data");
    const int32_t data = data_;
    // Docs and Deep are nested on purpose: a path in "docs/deep" lies in both, and only the
    // longest-prefix rule decides between them.
    docs_ = add_resource(data, "Docs", "docs");
    deep_ = add_resource(data, "Deep", "docs/deep");
    other_ = add_resource(data, "Other", "other");
    // The last argument stores this resource as inactive, for the cases that set the flag.
    old_ = add_resource(data, "Old", "old", 0);
    // The text is \\nas\share, with backslashes only, so its resources are compared by the
    // backslash.
    const int32_t nas = add_server("NAS", "\\\\nas\\share");
    cad_ = add_resource(nas, "Cad", "cad");
    const int32_t trailing = add_server("TRAIL", "/srv/data/");
    trail_ = add_resource(trailing, "Trail", "trail");
    // A server path with no separator falls back to "/", which makes the key "plain/x", a relative
    // one.
    const int32_t plain = add_server("PLAIN", "plain");
    plain_ = add_resource(plain, "Plain", "x");
  }

  // VerifyResource's answer; `known` is moved into the call.
  int32_t verify(const Obj& r, const std::string& path, int16_t flag = 0,
                 VARIANT known = VARIANT{}) {
    // verify_resource answers an ID, 0 or -1, so a -99 that comes back shows that the out argument
    // was never written.
    int32_t id = -99;
    Answer a = r.call(rs::VerifyResource.id, {Text(path), I2(flag), known, OutI4(&id)});
    EXPECT_EQ(a.hr, S_OK);
    return id;
  }
  // Each call uses a new object, so no row from an earlier lookup can affect the answer.
  int32_t verify(const std::string& path, int16_t flag = 0) {
    Obj r = resource();
    return verify(r, path, flag);
  }


 public:
  // The fields are public because the test bodies are in derived classes, where a pointer such as
  // &VerifyResourceTest::docs_ may not be formed to a protected member.
  int32_t data_ = 0;
  int32_t docs_ = 0, deep_ = 0, other_ = 0, old_ = 0, cad_ = 0, trail_ = 0, plain_ = 0;
};

struct PathCase {
  const char* what;
  std::string path;
  int16_t flag;
  // The case names a field, not a number, since the IDs are known only after SetUp has run; the
  // loop reads it through this.
  int32_t VerifyResourceTest::*want;  // null: no resource
};

TEST_P(VerifyResourceTest, FindsTheResourceByItsLongestWholeComponentPrefix) {
  // Two cases need tracing. "/srv/data/docs/../../../etc/passwd" drops all three components and
  // becomes "/etc/passwd", which no resource holds. In "\\nas\share\cad/part.box" the last
  // component at the backslash is "cad/part.box", which is not "cad"; split at "/", the keys are
  // looked up with match_sep "/", which the Cad row does not have.
  const PathCase cases[] = {
      {"the empty path", "", 0, nullptr},
      {"the resource's own path", "/srv/data/docs", 0, &VerifyResourceTest::docs_},
      {"a file in it", "/srv/data/docs/a.box", 0, &VerifyResourceTest::docs_},
      {"the longest prefix wins", "/srv/data/docs/deep/a.box", 0, &VerifyResourceTest::deep_},
      {"a component that only begins alike", "/srv/data/docsx/a.box", 0, nullptr},
      {"the server path alone", "/srv/data", 0, nullptr},
      {"repeated separators", "/srv//data///docs/a.box", 0, &VerifyResourceTest::docs_},
      {"a dot component", "/srv/data/./docs/./a.box", 0, &VerifyResourceTest::docs_},
      {"a climb into another resource", "/srv/data/docs/../other/a.box", 0,
       &VerifyResourceTest::other_},
      {"a climb out of the resources", "/srv/data/docs/../../../etc/passwd", 0, nullptr},
      {"a climb above the root", "/../srv/data/docs/a.box", 0, nullptr},
      {"a climb back out of the deeper one", "/srv/data/docs/deep/../a.box", 0,
       &VerifyResourceTest::docs_},
      {"letter case counts", "/SRV/data/docs/a.box", 0, nullptr},
      {"a relative path is not an absolute one", "srv/data/docs/a.box", 0, nullptr},
      {"a server path without separators", "plain/x/y.box", 0, &VerifyResourceTest::plain_},
      {"a server path with a trailing separator", "/srv/data/trail/a.box", 0,
       &VerifyResourceTest::trail_},
      {"a backslash server", "\\\\nas\\share\\cad\\part.box", 0, &VerifyResourceTest::cad_},
      {"a backslash server compared by backslashes", "\\\\nas\\share\\cad/part.box", 0, nullptr},
      {"a path longer than the record fields", "/srv/data/docs/" + std::string(400, 'a'), 0,
       &VerifyResourceTest::docs_},
      {"an inactive resource, every one counted", "/srv/data/old/a.box", 0,
       &VerifyResourceTest::old_},
      {"an inactive resource, active ones only", "/srv/data/old/a.box", 1, nullptr},
      {"an active resource, active ones only", "/srv/data/docs/a.box", 1,
       &VerifyResourceTest::docs_},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(verify(c.path, c.flag), c.want == nullptr ? 0 : this->*c.want) << c.path;
  }
}

TEST_P(VerifyResourceTest, TheFoundResourceIsInTheProperties) {
  Obj r = resource();
  // An assertion, since the properties read below mean something only when this row was found.
  ASSERT_EQ(verify(r, "\\\\nas\\share\\cad\\part.box"), cad_);
  EXPECT_EQ(r.get_i4(rs::Id.id), cad_);
  EXPECT_EQ(r.get_text(rs::Name.id), "Cad");
  EXPECT_EQ(r.get_text(rs::RelPath.id), "cad");
  EXPECT_EQ(r.get_text(rs::ServerName.id), "NAS");
  EXPECT_EQ(r.get_text(rs::ServerPath.id), "\\\\nas\\share");
  EXPECT_EQ(r.get_i4(rs::Active.id), 1);
}

TEST_P(VerifyResourceTest, WithoutALoginNothingIsLookedUp) {
  // The object is made straight from the class ID instead of through resource(), so it has no
  // login.
  Obj r(rs::kClass.clsid);
  // The answer is -1 and not 0: the lookup could not be made, which differs from finding no
  // resource.
  EXPECT_EQ(verify(r, "/srv/data/docs/a.box"), -1);
  EXPECT_EQ(r.call_text(rs::ErrorText.id), "not logged in");
}

// The raw bytes of a resource record as the library keeps them.
std::vector<uint8_t> known_bytes(int32_t id, const std::string& server_path,
                                 const std::string& rel, const std::string& name,
                                 int32_t active = 1) {
  // The zero fill terminates every text field, and integers that are not set, such as the server
  // ID, read as 0.
  std::vector<uint8_t> b(k::kRecordBytes, 0);
  const auto put_int = [&](int at, int32_t v) { std::memcpy(b.data() + at, &v, sizeof v); };
  // No terminator is copied, so a text must be shorter than its field to leave a zero after it.
  const auto put_text = [&](int at, const std::string& t) { std::memcpy(b.data() + at, t.data(), t.size()); };
  // match_known passes over a record of any other kind, or with an ID not above 0.
  put_int(k::kEntityKind, 10);
  put_int(k::kId, id);
  put_text(k::kName, name);
  put_text(k::kRelPath, rel);
  // The library's own full path: a backslash after a server path without one.
  put_text(k::kPath, server_path + "\\" + rel);
  put_int(k::kActive, active);
  put_text(k::kServerPath, server_path);
  put_text(k::kServerName, "KNOWN");
  return b;
}

// A safe array of variants, each a byte array of one record.
VARIANT known_array(const std::vector<std::vector<uint8_t>>& records) {
  SAFEARRAY* outer = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<uint32_t>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) {
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, static_cast<uint32_t>(records[i].size()));
    void* data = nullptr;
    SafeArrayAccessData(bytes, &data);
    std::memcpy(data, records[i].data(), records[i].size());
    SafeArrayUnaccessData(bytes);
    VARIANT element;
    VariantInit(&element);
    element.vt = VT_ARRAY | VT_UI1;
    element.parray = bytes;
    const int32_t index = static_cast<int32_t>(i);
    // SafeArrayPutElement stores a copy of the variant with its byte array, so the local one must
    // still be cleared or its array would leak.
    SafeArrayPutElement(outer, &index, &element);
    VariantClear(&element);
  }
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = outer;
  return v;
}

TEST_P(VerifyResourceTest, KnownRecordsAreMatchedFirstAndAnsweredFromTheirBytes) {
  // Taken before any object or array is made, to compare with the count at the end.
  const long before = testing::live_objects();
  // Its size is not that of a record, so record_bytes answers null and the element is skipped.
  std::vector<uint8_t> short_record(100, 0);
  // A record whose name has no terminator in its field: it would win, being first.
  std::vector<uint8_t> unterminated = known_bytes(779, "/srv/data", "docs", "Broken");
  // The x bytes fill the name field exactly, up to the relative path. Its key equals that of
  // record 777, and among equal lengths the earlier record is kept, so only the missing terminator
  // lets 777 win.
  std::memset(unterminated.data() + k::kName, 'x', k::kRelPath - k::kName);
  // In the first call record 778 has the longer key, "/srv/data/docs/a", but in the path the next
  // character is the "." of "a.box", not a separator, so it does not hold the path.
  Obj r = resource();
  // A known record for the path of a stored resource wins over the store.
  EXPECT_EQ(verify(r, "/srv/data/docs/a.box", 0,
                   known_array({short_record, unterminated, known_bytes(777, "/srv/data", "docs", "Cached"),
                                known_bytes(778, "/srv/data", "docs/a", "Inactive", 0)})),
            777);
  // The stored resource is named Docs, so "Cached" can only come from the record's bytes.
  EXPECT_EQ(r.get_text(rs::Name.id), "Cached");
  EXPECT_EQ(r.get_text(rs::ServerName.id), "KNOWN");
  EXPECT_EQ(r.get_text(rs::ServerPath.id), "/srv/data");
  // Among known records the longest wins; with the flag an inactive one is passed over.
  EXPECT_EQ(verify(r, "/srv/data/docs/a/b.box", 0,
                   known_array({known_bytes(777, "/srv/data", "docs", "Cached"),
                                known_bytes(778, "/srv/data", "docs/a", "Inactive", 0)})),
            778);
  EXPECT_EQ(verify(r, "/srv/data/docs/a/b.box", 1,
                   known_array({known_bytes(777, "/srv/data", "docs", "Cached"),
                                known_bytes(778, "/srv/data", "docs/a", "Inactive", 0)})),
            777);
  // No known record holds the path: the store answers.
  EXPECT_EQ(verify(r, "/srv/data/other/a.box", 0,
                   known_array({known_bytes(777, "/srv/data", "docs", "Cached")})),
            other_);
  // The row from the store has replaced the one that the known record left in the properties.
  EXPECT_EQ(r.get_text(rs::Name.id), "Other");
  // The object is released before the count, or it would itself be counted as live.
  r.reset();
  EXPECT_EQ(testing::live_objects(), before);
}

TEST_P(VerifyResourceTest, MovingAServerMovesTheMatchOfItsResources) {
  Obj s = server();
  s.set(sv::Id.id, I4(data_));
  // Action 4 loads the row first, so the update below changes the path alone and keeps the other
  // properties as stored.
  run(s, kServerIds, 4);
  ASSERT_EQ(s.get_text(sv::Path.id), "/srv/data");
  s.set(sv::Path.id, Text("/mnt/moved"));
  run(s, kServerIds, 2);
  // The match keys hold the server's path, so its update has to rewrite them for its resources;
  // otherwise the old path would still match.
  EXPECT_EQ(verify("/srv/data/docs/a.box"), 0);
  EXPECT_EQ(verify("/mnt/moved/docs/a.box"), docs_);
}

TEST_P(VerifyResourceTest, ChangingAResourceMovesItsMatchAndADeletedOneIsNotFound) {
  Obj r = resource();
  r.set(rs::Id.id, I4(other_));
  run(r, kResourceIds, 4);
  r.set(rs::RelPath.id, Text("elsewhere/other"));
  run(r, kResourceIds, 2);
  // write_resource loads the row again after an update, so the joined server texts are still
  // answered.
  EXPECT_EQ(r.get_text(rs::ServerPath.id), "/srv/data");
  EXPECT_EQ(verify("/srv/data/other/a.box"), 0);
  EXPECT_EQ(verify("/srv/data/elsewhere/other/a.box"), other_);
  run(r, kResourceIds, 3);
  EXPECT_EQ(verify("/srv/data/elsewhere/other/a.box"), 0);
  // The server is still stored, so check_server passes and the missing resource row itself gives
  // kNoRow.
  run(r, kResourceIds, 2, status::kNoRow);
}

TEST_P(VerifyResourceTest, AFailedRewriteOfTheMatchKeysLeavesTheServerAsItWas) {
  Obj s = server();
  s.set(sv::Id.id, I4(data_));
  run(s, kServerIds, 4);
  const int32_t id = data_;
  s.set(sv::Path.id, Text("/mnt/moved"));
  // The failure is aimed at the resource table, so it strikes while the keys are rewritten, and
  // the server's new path must be undone with them.
  testing::fail_statement("zv_resource", "disk full", true);
  EXPECT_EQ(s.number(sv::Execute.id, {I2(2)}), status::kStoreFailure);
  EXPECT_NE(s.call_text(sv::ErrorText.id).find("disk full"), std::string::npos);
  // The failure is lifted before the checks below, which need a working store.
  testing::clear();
  // A new object is used because s still has the path that was put; this one has to read it from
  // the store.
  Obj read = server();
  read.set(sv::Id.id, I4(id));
  run(read, kServerIds, 4);
  EXPECT_EQ(read.get_text(sv::Path.id), "/srv/data");
  // The old key still matches, so neither half of the change was kept.
  EXPECT_EQ(verify("/srv/data/docs/a.box"), docs_);
}

ZURAV_INSTANTIATE_STORES(VerifyResourceTest);

}  // namespace
}  // namespace zurav::control::test
