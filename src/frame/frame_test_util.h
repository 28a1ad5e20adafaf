// Shared pieces of the frame's tests: a temporary SQLite site with the
// control registered in-process, checks that every control object a test
// made is gone at its end, and checks of thrown records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/host_dialog.h"
#include "frame/module.h"
#include "contract/classes/company.h"
#include "frame/operation.h"
#include "support/site_fixture.h"
#include "control/testing/testing.h"
#include "zurav/zurav.h"

namespace zurav::frame::test {

namespace control_testing = ::zurav::control::testing;

// The control's company class: an entity class with the common members.
constexpr const char* kCompanyClsid = contract::company::kClass.clsid;
inline const ClassInfo kCompany{contract::company::kClass, "dbCompany->CreateDispatch"};
constexpr DISPID kCompanyId = contract::company::Id.id;
constexpr DISPID kCompanyPubId = contract::company::PubId.id;

// A site for each test; the library unloaded and no control object left
// alive at its end.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site_ = std::make_unique<::zurav::testing::TempSite>("sqlite");
    live_at_start_ = control_testing::live_objects();
  }
  void TearDown() override {
    DB_UnLoadDataBaseDll(true);
    control_testing::clear();
    EXPECT_EQ(control_testing::live_objects(), live_at_start_) << "a control object was left alive";
    site_.reset();
  }
  ::zurav::testing::TempSite& site() { return *site_; }
  long live_at_start() const { return live_at_start_; }

  // The messages of the latest host dialog's log, without their time stamps.
  static std::vector<std::string> logged_messages() {
    std::vector<std::string> out;
    if (HostDialog* dialog = latest_host_dialog()) {
      for (const std::string& line : dialog->lines()) {
        const auto cut = line.find("\n ");
        out.push_back(cut == std::string::npos ? line : line.substr(cut + 2));
      }
    }
    return out;
  }

 private:
  std::unique_ptr<::zurav::testing::TempSite> site_;
  long live_at_start_ = 0;
};

// The record `f` throws; a test failure when it throws none.
template <typename F>
CDBCException thrown_by(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const CDBCException& e) {
    return e;
  }
  ADD_FAILURE() << "no CDBCException was thrown";
  CDBCException none{};
  return none;
}

inline void expect_record(const CDBCException& e, const char* entity, int32_t status,
                          const char* context, const char* message) {
  EXPECT_STREQ(e.entity, entity);
  EXPECT_EQ(e.status, status);
  EXPECT_STREQ(e.context, context);
  EXPECT_STREQ(e.message, message);
}

}  // namespace zurav::frame::test
