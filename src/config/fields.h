// The site configuration as the frame's common operations see it: one
// description per class (class, contexts, key, full and new-key sequences)
// and the sequences of the operations with a shape of their own. Each table
// is written once, in fields.cpp, naming members from the class
// descriptions.
#pragma once

#include "frame/entity.h"

namespace zurav::config {

// ServerDBEnt <-> IServer. Written: ID, Name, Path; read (after a select and
// after an insert): Name, Path, ID. An insert writes ID = 0 after the full write.
extern const frame::EntityDesc kServer;

// ResourceDBEnt <-> IResource. Written: ID, Name, RelPath, ServerID, Active,
// Master, InheritAutonum (the flags as 16-bit values). Read by kResourceRead.
extern const frame::EntityDesc kResource;
// ID, Name, RelPath, ServerPath (into server.path), ServerID, Active, Master,
// InheritAutonum, ServerID (into server.id), ServerName (into server.name).
// The full `path` is composed from server.path and relPath afterwards
// (compose_resource_path).
extern const frame::Sequence kResourceRead;

// CounterDBEnt <-> ICounter: ID, Name, Value; the key: ID.
extern const frame::EntityDesc kCounter;

// AutonumDBEnt <-> IAutoNumber: ResourceID, FileType, CounterID,
// CounterLength, Prefix, Suffix; the key: ResourceID, FileType.
extern const frame::EntityDesc kAutonum;

// UserFieldDBEnt <-> IUserFields. Written: ID, Type (both 16-bit),
// Description, UnitTypeID, DefaultExpression, Standard, PredefinedSetID.
extern const frame::EntityDesc kUserField;
// The read before the unit type: ID, Description, DefaultExpression, Type,
// Standard, UnitTypeID.
extern const frame::Sequence kUserFieldRead;
// The key of a select or delete: Type, ID.
extern const frame::Sequence kUserFieldKey;
// The default-expression update: Type, ID, DefaultExpression.
extern const frame::Sequence kUserFieldDefExp;
// Of the unit-type object a user field's UnitType answers: Factor,
// MetricCode, ImperialCode into the user field's copies.
extern const frame::Sequence kUserFieldUnit;
// PredefinedSetID, read last.
extern const frame::Sequence kUserFieldSet;

// UnitTypeDBEnt <- IUnitType: ID, Factor, Fuzz, Name, MetricCode, ImperialCode.
extern const frame::EntityDesc kUnitType;

// PredUserfieldSetDBEnt <-> IPredUserFields: read ID, Name, UnitTypeID (the
// values follow through Values); the key: ID.
extern const frame::EntityDesc kPredSet;
// Name, UnitTypeID: what an insert puts before its values.
extern const frame::Sequence kPredSetInsert;
// Name: what an update puts after the ID.
extern const frame::Sequence kPredSetName;

// PredUserfieldSetValueDBEnt <-> IPredUserFieldValue: ID, Value; and Value
// alone (a value written without its id).
extern const frame::Sequence kPredValue;
extern const frame::Sequence kPredValueText;
// The value objects of a set are created by class id with this creation
// context; a failure is the set's ("PreUserFields", 203, "CreateObject()").
extern const frame::ClassInfo kPredValueClass;

// CharacteristicDBEnt <-> IHierStyle. Written: ParentKey, Code, Key,
// Description; read: Description, Code, Key, ParentKey, Level.
extern const frame::EntityDesc kCharacteristic;
extern const frame::Sequence kCharacteristicRead;
// Description alone: what a single lookup reads back.
extern const frame::Sequence kCharacteristicDescription;

}  // namespace zurav::config
