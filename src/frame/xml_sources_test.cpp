// The XML source registry of DB_SetXMLDb.
#include <gtest/gtest.h>

#include <string>

#include "frame/module.h"
#include "zurav/frame.h"

namespace zurav::frame {
namespace {

// Exercises the set, get and clear modes of DB_SetXMLDb and checks both its answers and the state
// it leaves in module(), namely xml_flags and xml_table. That state lives outside the fixture, so
// TearDown clears every bit and each test can count on starting from an empty registry. The get
// and set helpers wrap the by-reference path argument, and tests that care about that argument
// itself call DB_SetXMLDb directly.
class XmlSourcesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    const char* ignored = nullptr;
    for (int bit = 0; bit < 32; ++bit) {
      DB_SetXMLDb(XMLDB_CLEAR, static_cast<dbXMLEntities>(1u << bit), ignored);
    }
  }
  static bool get(dbXMLEntities entity, const char** path) {
    // Starts non-null, so a null result proves that the call wrote the pointer.
    const char* p = "untouched";
    const bool on = DB_SetXMLDb(XMLDB_GET, entity, p);
    *path = p;
    return on;
  }
  static bool set(dbXMLEntities entity, const char* path) {
    return DB_SetXMLDb(XMLDB_SET, entity, path);
  }
};

TEST_F(XmlSourcesTest, SetThenGetGivesTheLibrarysCopy) {
  std::string file = "/tmp/flutes.xml";
  EXPECT_TRUE(set(XMLDB_BOARD_FLUTES, file.c_str()));
  // Overwrites the caller's buffer, so the check below passes only if the registry holds its own
  // string.
  file = "changed by the caller";
  const char* path = nullptr;
  EXPECT_TRUE(get(XMLDB_BOARD_FLUTES, &path));
  EXPECT_STREQ(path, "/tmp/flutes.xml");
  EXPECT_FALSE(get(XMLDB_BOARDS, &path));
  EXPECT_EQ(path, nullptr);
}

TEST_F(XmlSourcesTest, AnEmptyOrNullPathChangesNothing) {
  ASSERT_TRUE(set(XMLDB_BOARDS, "/tmp/boards.xml"));
  EXPECT_FALSE(set(XMLDB_BOARDS, ""));
  // A refused set returns before its flag is raised, so only the XMLDB_BOARDS bit may remain.
  EXPECT_FALSE(set(XMLDB_BOARD_MEDIA, nullptr));
  EXPECT_EQ(module().xml_flags, static_cast<uint32_t>(XMLDB_BOARDS));
  const char* path = nullptr;
  EXPECT_TRUE(get(XMLDB_BOARDS, &path));
  EXPECT_STREQ(path, "/tmp/boards.xml");
  EXPECT_FALSE(get(XMLDB_BOARD_MEDIA, &path));
}

TEST_F(XmlSourcesTest, ASecondSetReplacesThePath) {
  ASSERT_TRUE(set(XMLDB_BOARD_HIERARCHY, "/tmp/a.xml"));
  const char* path = nullptr;
  ASSERT_TRUE(get(XMLDB_BOARD_HIERARCHY, &path));
  // The pointer handed out may itself be set again.
  EXPECT_TRUE(DB_SetXMLDb(XMLDB_SET, XMLDB_BOARD_HIERARCHY, path));
  // This replaces the string that path points into, so path must be fetched again before it is
  // read.
  EXPECT_TRUE(set(XMLDB_BOARD_HIERARCHY, "/tmp/b.xml"));
  EXPECT_TRUE(get(XMLDB_BOARD_HIERARCHY, &path));
  EXPECT_STREQ(path, "/tmp/b.xml");
}

TEST_F(XmlSourcesTest, ClearingTheLastEntityFreesTheTable) {
  ASSERT_TRUE(set(XMLDB_BOARDS, "/tmp/boards.xml"));
  ASSERT_TRUE(set(XMLDB_BOARD_MEDIA, "/tmp/media.xml"));
  const char* none = nullptr;
  EXPECT_TRUE(DB_SetXMLDb(XMLDB_CLEAR, XMLDB_BOARDS, none));
  // The table goes only when xml_flags reaches 0, and the media bit is still set here.
  EXPECT_NE(module().xml_table, nullptr) << "media is still registered";
  const char* path = nullptr;
  EXPECT_FALSE(get(XMLDB_BOARDS, &path));
  EXPECT_EQ(path, nullptr);
  EXPECT_TRUE(DB_SetXMLDb(XMLDB_CLEAR, XMLDB_BOARD_MEDIA, none));
  EXPECT_EQ(module().xml_table, nullptr);
  EXPECT_FALSE(get(XMLDB_BOARD_MEDIA, &path));
  EXPECT_EQ(path, nullptr);
}

TEST_F(XmlSourcesTest, EveryBitHasItsOwnSlot) {
  for (int bit = 0; bit < 32; ++bit) {
    const std::string file = "/tmp/kind" + std::to_string(bit) + ".xml";
    ASSERT_TRUE(set(static_cast<dbXMLEntities>(1u << bit), file.c_str()));
  }
  // Reading starts only after all 32 writes, so two bits sharing a slot would show up as an
  // overwritten path.
  for (int bit = 0; bit < 32; ++bit) {
    const char* path = nullptr;
    EXPECT_TRUE(get(static_cast<dbXMLEntities>(1u << bit), &path));
    EXPECT_EQ(std::string(path), "/tmp/kind" + std::to_string(bit) + ".xml");
  }
}

TEST_F(XmlSourcesTest, AnEntityThatIsNotOneBitIsRefused) {
  ASSERT_TRUE(set(XMLDB_BOARDS, "/tmp/boards.xml"));
  // Without the one-bit check, 6 would pass for bit 2: log2(6) is about 2.58, which truncates to
  // slot 2.
  for (uint32_t bad : {0u, 3u, 6u, 0xFFFFFFFFu}) {
    const dbXMLEntities entity = static_cast<dbXMLEntities>(bad);
    EXPECT_FALSE(set(entity, "/tmp/x.xml")) << bad;
    const char* path = nullptr;
    EXPECT_FALSE(get(entity, &path)) << bad;
    EXPECT_EQ(path, nullptr);
    const char* none = nullptr;
    EXPECT_FALSE(DB_SetXMLDb(XMLDB_CLEAR, entity, none)) << bad;
  }
  EXPECT_EQ(module().xml_flags, static_cast<uint32_t>(XMLDB_BOARDS));
  const char* path = nullptr;
  EXPECT_TRUE(get(XMLDB_BOARDS, &path));
  EXPECT_STREQ(path, "/tmp/boards.xml");
}

TEST_F(XmlSourcesTest, AnUnknownModeDoesNothingAndAnswersTrue) {
  const char* path = "/tmp/x.xml";
  // The mode is checked first, so path is not even set to null as a get would do.
  EXPECT_TRUE(DB_SetXMLDb(static_cast<dbXMLdb>(3), XMLDB_BOARDS, path));
  EXPECT_TRUE(DB_SetXMLDb(static_cast<dbXMLdb>(-1), XMLDB_BOARDS, path));
  EXPECT_STREQ(path, "/tmp/x.xml");
  EXPECT_EQ(module().xml_flags, 0u);
  EXPECT_EQ(module().xml_table, nullptr);
}

}  // namespace
}  // namespace zurav::frame
