// ISearchCondition: one condition of a search filter. Every member is put;
// the list queries of designs, layouts, companies and persons take an array
// of these as their filter.
#pragma once

#include "contract/member.h"

namespace zurav::contract::search_condition {

inline constexpr MemberDesc Category = put_only(1, "Category", Type::I4);
inline constexpr MemberDesc Operator = put_only(2, "Operator", Type::I4);
inline constexpr MemberDesc Value = put_only(3, "Value", Type::Text);
inline constexpr MemberDesc Property = put_only(4, "Property", Type::I4);
// An indexed put: (int32 index, variant value); index 1 is param1.
inline constexpr MemberDesc Parameter = MemberDesc{5, "Parameter", Kind::Put, Type::Variant, 0, 2, 2};
inline constexpr MemberDesc Connector = put_only(6, "Connector", Type::I4);
inline constexpr MemberDesc SearchType = put_only(7, "SearchType", Type::Text);

inline constexpr const MemberDesc* kMembers[] = {&Category,  &Operator,  &Value,     &Property,
                                                 &Parameter, &Connector, &SearchType};

inline constexpr ClassDesc kClass = describe_class("{7D271C25-BBCA-11D4-BA2D-00105AABC44B}",
                                                   "ISearchCondition", "SearchCondition", kMembers);

}  // namespace zurav::contract::search_condition
