// The generic row engine: select, list, insert, update and delete of one
// class's rows from its member table, and the helpers a class's own code
// uses on the same rows.
#pragma once

#include <string>

#include "objects/object.h"

namespace zurav::control {

// Runs Execute(action) on the store connection: the class's own handler
// first (ClassOutline::actions), then the generic 1 insert, 2 update,
// 3 delete, 4 select (by key when a key property was put, else every row).
int16_t run_row_action(Object& self, store::Connection& connection, int16_t action);
// The generic row action alone (what a class's own form of 1-4 builds on);
// -1 for an action that is not 1-4.
int16_t run_generic_action(Object& self, store::Connection& connection, int16_t action);
// Execute(2) of a class whose callers change some properties at a time:
// writes only the non-key properties put since the last Reset to the row with
// the key (11 when there is none); nothing else of the row changes.
int16_t update_put_columns(Object& self, store::Connection& connection);
// Every row of the class's table, in key order (the generic list).
PackedRows select_all_rows(const Object& self, store::Connection& connection);

// Opens `rows` as the object's result with its count property `count` (a
// data property without a column) set to their number; no rows close the
// result, set the count to 0 and answer 11 with `none` as the ErrorText.
int16_t open_counted(Object& self, PackedRows rows, DISPID count, const std::string& none);
// A new object of `def` whose one row is the row `one` (a select of the
// class's columns in column order, bound) yields first, carrying `from`'s
// Login and Connection, owned by the caller; null when it yields none.
Object* object_with_row(const ClassDef& def, Object& from, store::Statement& one);

// Binds the key cells from parameter `first` on; returns the next index.
int bind_key(store::Statement& statement, int first, const Object& self);
// Binds one key value as the key conditions of ClassDef::sql compare it: a
// Key::GivenCaseless text by its fold.
void bind_key_value(store::Statement& statement, int index, const Member& m, const Cell& value);
// "Id 5, PubId 7" / "Code "ab"", for messages.
std::string describe_key(const Object& self);
// Status 4 with a clear text when a text property is too long or holds a
// NUL character; 0 otherwise.
int16_t check_texts(Object& self);
// Status 4 with a clear text when a given text key is empty (insert) or
// begins or ends with a blank (every action); 0 otherwise.
int16_t check_key_texts(Object& self, bool need_given);
// Binds every column of the class's own table as ClassDef::sql's insert
// writes them (each followed by its fold), from parameter `first` on;
// returns the next index.
int bind_stored_columns(store::Statement& statement, int first, const Object& self);
// The insert of a class whose rows carry an `id` column that is no member of
// the class (a design, a blob): "INSERT INTO t (id, <columns>) VALUES (?,
// <marks>)", the columns bound by bind_stored_columns from parameter 2 on.
// Made once per class and dialect.
const std::string& insert_with_id_sql(const ClassDef& def, const store::Dialect& dialect);

}  // namespace zurav::control
