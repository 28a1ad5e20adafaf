// The failure paths of the layout and embedded-design reads, through the
// fault plan: objects and logins that cannot be made, selects that fail
// with status 4 or 5, a list that breaks off half-way, a failing lookup of
// the placed design's resource, and arguments that cannot be taken. Every
// failure leaves no object alive and nothing handed out.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "contract/classes/layout.h"
#include "contract/classes/layout_design.h"
#include "contract/classes/login.h"
#include "contract/classes/resource.h"
#include "documents/layout_test_util.h"
#include "frame/operation.h"
#include "zurav/transaction.h"

namespace zurav::documents::test {
namespace {

// The fault plan picks its target by class id, so these decide whether an operation's own object
// or some other one fails.
const char* const kLayoutClsid = contract::layout::kClass.clsid;
const char* const kLayoutDesignClsid = contract::layout_design::kClass.clsid;

// The store holds "Sheet" in revisions 1 and 2, each with a "Box" at inclusion 1 and a "Lid" at
// inclusion 2. That gives two layouts and four placements, enough for the list reads to need a
// Next. The helpers are public because select_ops, a free function, calls them through a pointer
// to the fixture.
class LayoutFaults : public LayoutTest {
 public:
  void SetUp() override {
    LayoutTest::SetUp();
    if (IsSkipped()) return;
    res_ = new_resource("Faults");
    // The member initialiser could only give the design resource 0; the real id exists from here
    // on and must be set before the design is placed.
    design_.resourceId = res_;
    for (int rev = 1; rev <= 2; ++rev) {
      const LayoutDBEnt l = make_layout("Sheet", res_, rev, rev);
      write_layout(l);
      place(l, 1, design_);
      // The lid has resource 0 on purpose: reading it needs no resource lookup, which the lookup
      // test relies on.
      place(l, 2, make_design("Lid", 0, 1));
    }
    layout_ = make_layout("Sheet", res_, 1);
  }

  // A layout record; a search of the placed design; a list the outputs
  // land in, checked empty after each failure.
  void get_layout() {
    // Record and flag are local and dropped, since the callers of this helper are interested only
    // in whether it throws.
    LayoutDBEnt l = make_layout("Sheet", res_, 1);
    unsigned char found = 0;
    DB_GetLayoutEntity(1, &l, &found);
  }
  void all_layouts_into_head() {
    // Starts from a pointer that is not null, so expect_nothing_out passes only if the operation
    // itself has cleared it before failing.
    head_ = reinterpret_cast<LayoutDBEnt*>(0x1);
    DB_GetAllLayouts(1, nullptr, &head_);
  }
  void search() {
    DesignKeyDBEnt key = key_of(design_);
    head_ = reinterpret_cast<LayoutDBEnt*>(0x1);
    DB_SearchLayoutsByDesign(1, &key, &head_);
  }
  void search_print_item() {
    DesignKeyDBEnt key = key_of(design_);
    head_ = reinterpret_cast<LayoutDBEnt*>(0x1);
    DB_SearchLayoutsByDesignPrintItem(1, &key, 0, &head_);
  }
  void get_placement() {
    // Inclusion 1 is the box, whose resource is not 0, so this read also goes through the resource
    // lookup.
    EmbDesignDBEnt e = placement_key(layout_, 1);
    unsigned char found = 0;
    DB_GetEmbDesignEnt(1, &e, &found);
  }
  // The rows go into a member instead of a local vector, so that it can still be inspected after
  // the call has thrown.
  void all_placements() { DB_GetAllEmbDesigns(1, placements_); }
  void print_items() {
    PrintItemDBEnt* head = nullptr;
    DB_GetEmbDesignPrintItems(layout_.name, res_, 1, 1, &head);
    // Reached only when the read succeeds; after a throw there is no list to free.
    DB_FreePrintItemEntList(head);
  }
  void styles() {
    DesignStyleDBEnt* head = nullptr;
    DB_GetEmbDesignStyles(layout_.name, res_, 1, 1, &head);
    DB_FreeDesignStyleEntList(head);
  }
  // The login is a parameter because this read uses the caller's login, which the test varies
  // separately from the other operations.
  void thumbnail(IDispatch* login) {
    int32_t count = 0;
    unsigned char* bytes = nullptr;
    int16_t type = 0;
    DB_GetEmbDesignThumbnail(login, layout_.name, res_, 1, 1, &count, &bytes, &type);
    delete[] bytes;
  }

  // What a failed operation must have handed out: nothing.
  void expect_nothing_out() {
    // Both outputs are checked whichever operation ran, which works because an output that was not
    // used is still empty from its initialiser or from the operation before.
    EXPECT_EQ(head_, nullptr);
    EXPECT_TRUE(placements_.empty());
  }

  int32_t res_ = 0;
  DesignDBEnt design_ = make_design("Box", 0, 1);
  LayoutDBEnt layout_{};
  LayoutDBEnt* head_ = nullptr;
  std::vector<EmbDesignDBEnt*> placements_;
};

// The operations are split by the class of the object they create, since the class id to fail and
// the expected error entity and context differ between the two groups.
TEST_P(LayoutFaults, AnObjectOrLoginThatCannotBeMadeThrows) {
  const std::vector<NamedOp> layout_ops = {
      {"DB_GetLayoutEntity", [this] { get_layout(); }},
      {"DB_GetAllLayouts", [this] { all_layouts_into_head(); }},
  };
  const std::vector<NamedOp> placement_ops = {
      {"DB_SearchLayoutsByDesign", [this] { search(); }},
      {"DB_SearchLayoutsByDesignPrintItem", [this] { search_print_item(); }},
      {"DB_GetEmbDesignEnt", [this] { get_placement(); }},
      {"DB_GetAllEmbDesigns", [this] { all_placements(); }},
      {"DB_GetEmbDesignPrintItems", [this] { print_items(); }},
      {"DB_GetEmbDesignStyles", [this] { styles(); }},
  };
  config::test::expect_frame_faults(layout_ops, kLayoutClsid, "Layout",
                                    "dbLayout->CreateDispatch");
  config::test::expect_frame_faults(placement_ops, kLayoutDesignClsid, "LayoutDesign",
                                    "dbLayoutDesign->CreateDispatch");
  // Checked after all operations of both groups, so a row or pointer left behind by any of them
  // would still be seen.
  expect_nothing_out();

  // The thumbnail reader takes the caller's login and makes none.
  IDispatch* login = DBC_CreateLoginObject();
  // The login is made before any fault is planned, so that only the layout-design object can fail
  // in the next step.
  ASSERT_NE(login, nullptr);
  control_testing::fail_creation(kLayoutDesignClsid);
  expect_throws([&] { thumbnail(login); },
                {"LayoutDesign", 201, "dbLayoutDesign->CreateDispatch", ""});
  control_testing::clear();
  // Now login creation is what fails. The plain call below is the check: if the read made a login
  // of its own, it would throw and the test would fail.
  control_testing::fail_creation(contract::login::kClass.clsid, -1);
  thumbnail(login);  // no login is created
  control_testing::clear();
  DBC_FreeLoginObject(login);
}

// The operations that run a select: their class, label and context, and
// whether the select answers several rows here, so that a Next is called.
struct SelectOp {
  const char* name;
  const char* clsid;
  const char* entity;
  const char* context;
  // Where this is false no Next is expected, so a fault planned on Next would never strike.
  bool walks;
  // The call is bound to the fixture passed to select_ops, so it must not be used after that test
  // has ended.
  std::function<void()> run;
};

// One table feeds both select tests, which keeps the expected entity and context of each operation
// in one place. Its contexts must match the execute labels used by the operations, such as the
// "layoutDB->Execute()" in kLayout.
std::vector<SelectOp> select_ops(LayoutFaults* t) {
  const char* const layout = "layoutDB->Execute()";
  const char* const placement = "layoutDesignDB->Execute()";
  return {
      {"DB_GetLayoutEntity", kLayoutClsid, "Layout", layout, false, [t] { t->get_layout(); }},
      {"DB_GetAllLayouts", kLayoutClsid, "Layout", layout, true,
       [t] { t->all_layouts_into_head(); }},
      {"DB_SearchLayoutsByDesign", kLayoutDesignClsid, "LayoutDesign", placement, true,
       [t] { t->search(); }},
      {"DB_SearchLayoutsByDesignPrintItem", kLayoutDesignClsid, "LayoutDesign", placement, false,
       [t] { t->search_print_item(); }},
      {"DB_GetEmbDesignEnt", kLayoutDesignClsid, "LayoutDesign", placement, false,
       [t] { t->get_placement(); }},
      {"DB_GetAllEmbDesigns", kLayoutDesignClsid, "LayoutDesign", placement, true,
       [t] { t->all_placements(); }},
  };
}

// Runs six operations with two statuses each, twelve failures in all, and expects the status and
// text of the plan to arrive unchanged in the error.
TEST_P(LayoutFaults, AFailingSelectThrowsWithItsStatusAndText) {
  for (const SelectOp& op : select_ops(this)) {
    for (int16_t status : {4, 5}) {
      SCOPED_TRACE(std::string(op.name) + " status " + std::to_string(status));
      // Each round starts from an empty plan, so a fault left over from the round before cannot be
      // mistaken for this one.
      control_testing::clear();
      control_testing::fail_execute(op.clsid, frame::ACTION_SELECT, status, "planned failure");
      expect_throws(op.run, {op.entity, status, op.context, "planned failure"});
      expect_nothing_out();
    }
  }
}

// Only the operations that walk several rows take part. The failure comes at a Next, after at
// least one row has been filled, so there is something to take back.
TEST_P(LayoutFaults, AListThatBreaksOffHalfWayThrowsAndHandsOutNothing) {
  EmbDesignDBEnt* kept = nullptr;
  DB_NewEmbDesignEnt(kept);
  // An entry from before the call shows that the guard removes just the rows added by the failing
  // call and not the caller's own.
  placements_.push_back(kept);
  for (const SelectOp& op : select_ops(this)) {
    // Without a Next the planned fault would not strike, and expect_throws would fail for the
    // wrong reason.
    if (!op.walks) continue;
    SCOPED_TRACE(op.name);
    control_testing::clear();
    control_testing::fail_next(op.clsid, 4, "the list broke off");
    expect_throws(op.run, {op.entity, 4, op.context, "the list broke off"});
    EXPECT_EQ(head_, nullptr);
    // This must stop the test when it fails, because the next line reads element 0.
    ASSERT_EQ(placements_.size(), 1u) << "the caller's vector keeps what it held, no more";
    EXPECT_EQ(placements_[0], kept);
  }
  // Frees the kept record too, which has belonged to the vector since it was pushed.
  DB_FreeEmbDesignEntList(placements_);
}

// The lookup runs while a placement is being filled, so its failure must leave through the
// placement read as an error of "Resource", not of "LayoutDesign".
TEST_P(LayoutFaults, AFailingLookupOfTheDesignsResourceThrowsIt) {
  const char* const resource_clsid = contract::resource::kClass.clsid;
  control_testing::fail_execute(resource_clsid, frame::ACTION_SELECT, 5, "store down");
  expect_throws(
      [this] {
        EmbDesignDBEnt e = placement_key(layout_, 1);
        unsigned char found = 0;
        DB_GetEmbDesignEnt(1, &e, &found);
      },
      {"Resource", 5, "resourceObject->Execute(ACTION_SELECT)", "store down"});
  control_testing::clear();
  control_testing::fail_execute(resource_clsid, frame::ACTION_SELECT, 4, "refused");
  // Here the failure strikes after a slot has been added to the list, so the empty vector below
  // shows that the guard took it back.
  expect_throws([this] { all_placements(); },
                {"Resource", 4, "resourceObject->Execute(ACTION_SELECT)", "refused"});
  EXPECT_TRUE(placements_.empty());

  // A design of resource 0 is not looked up.
  control_testing::clear();
  control_testing::fail_execute(resource_clsid, frame::ACTION_SELECT, 5, "store down", -1);
  // Inclusion 2 is the lid with resource 0. The fault is still planned, yet the read succeeds,
  // because the name is emptied without asking for a resource.
  EmbDesignDBEnt lid = placement_key(layout_, 2);
  unsigned char found = 0;
  DB_GetEmbDesignEnt(1, &lid, &found);
  EXPECT_EQ(found, 1);
  EXPECT_STREQ(lid.design.name, "Lid");
  EXPECT_STREQ(lid.design.resourceName, "");
  control_testing::clear();
}

// Each case spoils one argument and keeps the others usable, so the expected message can only come
// from that argument. The null login in the thumbnail cases is no fault of its own, since that
// read passes it on as it is.
TEST_P(LayoutFaults, ArgumentsThatCannotBeTakenAreRefused) {
  unsigned char found = 0;
  LayoutDBEnt layout = make_layout("Sheet", res_, 1);
  EmbDesignDBEnt placement = placement_key(layout_, 1);
  DesignKeyDBEnt key = key_of(design_);
  LayoutDBEnt* head = nullptr;
  PrintItemDBEnt* items = nullptr;
  DesignStyleDBEnt* styles = nullptr;
  int32_t count = 0;
  unsigned char* bytes = nullptr;
  int16_t type = 0;
  // 300 characters lie beyond the 255 bytes that the expected message names as the limit.
  const std::string long_name(300, 'x');
  LayoutDBEnt unterminated = layout;
  // Fills the whole field including its last byte, so no terminator is left and the text check has
  // to stop at the field's width.
  std::memset(unterminated.name, 'y', sizeof unterminated.name);
  const struct {
    const char* name;
    const char* entity;
    // Usually the name of the called function, but an unterminated text is reported under
    // "write_record", because the check of the record's texts finds it.
    const char* context;
    const char* message;
    std::function<void()> run;
  } cases[] = {
      {"null layout", "Layout", "DB_GetLayoutEntity", "the layout record is null",
       [&] { DB_GetLayoutEntity(1, nullptr, &found); }},
      {"null found", "Layout", "DB_GetLayoutEntity", "the found flag is null",
       [&] { DB_GetLayoutEntity(1, &layout, nullptr); }},
      {"unterminated name", "Layout", "write_record", kAnyMessage,
       [&] { DB_GetLayoutEntity(1, &unterminated, &found); }},
      {"null list", "Layout", "DB_GetAllLayouts", "the list pointer is null",
       [&] { DB_GetAllLayouts(1, nullptr, nullptr); }},
      {"null design key", "LayoutDesign", "DB_SearchLayoutsByDesign", "the design key is null",
       [&] { DB_SearchLayoutsByDesign(1, nullptr, &head); }},
      {"null search list", "LayoutDesign", "DB_SearchLayoutsByDesignPrintItem",
       "the list pointer is null", [&] { DB_SearchLayoutsByDesignPrintItem(1, &key, 1, nullptr); }},
      {"null placement", "LayoutDesign", "DB_GetEmbDesignEnt", "the embedded-design record is null",
       [&] { DB_GetEmbDesignEnt(1, nullptr, &found); }},
      {"null placement found", "LayoutDesign", "DB_GetEmbDesignEnt", "the found flag is null",
       [&] { DB_GetEmbDesignEnt(1, &placement, nullptr); }},
      {"null layout name", "LayoutDesign", "DB_GetEmbDesignPrintItems", "the layout name is null",
       [&] { DB_GetEmbDesignPrintItems(nullptr, res_, 1, 1, &items); }},
      {"overlong layout name", "LayoutDesign", "DB_GetEmbDesignStyles",
       "the layout name is longer than 255 bytes",
       [&] { DB_GetEmbDesignStyles(long_name.c_str(), res_, 1, 1, &styles); }},
      {"null style list", "LayoutDesign", "DB_GetEmbDesignStyles", "the list pointer is null",
       [&] { DB_GetEmbDesignStyles(layout_.name, res_, 1, 1, nullptr); }},
      {"null byte count", "LayoutDesign", "DB_GetEmbDesignThumbnail", "the byte count is null",
       [&] { DB_GetEmbDesignThumbnail(nullptr, layout_.name, res_, 1, 1, nullptr, &bytes, &type); }},
      {"null thumbnail name", "LayoutDesign", "DB_GetEmbDesignThumbnail",
       "the layout name is null",
       [&] { DB_GetEmbDesignThumbnail(nullptr, nullptr, res_, 1, 1, &count, &bytes, &type); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_throws(c.run, {c.entity, frame::CODE_BAD_ARGUMENT, c.context, c.message});
  }
  // The refused searches must not have written to the list pointer.
  EXPECT_EQ(head, nullptr);
}

// Runs every failure test against each store, so the errors have to be the same whichever store is
// behind them.
ZURAV_INSTANTIATE_STORES(LayoutFaults);

}  // namespace
}  // namespace zurav::documents::test
