// IBenchBoard: a 45-column test class for the benchmarks, like a board
// record (floats, doubles, integers and texts): its contract description, its
// class table in the control, registered by the benchmark program in the
// automation registry, its table on the store, its record and sequences, and
// the raw engine's read of the same row.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "contract/member.h"
#include "control/objects/class_def.h"
#include "control/objects/object.h"
#include "control/site/site.h"
#include "frame/entity.h"
#include "raw_sqlite.h"

namespace zurav::bench::board {

namespace m {
using contract::MemberDesc;
using contract::Type;
// The number is the member's id in the contract. The 45 column members take ids 1 to 45 in the
// order of the table's columns, so an id is the column's index in kBoardColumns plus one: F0 has
// id 2 and is column 1, T13 has id 45 and is column 44.
inline constexpr MemberDesc Id = contract::property(1, "Id", Type::I4);
// The F members are declared R8 like the D members, although BoardRecord keeps them as floats. The
// narrowing is stated by FieldKind::Float in kFullSteps, and read_raw_board does it with a cast.
inline constexpr MemberDesc F0 = contract::property(2, "F0", Type::R8);
inline constexpr MemberDesc F1 = contract::property(3, "F1", Type::R8);
inline constexpr MemberDesc F2 = contract::property(4, "F2", Type::R8);
inline constexpr MemberDesc F3 = contract::property(5, "F3", Type::R8);
inline constexpr MemberDesc F4 = contract::property(6, "F4", Type::R8);
inline constexpr MemberDesc F5 = contract::property(7, "F5", Type::R8);
inline constexpr MemberDesc F6 = contract::property(8, "F6", Type::R8);
inline constexpr MemberDesc F7 = contract::property(9, "F7", Type::R8);
inline constexpr MemberDesc F8 = contract::property(10, "F8", Type::R8);
inline constexpr MemberDesc F9 = contract::property(11, "F9", Type::R8);
inline constexpr MemberDesc D0 = contract::property(12, "D0", Type::R8);
inline constexpr MemberDesc D1 = contract::property(13, "D1", Type::R8);
inline constexpr MemberDesc D2 = contract::property(14, "D2", Type::R8);
inline constexpr MemberDesc D3 = contract::property(15, "D3", Type::R8);
inline constexpr MemberDesc D4 = contract::property(16, "D4", Type::R8);
inline constexpr MemberDesc D5 = contract::property(17, "D5", Type::R8);
inline constexpr MemberDesc D6 = contract::property(18, "D6", Type::R8);
inline constexpr MemberDesc D7 = contract::property(19, "D7", Type::R8);
inline constexpr MemberDesc D8 = contract::property(20, "D8", Type::R8);
inline constexpr MemberDesc D9 = contract::property(21, "D9", Type::R8);
inline constexpr MemberDesc N0 = contract::property(22, "N0", Type::I4);
inline constexpr MemberDesc N1 = contract::property(23, "N1", Type::I4);
inline constexpr MemberDesc N2 = contract::property(24, "N2", Type::I4);
inline constexpr MemberDesc N3 = contract::property(25, "N3", Type::I4);
inline constexpr MemberDesc N4 = contract::property(26, "N4", Type::I4);
inline constexpr MemberDesc N5 = contract::property(27, "N5", Type::I4);
inline constexpr MemberDesc N6 = contract::property(28, "N6", Type::I4);
inline constexpr MemberDesc N7 = contract::property(29, "N7", Type::I4);
inline constexpr MemberDesc N8 = contract::property(30, "N8", Type::I4);
inline constexpr MemberDesc N9 = contract::property(31, "N9", Type::I4);
// The last argument repeats the size of the record's array for the same text, 21 here for char
// t0[21]. The two numbers are written by hand in both places, so a change to one needs the same
// change to the other.
inline constexpr MemberDesc T0 = contract::text(32, "T0", 21);
inline constexpr MemberDesc T1 = contract::text(33, "T1", 31);
inline constexpr MemberDesc T2 = contract::text(34, "T2", 41);
inline constexpr MemberDesc T3 = contract::text(35, "T3", 51);
inline constexpr MemberDesc T4 = contract::text(36, "T4", 21);
inline constexpr MemberDesc T5 = contract::text(37, "T5", 31);
inline constexpr MemberDesc T6 = contract::text(38, "T6", 41);
inline constexpr MemberDesc T7 = contract::text(39, "T7", 51);
inline constexpr MemberDesc T8 = contract::text(40, "T8", 11);
inline constexpr MemberDesc T9 = contract::text(41, "T9", 16);
inline constexpr MemberDesc T10 = contract::text(42, "T10", 21);
inline constexpr MemberDesc T11 = contract::text(43, "T11", 26);
inline constexpr MemberDesc T12 = contract::text(44, "T12", 31);
inline constexpr MemberDesc T13 = contract::text(45, "T13", 61);
// Ids 46 to 49 are left free between the columns and the members from here on. These six have no
// column in the table and no step in kFullSteps.
inline constexpr MemberDesc Execute = contract::execute(50);
inline constexpr MemberDesc ErrorText = contract::error_text(51);
inline constexpr MemberDesc Reset = contract::reset(52);
inline constexpr MemberDesc Next = contract::next(53);
inline constexpr MemberDesc Login = contract::login_property(54);
inline constexpr MemberDesc Connection = contract::connection_property(contract::kOwnConnectionId);
// The array holds pointers, which a constant expression allows because the descriptions are
// constants with static storage. It has 51 entries, the 45 columns and then the 6 others; a new
// member has to be listed here too, as kClass is built from this array.
inline constexpr const MemberDesc* kMembers[] = {
    &Id, &F0, &F1, &F2, &F3, &F4, &F5, &F6, &F7, &F8, &F9, &D0, &D1, &D2, &D3, &D4, &D5, &D6, &D7, &D8, &D9, &N0, &N1, &N2, &N3, &N4, &N5, &N6, &N7, &N8, &N9, &T0, &T1, &T2, &T3, &T4, &T5, &T6, &T7, &T8, &T9, &T10, &T11, &T12, &T13,
    &Execute, &ErrorText, &Reset, &Next, &Login, &Connection};
// board_class, register_board_class and kBoard all take their description from this one constant,
// so the class id and the member list stay the same in the three places.
inline constexpr contract::ClassDesc kClass =
    contract::describe_class("{0B7D3C52-6E1A-4F8B-A2C9-7D4E5F6A8B90}", "IBenchBoard",
                             "Board", kMembers);
}  // namespace m

// A flat record with no pointers, so one object holds a whole row. Where double is aligned to 8
// bytes, id and the ten floats end at 44, 4 bytes of padding bring d0 to 48, the integers end at
// 168, and the 454 bytes of text make 622, rounded up to 624.
struct BoardRecord {
  int32_t id;
  float f0;
  float f1;
  float f2;
  float f3;
  float f4;
  float f5;
  float f6;
  float f7;
  float f8;
  float f9;
  double d0;
  double d1;
  double d2;
  double d3;
  double d4;
  double d5;
  double d6;
  double d7;
  double d8;
  double d9;
  int32_t n0;
  int32_t n1;
  int32_t n2;
  int32_t n3;
  int32_t n4;
  int32_t n5;
  int32_t n6;
  int32_t n7;
  int32_t n8;
  int32_t n9;
  // These lengths are what read_raw_board hands to copy_text through sizeof, so they must stay
  // arrays; as pointers, sizeof would give the size of a pointer instead.
  char t0[21];
  char t1[31];
  char t2[41];
  char t3[51];
  char t4[21];
  char t5[31];
  char t6[41];
  char t7[51];
  char t8[11];
  char t9[16];
  char t10[21];
  char t11[26];
  char t12[31];
  char t13[61];
};

// Gives the one class table of the program. Both statics are built on the first call, which C++
// makes thread-safe, and live until the program ends, so the reference can be kept. It is a plain
// function because register_board_class passes it as a template argument.
inline const control::ClassDef& board_class() {
  using namespace zurav::control;
  // The table name must be the one create_board_table creates; both spell it out as a literal.
  static const ClassOutline outline{&m::kClass, "board", Shape::Entity, "zv_bench_board", nullptr,
                                    nullptr};
  // The outline comes first because the definition is constructed from it. The key is the only
  // column named here; the other 44 appear only in the member list that the outline points to.
  static const ClassDef def(outline, {
      key(m::Id, Key::Given),
  });
  return def;
}

// Ties the class id to the factory instantiated for board_class. The function is only named here,
// not called, so this line does not itself build the class table.
inline void register_board_class() {
  automation::register_class(m::kClass.clsid, &control::factory<board_class>);
}

// The table on the site's default store (its settings must have been read).
inline void create_board_table() {
  // There is no IF NOT EXISTS, so a second call on the same store is an SQL error. Each column
  // after id is NOT NULL without a default, so an insert has to supply all of them. The column
  // names are the member names in lower case.
  control::Site::instance().connection().exec("CREATE TABLE zv_bench_board (id INTEGER PRIMARY KEY, f0 REAL NOT NULL, f1 REAL NOT NULL, f2 REAL NOT NULL, f3 REAL NOT NULL, f4 REAL NOT NULL, f5 REAL NOT NULL, f6 REAL NOT NULL, f7 REAL NOT NULL, f8 REAL NOT NULL, f9 REAL NOT NULL, d0 REAL NOT NULL, d1 REAL NOT NULL, d2 REAL NOT NULL, d3 REAL NOT NULL, d4 REAL NOT NULL, d5 REAL NOT NULL, d6 REAL NOT NULL, d7 REAL NOT NULL, d8 REAL NOT NULL, d9 REAL NOT NULL, n0 INTEGER NOT NULL, n1 INTEGER NOT NULL, n2 INTEGER NOT NULL, n3 INTEGER NOT NULL, n4 INTEGER NOT NULL, n5 INTEGER NOT NULL, n6 INTEGER NOT NULL, n7 INTEGER NOT NULL, n8 INTEGER NOT NULL, n9 INTEGER NOT NULL, t0 TEXT NOT NULL, t1 TEXT NOT NULL, t2 TEXT NOT NULL, t3 TEXT NOT NULL, t4 TEXT NOT NULL, t5 TEXT NOT NULL, t6 TEXT NOT NULL, t7 TEXT NOT NULL, t8 TEXT NOT NULL, t9 TEXT NOT NULL, t10 TEXT NOT NULL, t11 TEXT NOT NULL, t12 TEXT NOT NULL, t13 TEXT NOT NULL)");
}

// The order is a contract with read_raw_board, which reads by index: id is 0, f0 to f9 are 1 to
// 10, d0 to d9 are 11 to 20, n0 to n9 are 21 to 30 and t0 to t13 are 31 to 44. A column inserted
// in the middle shifts each index after it.
inline const char* kBoardColumns = "id, f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, d0, d1, d2, d3, d4, d5, d6, d7, d8, d9, n0, n1, n2, n3, n4, n5, n6, n7, n8, n9, t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13";

using frame::FieldKind;
// The id alone, for the two places in kBoard that need the key and not the whole row.
inline constexpr frame::FieldMap kKeySteps[] = {
    ZURAV_FIELD(BoardRecord, id, m::Id, FieldKind::Int32),
};
// One step for each of the 45 columns, in the order of the record. The kind describes the field in
// the record, not the type in the contract: f0 is Float here while m::F0 is R8. A new column needs
// a step here besides its member, its field, its SQL and its raw read.
inline constexpr frame::FieldMap kFullSteps[] = {
    ZURAV_FIELD(BoardRecord, id, m::Id, FieldKind::Int32),
    ZURAV_FIELD(BoardRecord, f0, m::F0, FieldKind::Float),
    ZURAV_FIELD(BoardRecord, f1, m::F1, FieldKind::Float),
    ZURAV_FIELD(BoardRecord, f2, m::F2, FieldKind::Float),
    ZURAV_FIELD(BoardRecord, f3, m::F3, FieldKind::Float),
    ZURAV_FIELD(BoardRecord, f4, m::F4, FieldKind::Float),
    ZURAV_FIELD(BoardRecord, f5, m::F5, FieldKind::Float),
    ZURAV_FIELD(BoardRecord, f6, m::F6, FieldKind::Float),
    ZURAV_FIELD(BoardRecord, f7, m::F7, FieldKind::Float),
    ZURAV_FIELD(BoardRecord, f8, m::F8, FieldKind::Float),
    ZURAV_FIELD(BoardRecord, f9, m::F9, FieldKind::Float),
    ZURAV_FIELD(BoardRecord, d0, m::D0, FieldKind::Double),
    ZURAV_FIELD(BoardRecord, d1, m::D1, FieldKind::Double),
    ZURAV_FIELD(BoardRecord, d2, m::D2, FieldKind::Double),
    ZURAV_FIELD(BoardRecord, d3, m::D3, FieldKind::Double),
    ZURAV_FIELD(BoardRecord, d4, m::D4, FieldKind::Double),
    ZURAV_FIELD(BoardRecord, d5, m::D5, FieldKind::Double),
    ZURAV_FIELD(BoardRecord, d6, m::D6, FieldKind::Double),
    ZURAV_FIELD(BoardRecord, d7, m::D7, FieldKind::Double),
    ZURAV_FIELD(BoardRecord, d8, m::D8, FieldKind::Double),
    ZURAV_FIELD(BoardRecord, d9, m::D9, FieldKind::Double),
    ZURAV_FIELD(BoardRecord, n0, m::N0, FieldKind::Int32),
    ZURAV_FIELD(BoardRecord, n1, m::N1, FieldKind::Int32),
    ZURAV_FIELD(BoardRecord, n2, m::N2, FieldKind::Int32),
    ZURAV_FIELD(BoardRecord, n3, m::N3, FieldKind::Int32),
    ZURAV_FIELD(BoardRecord, n4, m::N4, FieldKind::Int32),
    ZURAV_FIELD(BoardRecord, n5, m::N5, FieldKind::Int32),
    ZURAV_FIELD(BoardRecord, n6, m::N6, FieldKind::Int32),
    ZURAV_FIELD(BoardRecord, n7, m::N7, FieldKind::Int32),
    ZURAV_FIELD(BoardRecord, n8, m::N8, FieldKind::Int32),
    ZURAV_FIELD(BoardRecord, n9, m::N9, FieldKind::Int32),
    ZURAV_FIELD(BoardRecord, t0, m::T0, FieldKind::Text),
    ZURAV_FIELD(BoardRecord, t1, m::T1, FieldKind::Text),
    ZURAV_FIELD(BoardRecord, t2, m::T2, FieldKind::Text),
    ZURAV_FIELD(BoardRecord, t3, m::T3, FieldKind::Text),
    ZURAV_FIELD(BoardRecord, t4, m::T4, FieldKind::Text),
    ZURAV_FIELD(BoardRecord, t5, m::T5, FieldKind::Text),
    ZURAV_FIELD(BoardRecord, t6, m::T6, FieldKind::Text),
    ZURAV_FIELD(BoardRecord, t7, m::T7, FieldKind::Text),
    ZURAV_FIELD(BoardRecord, t8, m::T8, FieldKind::Text),
    ZURAV_FIELD(BoardRecord, t9, m::T9, FieldKind::Text),
    ZURAV_FIELD(BoardRecord, t10, m::T10, FieldKind::Text),
    ZURAV_FIELD(BoardRecord, t11, m::T11, FieldKind::Text),
    ZURAV_FIELD(BoardRecord, t12, m::T12, FieldKind::Text),
    ZURAV_FIELD(BoardRecord, t13, m::T13, FieldKind::Text),
};

// The entries are matched by position, so they must keep the order of the fields of
// frame::EntityDesc. The key steps appear twice, on either side of the full steps and an empty
// sequence. The strings are texts that name calls, not code that runs here.
inline const frame::EntityDesc kBoard{
    {m::kClass, "dbBoard->CreateDispatch"},
    {"boardObject->Execute(ACTION_SELECT)", "boardObject->Execute(ACTION_INSERT)",
     "boardObject->Execute(ACTION_UPDATE)", "boardObject->Execute(ACTION_DELETE)",
     "boardObject->Execute(ACTION_SELECT)", "boardObject->Next()", nullptr, nullptr},
    frame::sequence(kKeySteps),
    frame::sequence(kFullSteps),
    frame::Sequence{nullptr, 0},
    frame::sequence(kKeySteps),
    nullptr,
    nullptr,
    /*no_row_fails*/ true,
    /*list_login_first*/ false};

// The raw engine's read of one row of `SELECT kBoardColumns` into the record.
inline void read_raw_board(sqlite3_stmt* st, BoardRecord& r) {
  // The statement must stand on a row, that is, its last step returned SQLITE_ROW. SQLite counts
  // result columns from 0, hence index 0 for the member with id 1.
  r.id = sqlite3_column_int(st, 0);
  // SQLite stores REAL as an 8-byte double, so the value is narrowed to the record's float. The
  // cast makes this explicit, and the value keeps only float precision.
  r.f0 = static_cast<float>(sqlite3_column_double(st, 1));
  r.f1 = static_cast<float>(sqlite3_column_double(st, 2));
  r.f2 = static_cast<float>(sqlite3_column_double(st, 3));
  r.f3 = static_cast<float>(sqlite3_column_double(st, 4));
  r.f4 = static_cast<float>(sqlite3_column_double(st, 5));
  r.f5 = static_cast<float>(sqlite3_column_double(st, 6));
  r.f6 = static_cast<float>(sqlite3_column_double(st, 7));
  r.f7 = static_cast<float>(sqlite3_column_double(st, 8));
  r.f8 = static_cast<float>(sqlite3_column_double(st, 9));
  r.f9 = static_cast<float>(sqlite3_column_double(st, 10));
  // The d fields are doubles already and take the stored value without loss. The index is the
  // field's digit plus 11, so d9 is column 20.
  r.d0 = sqlite3_column_double(st, 11);
  r.d1 = sqlite3_column_double(st, 12);
  r.d2 = sqlite3_column_double(st, 13);
  r.d3 = sqlite3_column_double(st, 14);
  r.d4 = sqlite3_column_double(st, 15);
  r.d5 = sqlite3_column_double(st, 16);
  r.d6 = sqlite3_column_double(st, 17);
  r.d7 = sqlite3_column_double(st, 18);
  r.d8 = sqlite3_column_double(st, 19);
  r.d9 = sqlite3_column_double(st, 20);
  r.n0 = sqlite3_column_int(st, 21);
  r.n1 = sqlite3_column_int(st, 22);
  r.n2 = sqlite3_column_int(st, 23);
  r.n3 = sqlite3_column_int(st, 24);
  r.n4 = sqlite3_column_int(st, 25);
  r.n5 = sqlite3_column_int(st, 26);
  r.n6 = sqlite3_column_int(st, 27);
  r.n7 = sqlite3_column_int(st, 28);
  r.n8 = sqlite3_column_int(st, 29);
  r.n9 = sqlite3_column_int(st, 30);
  // The index is the text's number plus 31, so t13 is column 44. Because r is a reference to the
  // record, sizeof sees the real array, 21 bytes for t0, and that limit goes with each copy.
  copy_text(st, 31, r.t0, sizeof r.t0);
  copy_text(st, 32, r.t1, sizeof r.t1);
  copy_text(st, 33, r.t2, sizeof r.t2);
  copy_text(st, 34, r.t3, sizeof r.t3);
  copy_text(st, 35, r.t4, sizeof r.t4);
  copy_text(st, 36, r.t5, sizeof r.t5);
  copy_text(st, 37, r.t6, sizeof r.t6);
  copy_text(st, 38, r.t7, sizeof r.t7);
  copy_text(st, 39, r.t8, sizeof r.t8);
  copy_text(st, 40, r.t9, sizeof r.t9);
  copy_text(st, 41, r.t10, sizeof r.t10);
  copy_text(st, 42, r.t11, sizeof r.t11);
  copy_text(st, 43, r.t12, sizeof r.t12);
  copy_text(st, 44, r.t13, sizeof r.t13);
}

}  // namespace zurav::bench::board
