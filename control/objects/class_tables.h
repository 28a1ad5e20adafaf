// The store table a class table describes: what a new family's first
// migration creates for its class. Produced once, printed (first_migration_text)
// and pasted into schema_migrations.cpp as a released migration, which then
// never changes, whatever the class table becomes.
#pragma once

#include <string>

#include "objects/class_def.h"
#include "store/schema.h"

namespace zurav::control {

// The table of a class with a store table: every stored member's column in
// the class's column order (joined values are another table's), each text's
// fold after it; I2, I4 and Bool are integers, nullable unless they are part
// of the key; R8 and Date doubles, nullable; texts not null with the default
// ''. The primary key is the key's columns in key order; a fold gets an
// index of its own, `<table>_<column>_fx`, unique on the key with folds in
// place of their texts when the text is part of the key.
store::TableDef table_of_class(const ClassDef& def);

// The table as a migration's data (the C++ that schema_migrations.cpp holds)
// and as the SQL it runs on each store.
std::string first_migration_text(const ClassDef& def);

}  // namespace zurav::control
