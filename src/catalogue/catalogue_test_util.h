// Shared pieces of the board catalogue operation tests: the store fixture
// (caches off and empty, the fault plan and the table-file registry reset
// around each test), record builders and readers that go through the
// exports.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cache/cache.h"
#include "catalogue/caches.h"
#include "catalogue/fields.h"
#include "contract/classes.h"
#include "control/testing/testing.h"
#include "frame/entity_conformance.h"
#include "frame/expect_throws.h"
#include "frame/record_test_util.h"
#include "support/site_fixture.h"
#include "zurav/cache.h"
#include "zurav/catalogue.h"
#include "zurav/frame.h"
#include "zurav/transaction.h"

namespace zurav::catalogue::test {

namespace control_testing = ::zurav::control::testing;
using frame::test::expect_throws;
using frame::test::Expected;
using frame::test::kAnyMessage;
using frame::test::NamedOp;

inline const char* const kBoardClsid = kBoard.cls.clsid();
inline const char* const kFluteClsid = kFlute.cls.clsid();
inline const char* const kMediumClsid = kMedium.cls.clsid();
inline const char* const kHierarchyClsid = kHierarchy.cls.clsid();
inline const char* const kFolderClsid = kFolder.cls.clsid();

inline void forget_table_files() {
  const char* none = nullptr;
  for (dbXMLEntities bit :
       {XMLDB_BOARDS, XMLDB_BOARD_FLUTES, XMLDB_BOARD_HIERARCHY, XMLDB_BOARD_MEDIA}) {
    DB_SetXMLDb(XMLDB_CLEAR, bit, none);
  }
}

// One store per run of the test body; caches off and empty around it.
class CatalogueTest : public ::zurav::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (IsSkipped()) return;
    reset_state();
  }
  void TearDown() override {
    reset_state();
    StoreTest::TearDown();
  }
  static void reset_state() {
    control_testing::clear();
    cache::clear_flags();
    release_all_caches();
    forget_table_files();
  }
  static void caching_on() { DB_SetCache(DB_CACHE_ON, DB_CACHE_BOARDS); }
};

using frame::test::set_text;
#define CT_SET(field, text) ::zurav::frame::test::set_text(field, sizeof field, text)

inline BoardFluteDBEnt make_flute(const std::string& code, float height, float pitch,
                                  float take_up) {
  BoardFluteDBEnt f;
  DB_InitBoardFluteEnt(&f);
  CT_SET(f.code, code);
  f.height = height;
  f.pitch = pitch;
  f.takeUpFactor = take_up;
  return f;
}

inline BoardFluteDBEnt added_flute(const std::string& code, float height, float pitch,
                                   float take_up) {
  BoardFluteDBEnt f = make_flute(code, height, pitch, take_up);
  DB_AddNewBoardFlute(&f);
  return f;
}

// A board with every stored value set: the texts from `code`, the numbers
// from `n`, the slots empty.
inline BoardDBEnt make_board(const std::string& code, int n) {
  BoardDBEnt b;
  DB_InitBoardEnt(&b);
  CT_SET(b.code, code);
  CT_SET(b.description, "Board " + code);
  CT_SET(b.flute, "B");
  CT_SET(b.testCode, "T" + std::to_string(n % 100));
  b.cal = 3.0f + 0.25f * static_cast<float>(n);
  b.testVal = 32.0f + static_cast<float>(n);
  b.il = 1.5f;
  b.og = 2.5f;
  b.crrv = 0.75f;
  b.basisWeight = 125.0f + static_cast<float>(n);
  b.basisCost = 0.5f;
  b.transparency = 0.25f;
  b.outClrDiffuse = 0x102030 + n;
  b.outClrSpecular = 0x203040;
  b.outClrAmbient = 0x304050;
  b.inClrDiffuse = 0x405060;
  b.inClrSpecular = 0x506070;
  b.inClrAmbient = 0x607080;
  CT_SET(b.outTexImage, "out_" + code + ".png");
  b.outTexHeight = 12.5f;
  b.outTexWidth = 640;
  CT_SET(b.inTexImage, "in_" + code + ".png");
  b.inTexHeight = 10.0f;
  b.inTexWidth = 320;
  CT_SET(b.fluteTexImage, "flute.png");
  b.fluteTexWidth = 16;
  b.fluteTexOpt = 2;
  b.weightPerArea = 410.5;
  b.costPerArea = 1.25;
  return b;
}

// A paper board (a liner or medium paper of other boards), added.
inline BoardDBEnt added_paper(const std::string& code, int n) {
  BoardDBEnt p = make_board(code, n);
  DB_AddNewBoard(&p);
  return p;
}

inline BoardDBEnt read_board(int32_t id, unsigned char metric = 1) {
  BoardDBEnt b;
  DB_InitBoardEnt(&b);
  b.id = id;
  EXPECT_EQ(DB_GetBoard(metric, &b), 1) << "board " << id;
  return b;
}

inline bool board_exists(int32_t id) {
  BoardDBEnt b;
  DB_InitBoardEnt(&b);
  b.id = id;
  return DB_GetBoard(1, &b) == 1;
}

// The medium of a (paper, flute) pair, or id 0 when there is none.
inline BoardMediumDBEnt medium_of(int32_t paper, int32_t flute) {
  BoardMediumDBEnt m;
  DB_InitBoardMediumEnt(&m);
  m.paperId = paper;
  m.fluteId = flute;
  if (!DB_GetBoardMedium(&m)) m.id = 0;
  return m;
}

inline bool medium_exists(int32_t id) {
  BoardMediumDBEnt m;
  DB_InitBoardMediumEnt(&m);
  m.id = id;
  return DB_GetBoardMedium(&m);
}

// The ids of every board, in list order.
inline std::vector<int32_t> board_ids() {
  std::vector<BoardDBEnt*> all;
  DB_GetAllBoards(1, all);
  std::vector<int32_t> ids;
  for (const BoardDBEnt* b : all) ids.push_back(b->id);
  DB_FreeBoardEntList(all);
  return ids;
}

// The tree as (kind, id, parent key) per node, in order.
struct NodeSummary {
  int32_t kind;
  int32_t id;
  std::string key;
  std::string parent;
  bool operator==(const NodeSummary& o) const {
    return kind == o.kind && id == o.id && key == o.key && parent == o.parent;
  }
};

inline int32_t node_id(const HierarchicalDBEnt* node) {
  return node->nodeKind == BOARD_NODE_BOARD ? reinterpret_cast<const BoardDBEnt*>(node)->id
                                            : reinterpret_cast<const BoardFolderDBEnt*>(node)->id;
}

inline std::vector<NodeSummary> tree_summary(long* board_count = nullptr) {
  std::vector<HierarchicalDBEnt*> nodes;
  long count = 0;
  DB_GetBoardHierarchy(1, nodes, count);
  std::vector<NodeSummary> out;
  for (const HierarchicalDBEnt* n : nodes) {
    out.push_back({n->nodeKind, node_id(n), n->key, n->parentKey});
  }
  DB_FreeBoardHierarchy(nodes);
  if (board_count != nullptr) *board_count = count;
  return out;
}

inline std::ostream& operator<<(std::ostream& os, const NodeSummary& n) {
  return os << "{" << n.kind << "," << n.id << "," << n.key << "," << n.parent << "}";
}

// Every stored field of two boards is equal (the slot ids, not the slot data).
inline void expect_same_board(const BoardDBEnt& got, const BoardDBEnt& want) {
  std::string why;
  EXPECT_TRUE(frame::test::same_fields(&got, &want, kBoard.full, &why)) << "differs in " << why;
}

}  // namespace zurav::catalogue::test
