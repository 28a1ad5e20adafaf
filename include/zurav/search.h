// Search conditions and the search filter.
//
// A search is an ordered list of conditions (DBSearchParams). Each condition
// (DBSearchParam) names a category and a property to test, an operator, a
// connector to the previous condition, a numeric parameter, a search-type
// text and one or more values with a display text each. Before the database
// is asked, the list is expanded to one value per condition and turned into a
// search filter: a safe array of ISearchCondition objects of the database
// control, which the design, layout, company and person list queries take.
//
// The numbers and texts of a condition belong to the database control's
// search; the library passes them through unchanged, except that expansion
// turns the range operator (SEARCH_OPERATOR_RANGE) into its two bounds.
//
// Index errors (DBSearchParams::ElementAt, RemoveAt, and ExpandForDB on a
// display array shorter than its values) throw std::invalid_argument.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zurav/api.h"
#include "zurav/automation.h"

// Operators that expansion knows.
constexpr int32_t SEARCH_OPERATOR_LOWER_BOUND = 2;
constexpr int32_t SEARCH_OPERATOR_UPPER_BOUND = 3;
constexpr int32_t SEARCH_OPERATOR_RANGE = 8;

// One condition of a search.
class ZURAV_API DBSearchParam {
 public:
  // category 3, property 1, param1 0, operator 1, connector 1, no values,
  // empty search type.
  DBSearchParam();
  // A copy of every member of `other`, both arrays included; a null `other`
  // gives the defaults.
  explicit DBSearchParam(DBSearchParam* other);
  ~DBSearchParam();

  // Sets category, property and operator; the rest is untouched.
  void Init(int32_t category, int32_t property, int32_t op);

  int32_t GetCategory() const { return category_; }
  int32_t GetProperty() const { return property_; }
  int32_t GetParam1() const { return param1_; }
  void SetParam1(int32_t param1) { param1_ = param1; }
  int32_t GetOperator() const { return operator_; }
  void SetOperator(int32_t op) { operator_ = op; }
  int32_t GetConnector() const { return connector_; }
  void SetConnector(int32_t connector) { connector_ = connector; }
  // The arrays themselves, for reading and changing. The display text at
  // position k belongs to the value at position k.
  std::vector<std::string>* GetValueArray() { return &values_; }
  std::vector<std::string>* GetDisplayArray() { return &displayValues_; }
  // A copy of the search type.
  std::string GetSearchType() const { return searchType_; }
  // A null text empties the search type.
  void SetSearchType(const char* searchType);

  // Empties both arrays, then copies every element of `values` into the
  // values and every element of `displayValues` into the display texts; a
  // null array leaves its side empty.
  void SetValueList(std::vector<std::string>* values, std::vector<std::string>* displayValues);
  // Makes both arrays hold exactly one element (a null text counts as "").
  void SetValueList(const char* value, const char* displayValue);
  // Appends all of `other`'s values and display texts, in order.
  void AddAdditionalChars(DBSearchParam* other);

 private:
  int32_t category_;
  int32_t property_;
  int32_t param1_;
  int32_t operator_;
  int32_t connector_;
  std::vector<std::string> values_;
  std::vector<std::string> displayValues_;
  std::string searchType_;
};

// The ordered list of conditions of a search. It owns its conditions.
class ZURAV_API DBSearchParams {
 public:
  // Empty list, search type 1, display units millimetres (1).
  DBSearchParams();
  // RemoveAll.
  ~DBSearchParams();
  DBSearchParams(const DBSearchParams&) = delete;
  DBSearchParams& operator=(const DBSearchParams&) = delete;

  // Carried for the host and copied by Copy; not interpreted.
  int32_t GetSearchType() const { return searchType_; }
  void SetSearchType(int32_t searchType) { searchType_ = searchType; }
  int32_t GetDisplayUnitsMM() const { return displayUnitsMM_; }
  void SetDisplayUnitsMM(int32_t displayUnitsMM) { displayUnitsMM_ = displayUnitsMM; }

  // Appends; the list takes ownership. A null condition is not added.
  void AddParam(DBSearchParam* param);
  // The condition at `index`; throws std::invalid_argument outside
  // 0..count-1.
  DBSearchParam* ElementAt(int index);
  int GetCount() const;
  // Takes the first condition out of the list and hands it to the caller;
  // null on an empty list.
  DBSearchParam* RemoveFirst();
  // Deletes the condition at `index` (0 <= index < count) and closes the
  // gap. An index above the count is ignored; the count itself or a
  // negative index throws std::invalid_argument.
  void RemoveAt(int index);
  // Deletes every condition.
  void RemoveAll();
  // Takes the search type and display units of `other`, deletes this list's
  // conditions and appends a copy of each condition of `other`, in order.
  // Copying a list onto itself leaves it as it is.
  void Copy(DBSearchParams* other);

  // Expands the list in place to one value per condition. Of the conditions
  // present when the call starts, in order:
  //  - operator SEARCH_OPERATOR_RANGE with two values keeps the first with
  //    operator 2; a copy holding the second, with operator 3, is appended;
  //    with any other number of values it only gets operator 2;
  //  - any other operator with m > 1 values keeps value 0; for k = m-1 down
  //    to 1 a copy holding only value k is appended.
  // Throws std::invalid_argument when a display array is shorter than the
  // position being moved.
  void ExpandForDB();

  // A new one-dimensional safe array (lower bound 0, fixed size) holding one
  // ISearchCondition object per condition of the expanded list, in order;
  // the list itself is left unchanged. The caller destroys it with
  // SafeArrayDestroy, which releases the objects. Null for an empty list, a
  // list that cannot be expanded, and when an object or the array cannot be
  // made or filled; nothing is then left behind. A member the control's
  // object does not have raises the automation layer's CDispatchException,
  // also with nothing left behind.
  SAFEARRAY* CreateSearchFilterSafeArray();

 private:
  std::vector<DBSearchParam*> params_;
  int32_t searchType_;
  int32_t displayUnitsMM_;
};
