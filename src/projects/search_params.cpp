// Search conditions and their list: copying, the list's ownership of its
// conditions, and the expansion of a list to one value per condition.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/invalid_argument.h"
#include "zurav/search.h"

namespace {

constexpr int32_t kDefaultCategory = 3;
constexpr int32_t kDefaultProperty = 1;
constexpr int32_t kDefaultOperator = 1;
constexpr int32_t kDefaultConnector = 1;

// Removes position `k` from both arrays of a condition.
void erase_position(std::vector<std::string>& values, std::vector<std::string>& display,
                    std::size_t k) {
  values.erase(values.begin() + static_cast<std::ptrdiff_t>(k));
  display.erase(display.begin() + static_cast<std::ptrdiff_t>(k));
}

// How many conditions expanding `p` appends, or -1 when its display array is
// shorter than a position the expansion moves.
long appended_by(DBSearchParam* p) {
  const std::size_t values = p->GetValueArray()->size();
  const std::size_t display = p->GetDisplayArray()->size();
  if (p->GetOperator() == SEARCH_OPERATOR_RANGE) {
    if (values != 2) return 0;
    return display < 2 ? -1 : 1;
  }
  if (values <= 1) return 0;
  return display < values ? -1 : static_cast<long>(values - 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// DBSearchParam

DBSearchParam::DBSearchParam()
    : category_(kDefaultCategory),
      property_(kDefaultProperty),
      param1_(0),
      operator_(kDefaultOperator),
      connector_(kDefaultConnector) {}

DBSearchParam::DBSearchParam(DBSearchParam* other) : DBSearchParam() {
  if (other == nullptr) return;
  category_ = other->category_;
  property_ = other->property_;
  param1_ = other->param1_;
  operator_ = other->operator_;
  connector_ = other->connector_;
  values_ = other->values_;
  displayValues_ = other->displayValues_;
  searchType_ = other->searchType_;
}

DBSearchParam::~DBSearchParam() = default;

void DBSearchParam::Init(int32_t category, int32_t property, int32_t op) {
  category_ = category;
  property_ = property;
  operator_ = op;
}

void DBSearchParam::SetSearchType(const char* searchType) {
  searchType_ = searchType != nullptr ? searchType : "";
}

void DBSearchParam::SetValueList(std::vector<std::string>* values,
                                 std::vector<std::string>* displayValues) {
  // Copied aside first, so that a list given its own arrays keeps them.
  std::vector<std::string> newValues = values != nullptr ? *values : std::vector<std::string>();
  std::vector<std::string> newDisplay =
      displayValues != nullptr ? *displayValues : std::vector<std::string>();
  values_.swap(newValues);
  displayValues_.swap(newDisplay);
}

void DBSearchParam::SetValueList(const char* value, const char* displayValue) {
  std::vector<std::string> newValues{value != nullptr ? value : ""};
  std::vector<std::string> newDisplay{displayValue != nullptr ? displayValue : ""};
  values_.swap(newValues);
  displayValues_.swap(newDisplay);
}

void DBSearchParam::AddAdditionalChars(DBSearchParam* other) {
  if (other == nullptr) return;
  // Copies of other's arrays, so that a condition can be given itself.
  const std::vector<std::string> values = other->values_;
  const std::vector<std::string> display = other->displayValues_;
  values_.insert(values_.end(), values.begin(), values.end());
  displayValues_.insert(displayValues_.end(), display.begin(), display.end());
}

// ---------------------------------------------------------------------------
// DBSearchParams

DBSearchParams::DBSearchParams() : searchType_(1), displayUnitsMM_(1) {}

DBSearchParams::~DBSearchParams() { RemoveAll(); }

void DBSearchParams::AddParam(DBSearchParam* param) {
  if (param == nullptr) return;
  std::unique_ptr<DBSearchParam> owned(param);
  params_.push_back(param);
  owned.release();
}

DBSearchParam* DBSearchParams::ElementAt(int index) {
  if (index < 0 || index >= GetCount()) {
    zurav::frame::throw_invalid_argument("DBSearchParams::ElementAt: index out of range");
  }
  return params_[static_cast<std::size_t>(index)];
}

int DBSearchParams::GetCount() const { return static_cast<int>(params_.size()); }

DBSearchParam* DBSearchParams::RemoveFirst() {
  if (params_.empty()) return nullptr;
  DBSearchParam* first = params_.front();
  params_.erase(params_.begin());
  return first;
}

void DBSearchParams::RemoveAt(int index) {
  if (index < 0 || index == GetCount()) {
    zurav::frame::throw_invalid_argument("DBSearchParams::RemoveAt: index out of range");
  }
  if (index > GetCount()) return;
  const auto at = params_.begin() + index;
  delete *at;
  params_.erase(at);
}

void DBSearchParams::RemoveAll() {
  for (DBSearchParam* p : params_) delete p;
  params_.clear();
}

void DBSearchParams::Copy(DBSearchParams* other) {
  if (other == nullptr || other == this) return;
  // The copies are made first: running out of memory leaves the list as it was.
  std::vector<std::unique_ptr<DBSearchParam>> copies;
  copies.reserve(other->params_.size());
  for (DBSearchParam* p : other->params_) copies.push_back(std::make_unique<DBSearchParam>(p));
  std::vector<DBSearchParam*> taken;
  taken.reserve(copies.size());
  RemoveAll();
  for (auto& c : copies) taken.push_back(c.release());
  params_.swap(taken);
  searchType_ = other->searchType_;
  displayUnitsMM_ = other->displayUnitsMM_;
}

void DBSearchParams::ExpandForDB() {
  const std::size_t n = params_.size();
  // Every condition is checked, and room is made for every copy, before the
  // first one changes: a list that cannot be expanded is left as it was.
  std::size_t appended = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const long more = appended_by(params_[i]);
    if (more < 0) {
      zurav::frame::throw_invalid_argument(
          "DBSearchParams::ExpandForDB: a condition has fewer display texts than values");
    }
    appended += static_cast<std::size_t>(more);
  }
  params_.reserve(n + appended);

  for (std::size_t i = 0; i < n; ++i) {
    DBSearchParam* p = params_[i];
    std::vector<std::string>& values = *p->GetValueArray();
    std::vector<std::string>& display = *p->GetDisplayArray();
    if (p->GetOperator() == SEARCH_OPERATOR_RANGE) {
      // A range of two values: the lower bound stays, the upper bound is appended.
      if (values.size() == 2) {
        auto upper = std::make_unique<DBSearchParam>(p);
        upper->SetValueList(values[1].c_str(), display[1].c_str());
        upper->SetOperator(SEARCH_OPERATOR_UPPER_BOUND);
        p->SetOperator(SEARCH_OPERATOR_LOWER_BOUND);
        erase_position(values, display, 1);
        params_.push_back(upper.release());
      } else {
        p->SetOperator(SEARCH_OPERATOR_LOWER_BOUND);
      }
      continue;
    }
    // One condition per further value, the last value first.
    for (std::size_t k = values.size(); k-- > 1;) {
      auto single = std::make_unique<DBSearchParam>(p);
      single->SetValueList(values[k].c_str(), display[k].c_str());
      erase_position(values, display, k);
      params_.push_back(single.release());
    }
  }
}
