// The shape of a class description: what both sides of the automation
// contract agree on for each class of the database control. The library
// drives members by these descriptions and the control serves them from the
// same ones, so a dispatch id, a member's kind or a text capacity is written
// exactly once, in contract/classes/.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zurav::contract {

typedef int32_t DispId;

// How a member is called.
enum class Kind : uint8_t {
  Property,  // get and put
  Get,       // get only
  Put,       // put only
  Method,
};

// The value of a property, or the result of a method.
// Date: an automation date (VT_DATE), a double of days since 30 December
// 1899; stored and carried in rows like R8.
enum class Type : uint8_t { None, I2, I4, Bool, R8, Text, Object, Variant, Date };

struct MemberDesc {
  DispId id;
  const char* name;
  Kind kind;
  Type type;
  // Text: the capacity of the record field it is read into, terminator
  // included; the control takes at most capacity - 1 characters. 0 = none.
  int capacity;
  uint8_t min_args;  // methods
  uint8_t max_args;
};

// The members every entity class has, by role. Null where the class has none.
struct ClassDesc {
  const char* clsid;  // "{...}", the id the class is created by
  const char* name;   // "ICompany"
  const char* entity; // the entity label of a failure, "Company"
  const MemberDesc* execute;
  const MemberDesc* error_text;
  const MemberDesc* reset;
  const MemberDesc* next;
  const MemberDesc* login;
  const MemberDesc* connection;
  const MemberDesc* const* members;  // every member, in dispatch-id order
  std::size_t member_count;
};

// Builders, so that a description reads one line per member.
constexpr MemberDesc property(DispId id, const char* name, Type type, int capacity = 0) {
  return MemberDesc{id, name, Kind::Property, type, capacity, 0, 0};
}
constexpr MemberDesc text(DispId id, const char* name, int capacity) {
  return MemberDesc{id, name, Kind::Property, Type::Text, capacity, 0, 0};
}
constexpr MemberDesc get_only(DispId id, const char* name, Type type) {
  return MemberDesc{id, name, Kind::Get, type, 0, 0, 0};
}
// A read-only text, bounded like a text property.
constexpr MemberDesc get_text(DispId id, const char* name, int capacity) {
  return MemberDesc{id, name, Kind::Get, Type::Text, capacity, 0, 0};
}
constexpr MemberDesc put_only(DispId id, const char* name, Type type) {
  return MemberDesc{id, name, Kind::Put, type, 0, 0, 0};
}
constexpr MemberDesc method(DispId id, const char* name, Type result, uint8_t min_args = 0,
                            uint8_t max_args = 0) {
  return MemberDesc{id, name, Kind::Method, result, 0, min_args, max_args};
}
// The members of the entity contract.
constexpr MemberDesc execute(DispId id) { return method(id, "Execute", Type::I2, 1, 1); }
constexpr MemberDesc error_text(DispId id) { return method(id, "ErrorText", Type::Text); }
constexpr MemberDesc reset(DispId id) { return method(id, "Reset", Type::I2); }
constexpr MemberDesc next(DispId id) { return method(id, "Next", Type::I2); }
constexpr MemberDesc login_property(DispId id) { return put_only(id, "Login", Type::Object); }
constexpr MemberDesc connection_property(DispId id) { return put_only(id, "Connection", Type::Object); }

// The dispatch id the control gives `Connection` on an entity class whose
// definition names none.
constexpr DispId kOwnConnectionId = 100;

// The dispatch id of ReadRows, the control's own member of every entity
// class that reads whole rows into a caller's buffer (contract/row_buffer.h).
constexpr DispId kReadRowsId = 1000;

template <std::size_t N>
constexpr std::size_t count_of(const MemberDesc* const (&)[N]) {
  return N;
}

constexpr bool same_name(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// The member of the list with this name, or null.
template <std::size_t N>
constexpr const MemberDesc* member_named(const MemberDesc* const (&members)[N], const char* name) {
  for (const MemberDesc* m : members) {
    if (same_name(m->name, name)) return m;
  }
  return nullptr;
}

// A class description from its members: the members of the entity contract
// are found among them by name.
template <std::size_t N>
constexpr ClassDesc describe_class(const char* clsid, const char* name, const char* entity,
                                   const MemberDesc* const (&members)[N]) {
  return ClassDesc{clsid,
                   name,
                   entity,
                   member_named(members, "Execute"),
                   member_named(members, "ErrorText"),
                   member_named(members, "Reset"),
                   member_named(members, "Next"),
                   member_named(members, "Login"),
                   member_named(members, "Connection"),
                   members,
                   N};
}

}  // namespace zurav::contract
