// The shape of a class description: what both sides of the automation
// contract agree on for each class of the database control. The library
// drives members by these descriptions and the control serves them from the
// same ones, so a dispatch id, a member's kind or a text capacity is written
// exactly once, in contract/classes/.
#pragma once

#include <array>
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

// The type of one argument of a method.
enum class ArgType : uint8_t {
  I2,
  I4,
  // An I4 whose null value (GetNullValue) stands for no value: party ids,
  // stored as NULL.
  NullableI4,
  R8,
  Bool,
  Text,
  // A longer text is cut to its capacity rather than refused, blanks
  // around it dropped.
  CutText,
  // An automation date; given, a date text year-month-day is one too.
  Date,
  // A one-dimensional array of bytes (VT_ARRAY | VT_UI1); given by value,
  // by reference or in a variant by reference.
  Bytes,
  // Passed, and not read.
  Unused,
};

// How an argument travels.
enum class Dir : uint8_t {
  In,   // a value
  Out,  // by reference: the method writes it
  Ref,  // by reference: the method reads it and may write it back
};

// One argument of a method. `name` is what a refusal calls it ("the
// revision date"); `capacity` bounds a text as MemberDesc::capacity does.
struct ArgDesc {
  const char* name;
  ArgType type;
  Dir dir;
  int capacity;
};

constexpr ArgDesc in(const char* name, ArgType type, int capacity = 0) {
  return ArgDesc{name, type, Dir::In, capacity};
}
constexpr ArgDesc out(const char* name, ArgType type) { return ArgDesc{name, type, Dir::Out, 0}; }
constexpr ArgDesc ref(const char* name, ArgType type) { return ArgDesc{name, type, Dir::Ref, 0}; }

// A group of arguments several methods take.
template <std::size_t N>
using ArgList = std::array<ArgDesc, N>;

// The arguments of `a` followed by those of `b`.
template <std::size_t A, std::size_t B>
constexpr ArgList<A + B> join(const ArgList<A>& a, const ArgList<B>& b) {
  ArgList<A + B> all{};
  for (std::size_t i = 0; i < A; ++i) all[i] = a[i];
  for (std::size_t i = 0; i < B; ++i) all[A + i] = b[i];
  return all;
}
template <std::size_t A, std::size_t B, std::size_t... C>
constexpr auto join(const ArgList<A>& a, const ArgList<B>& b, const ArgList<C>&... rest) {
  return join(join(a, b), rest...);
}

// The same arguments as outputs (what a reader delivers of what a writer
// is given); their names and capacities stay.
template <std::size_t N>
constexpr ArgList<N> as_outputs(const ArgList<N>& a) {
  ArgList<N> outs{};
  for (std::size_t i = 0; i < N; ++i) {
    outs[i] = ArgDesc{a[i].name, a[i].type, Dir::Out, a[i].capacity};
  }
  return outs;
}

// The same arguments with argument i of type `type`.
template <std::size_t N>
constexpr ArgList<N> with_type(ArgList<N> a, std::size_t i, ArgType type) {
  a[i].type = type;
  return a;
}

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
  // Methods described with their arguments: each in order; max_args of
  // them, the last max_args - min_args optional.
  const ArgDesc* args = nullptr;
  // The arguments up to the last one the method reads (not an output): a
  // reader of many outputs reads only its first few.
  uint8_t read_args = 0;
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
// A method with its arguments: min and max counts follow from them (the
// last `optional` may be left out).
template <std::size_t N>
constexpr MemberDesc method(DispId id, const char* name, Type result, const ArgList<N>& args,
                            uint8_t optional = 0) {
  static_assert(N < 256, "a method has at most 255 arguments");
  uint8_t read = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (args[i].dir != Dir::Out) read = static_cast<uint8_t>(i + 1);
  }
  return MemberDesc{id,
                    name,
                    Kind::Method,
                    result,
                    0,
                    static_cast<uint8_t>(N - optional),
                    static_cast<uint8_t>(N),
                    args.data(),
                    read};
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
