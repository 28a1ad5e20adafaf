// The site configuration classes as the operations drive them.
#include "config/fields.h"

#include "contract/classes/autonumber.h"
#include "contract/classes/counter.h"
#include "contract/classes/hier_style.h"
#include "contract/classes/pred_user_field_value.h"
#include "contract/classes/pred_user_fields.h"
#include "contract/classes/resource.h"
#include "contract/classes/server.h"
#include "contract/classes/unit_type.h"
#include "contract/classes/user_fields.h"
#include "zurav/config.h"

namespace zurav::config {
namespace {

namespace sv = contract::server;
namespace rs = contract::resource;
namespace cn = contract::counter;
namespace an = contract::autonumber;
namespace uf = contract::user_fields;
namespace ut = contract::unit_type;
namespace ps = contract::pred_user_fields;
namespace pv = contract::pred_user_field_value;
namespace hs = contract::hier_style;
using frame::FieldKind;

constexpr frame::FieldMap kServerKeySteps[] = {
    ZURAV_FIELD(ServerDBEnt, id, sv::Id, FieldKind::Int32),
};
constexpr frame::FieldMap kServerFullSteps[] = {
    ZURAV_FIELD(ServerDBEnt, id, sv::Id, FieldKind::Int32),
    ZURAV_FIELD(ServerDBEnt, name, sv::Name, FieldKind::Text),
    ZURAV_FIELD(ServerDBEnt, path, sv::Path, FieldKind::Text),
};
constexpr frame::FieldMap kServerReadSteps[] = {
    ZURAV_FIELD(ServerDBEnt, name, sv::Name, FieldKind::Text),
    ZURAV_FIELD(ServerDBEnt, path, sv::Path, FieldKind::Text),
    ZURAV_FIELD(ServerDBEnt, id, sv::Id, FieldKind::Int32),
};
constexpr frame::FieldMap kServerNewKeySteps[] = {
    ZURAV_CONSTANT(sv::Id, 0),
};

constexpr frame::FieldMap kResourceKeySteps[] = {
    ZURAV_FIELD(ResourceDBEnt, id, rs::Id, FieldKind::Int32),
};
constexpr frame::FieldMap kResourceFullSteps[] = {
    ZURAV_FIELD(ResourceDBEnt, id, rs::Id, FieldKind::Int32),
    ZURAV_FIELD(ResourceDBEnt, name, rs::Name, FieldKind::Text),
    ZURAV_FIELD(ResourceDBEnt, relPath, rs::RelPath, FieldKind::Text),
    ZURAV_FIELD(ResourceDBEnt, serverId, rs::ServerId, FieldKind::Int32),
    ZURAV_FIELD(ResourceDBEnt, active, rs::Active, FieldKind::Int16),
    ZURAV_FIELD(ResourceDBEnt, master, rs::Master, FieldKind::Int16),
    ZURAV_FIELD(ResourceDBEnt, inheritAutonum, rs::InheritAutonum, FieldKind::Int16),
};
constexpr frame::FieldMap kResourceReadSteps[] = {
    ZURAV_FIELD(ResourceDBEnt, id, rs::Id, FieldKind::Int32),
    ZURAV_FIELD(ResourceDBEnt, name, rs::Name, FieldKind::Text),
    ZURAV_FIELD(ResourceDBEnt, relPath, rs::RelPath, FieldKind::Text),
    ZURAV_FIELD(ResourceDBEnt, server.path, rs::ServerPath, FieldKind::Text),
    ZURAV_FIELD(ResourceDBEnt, serverId, rs::ServerId, FieldKind::Int32),
    ZURAV_FIELD(ResourceDBEnt, active, rs::Active, FieldKind::Int16),
    ZURAV_FIELD(ResourceDBEnt, master, rs::Master, FieldKind::Int16),
    ZURAV_FIELD(ResourceDBEnt, inheritAutonum, rs::InheritAutonum, FieldKind::Int16),
    ZURAV_FIELD(ResourceDBEnt, server.id, rs::ServerId, FieldKind::Int32),
    ZURAV_FIELD(ResourceDBEnt, server.name, rs::ServerName, FieldKind::Text),
};
constexpr frame::FieldMap kResourceNewKeySteps[] = {
    ZURAV_CONSTANT(rs::Id, 0),
};

constexpr frame::FieldMap kCounterKeySteps[] = {
    ZURAV_FIELD(CounterDBEnt, id, cn::Id, FieldKind::Int32),
};
constexpr frame::FieldMap kCounterFullSteps[] = {
    ZURAV_FIELD(CounterDBEnt, id, cn::Id, FieldKind::Int32),
    ZURAV_FIELD(CounterDBEnt, name, cn::Name, FieldKind::Text),
    ZURAV_FIELD(CounterDBEnt, value, cn::Value, FieldKind::Int32),
};
constexpr frame::FieldMap kCounterNewKeySteps[] = {
    ZURAV_CONSTANT(cn::Id, 0),
};

constexpr frame::FieldMap kAutonumKeySteps[] = {
    ZURAV_FIELD(AutonumDBEnt, resourceId, an::ResourceId, FieldKind::Int32),
    ZURAV_FIELD(AutonumDBEnt, fileType, an::FileType, FieldKind::Int32),
};
constexpr frame::FieldMap kAutonumFullSteps[] = {
    ZURAV_FIELD(AutonumDBEnt, resourceId, an::ResourceId, FieldKind::Int32),
    ZURAV_FIELD(AutonumDBEnt, fileType, an::FileType, FieldKind::Int32),
    ZURAV_FIELD(AutonumDBEnt, counterId, an::CounterId, FieldKind::Int32),
    ZURAV_FIELD(AutonumDBEnt, counterLength, an::CounterLength, FieldKind::Int32),
    ZURAV_FIELD(AutonumDBEnt, prefix, an::Prefix, FieldKind::Text),
    ZURAV_FIELD(AutonumDBEnt, suffix, an::Suffix, FieldKind::Text),
};

constexpr frame::FieldMap kUserFieldKeySteps[] = {
    ZURAV_FIELD(UserFieldDBEnt, type, uf::FieldType, FieldKind::Int16),
    ZURAV_FIELD(UserFieldDBEnt, id, uf::Id, FieldKind::Int16),
};
constexpr frame::FieldMap kUserFieldFullSteps[] = {
    ZURAV_FIELD(UserFieldDBEnt, id, uf::Id, FieldKind::Int16),
    ZURAV_FIELD(UserFieldDBEnt, type, uf::FieldType, FieldKind::Int16),
    ZURAV_FIELD(UserFieldDBEnt, description, uf::Description, FieldKind::Text),
    ZURAV_FIELD(UserFieldDBEnt, unitTypeId, uf::UnitTypeId, FieldKind::Int32),
    ZURAV_FIELD(UserFieldDBEnt, defaultExpression, uf::DefaultExpression, FieldKind::Text),
    ZURAV_FIELD(UserFieldDBEnt, standard, uf::Standard, FieldKind::Short),
    ZURAV_FIELD(UserFieldDBEnt, predefinedSetId, uf::PredefinedSetId, FieldKind::Int32),
};
constexpr frame::FieldMap kUserFieldReadSteps[] = {
    ZURAV_FIELD(UserFieldDBEnt, id, uf::Id, FieldKind::Int16),
    ZURAV_FIELD(UserFieldDBEnt, description, uf::Description, FieldKind::Text),
    ZURAV_FIELD(UserFieldDBEnt, defaultExpression, uf::DefaultExpression, FieldKind::Text),
    ZURAV_FIELD(UserFieldDBEnt, type, uf::FieldType, FieldKind::Int16),
    ZURAV_FIELD(UserFieldDBEnt, standard, uf::Standard, FieldKind::Short),
    ZURAV_FIELD(UserFieldDBEnt, unitTypeId, uf::UnitTypeId, FieldKind::Int32),
};
constexpr frame::FieldMap kUserFieldDefExpSteps[] = {
    ZURAV_FIELD(UserFieldDBEnt, type, uf::FieldType, FieldKind::Int16),
    ZURAV_FIELD(UserFieldDBEnt, id, uf::Id, FieldKind::Int16),
    ZURAV_FIELD(UserFieldDBEnt, defaultExpression, uf::DefaultExpression, FieldKind::Text),
};
constexpr frame::FieldMap kUserFieldUnitSteps[] = {
    ZURAV_FIELD(UserFieldDBEnt, factor, ut::Factor, FieldKind::Float),
    ZURAV_FIELD(UserFieldDBEnt, metricCode, ut::MetricCode, FieldKind::Text),
    ZURAV_FIELD(UserFieldDBEnt, imperialCode, ut::ImperialCode, FieldKind::Text),
};
constexpr frame::FieldMap kUserFieldSetSteps[] = {
    ZURAV_FIELD(UserFieldDBEnt, predefinedSetId, uf::PredefinedSetId, FieldKind::Int32),
};

constexpr frame::FieldMap kUnitTypeReadSteps[] = {
    ZURAV_FIELD(UnitTypeDBEnt, id, ut::Id, FieldKind::Int32),
    ZURAV_FIELD(UnitTypeDBEnt, factor, ut::Factor, FieldKind::Float),
    ZURAV_FIELD(UnitTypeDBEnt, fuzz, ut::Fuzz, FieldKind::Float),
    ZURAV_FIELD(UnitTypeDBEnt, name, ut::Name, FieldKind::Text),
    ZURAV_FIELD(UnitTypeDBEnt, metricCode, ut::MetricCode, FieldKind::Text),
    ZURAV_FIELD(UnitTypeDBEnt, imperialCode, ut::ImperialCode, FieldKind::Text),
};

constexpr frame::FieldMap kPredSetKeySteps[] = {
    ZURAV_FIELD(PredUserfieldSetDBEnt, id, ps::Id, FieldKind::Int32),
};
constexpr frame::FieldMap kPredSetReadSteps[] = {
    ZURAV_FIELD(PredUserfieldSetDBEnt, id, ps::Id, FieldKind::Int32),
    ZURAV_FIELD(PredUserfieldSetDBEnt, name, ps::Name, FieldKind::Text),
    ZURAV_FIELD(PredUserfieldSetDBEnt, unitTypeId, ps::UnitTypeId, FieldKind::Int32),
};
constexpr frame::FieldMap kPredSetInsertSteps[] = {
    ZURAV_FIELD(PredUserfieldSetDBEnt, name, ps::Name, FieldKind::Text),
    ZURAV_FIELD(PredUserfieldSetDBEnt, unitTypeId, ps::UnitTypeId, FieldKind::Int32),
};
constexpr frame::FieldMap kPredSetNameSteps[] = {
    ZURAV_FIELD(PredUserfieldSetDBEnt, name, ps::Name, FieldKind::Text),
};
constexpr frame::FieldMap kPredValueSteps[] = {
    ZURAV_FIELD(PredUserfieldSetValueDBEnt, id, pv::Id, FieldKind::Int32),
    ZURAV_FIELD(PredUserfieldSetValueDBEnt, value, pv::Value, FieldKind::Text),
};
constexpr frame::FieldMap kPredValueTextSteps[] = {
    ZURAV_FIELD(PredUserfieldSetValueDBEnt, value, pv::Value, FieldKind::Text),
};

constexpr frame::FieldMap kCharacteristicKeySteps[] = {
    ZURAV_FIELD(CharacteristicDBEnt, node.key, hs::Key, FieldKind::Text),
};
constexpr frame::FieldMap kCharacteristicFullSteps[] = {
    ZURAV_FIELD(CharacteristicDBEnt, node.parentKey, hs::ParentKey, FieldKind::Text),
    ZURAV_FIELD(CharacteristicDBEnt, code, hs::Code, FieldKind::Text),
    ZURAV_FIELD(CharacteristicDBEnt, node.key, hs::Key, FieldKind::Text),
    ZURAV_FIELD(CharacteristicDBEnt, description, hs::Description, FieldKind::Text),
};
constexpr frame::FieldMap kCharacteristicReadSteps[] = {
    ZURAV_FIELD(CharacteristicDBEnt, description, hs::Description, FieldKind::Text),
    ZURAV_FIELD(CharacteristicDBEnt, code, hs::Code, FieldKind::Text),
    ZURAV_FIELD(CharacteristicDBEnt, node.key, hs::Key, FieldKind::Text),
    ZURAV_FIELD(CharacteristicDBEnt, node.parentKey, hs::ParentKey, FieldKind::Text),
    ZURAV_FIELD(CharacteristicDBEnt, node.level, hs::Level, FieldKind::Int32),
};
constexpr frame::FieldMap kCharacteristicDescriptionSteps[] = {
    ZURAV_FIELD(CharacteristicDBEnt, description, hs::Description, FieldKind::Text),
};

}  // namespace

const frame::EntityDesc kServer{
    {sv::kClass, "dbServer->CreateDispatch"},
    ZURAV_ENTITY_CONTEXTS("serverObject", "serverObject", nullptr, nullptr),
    frame::sequence(kServerKeySteps),
    frame::sequence(kServerFullSteps),
    frame::sequence(kServerNewKeySteps),
    frame::sequence(kServerReadSteps),
    nullptr,
    nullptr,
    /*no_row_fails*/ true,
    /*list_login_first*/ false};

const frame::EntityDesc kResource{
    {rs::kClass, "dbResource->CreateDispatch"},
    ZURAV_ENTITY_CONTEXTS("resourceObject", "resourceObject", nullptr, nullptr),
    frame::sequence(kResourceKeySteps),
    frame::sequence(kResourceFullSteps),
    frame::sequence(kResourceNewKeySteps),
    frame::sequence(kResourceReadSteps),
    &rs::HasDependents,
    nullptr,
    /*no_row_fails*/ true,
    /*list_login_first*/ false};
const frame::Sequence kResourceRead = frame::sequence(kResourceReadSteps);

const frame::EntityDesc kCounter{
    {cn::kClass, "dbCounter->CreateDispatch"},
    ZURAV_ENTITY_CONTEXTS("counterObject", "counterObject", nullptr, nullptr),
    frame::sequence(kCounterKeySteps),
    frame::sequence(kCounterFullSteps),
    frame::sequence(kCounterNewKeySteps),
    frame::sequence(kCounterFullSteps),
    nullptr,
    nullptr,
    /*no_row_fails*/ true,
    /*list_login_first*/ false};

const frame::EntityDesc kAutonum{
    {an::kClass, "dbAutonum->CreateDispatch"},
    ZURAV_ENTITY_CONTEXTS("autonumObject", "autonumObject", nullptr, nullptr),
    frame::sequence(kAutonumKeySteps),
    frame::sequence(kAutonumFullSteps),
    frame::kNoSteps,
    frame::sequence(kAutonumFullSteps),
    nullptr,
    nullptr,
    /*no_row_fails*/ true,
    /*list_login_first*/ false};

// The user-field select answers with a status rule of its own; its context
// for a failing single select is "userFieldCtrl->Execute()" (see user_fields.cpp).
const frame::EntityDesc kUserField{
    {uf::kClass, "dbUserFields->CreateDispatch"},
    {"userFieldCtrl->Execute()", "userFieldCtrl->Execute(ACTION_INSERT)",
     "userFieldCtrl->Execute(ACTION_UPDATE)", "userFieldCtrl->Execute(ACTION_DELETE)",
     "userFieldCtrl->Execute(ACTION_SELECT)", "userFieldCtrl->Next()", nullptr, nullptr},
    frame::sequence(kUserFieldKeySteps),
    frame::sequence(kUserFieldFullSteps),
    frame::kNoSteps,
    frame::kNoSteps,
    nullptr,
    nullptr,
    /*no_row_fails*/ true,
    /*list_login_first*/ false};
const frame::Sequence kUserFieldRead = frame::sequence(kUserFieldReadSteps);
const frame::Sequence kUserFieldKey = frame::sequence(kUserFieldKeySteps);
const frame::Sequence kUserFieldDefExp = frame::sequence(kUserFieldDefExpSteps);
const frame::Sequence kUserFieldUnit = frame::sequence(kUserFieldUnitSteps);
const frame::Sequence kUserFieldSet = frame::sequence(kUserFieldSetSteps);

const frame::EntityDesc kUnitType{
    {ut::kClass, "dbUnitTye->CreateDispatch"},
    {nullptr, nullptr, nullptr, nullptr, "unitTypeCtrl->Execute(ACTION_SELECT)",
     "unitTypeCtrl->Next()", nullptr, nullptr},
    frame::kNoSteps,
    frame::sequence(kUnitTypeReadSteps),
    frame::kNoSteps,
    frame::kNoSteps,
    nullptr,
    nullptr,
    /*no_row_fails*/ false,
    /*list_login_first*/ false};

const frame::EntityDesc kPredSet{
    {ps::kClass, "dbPredUserFields->CreateDispatch"},
    ZURAV_ENTITY_CONTEXTS("predUserfieldCtrl", "predUserfieldCtrl", nullptr, nullptr),
    frame::sequence(kPredSetKeySteps),
    frame::sequence(kPredSetReadSteps),
    frame::kNoSteps,
    frame::kNoSteps,
    nullptr,
    nullptr,
    /*no_row_fails*/ true,
    /*list_login_first*/ false};
const frame::Sequence kPredSetInsert = frame::sequence(kPredSetInsertSteps);
const frame::Sequence kPredSetName = frame::sequence(kPredSetNameSteps);
const frame::Sequence kPredValue = frame::sequence(kPredValueSteps);
const frame::Sequence kPredValueText = frame::sequence(kPredValueTextSteps);
const frame::ClassInfo kPredValueClass{pv::kClass, "CreateObject()", "PreUserFields"};

const frame::EntityDesc kCharacteristic{
    {hs::kClass, "dbHStyles->CreateDispatch"},
    ZURAV_ENTITY_CONTEXTS("dbHStyles", "dbHStyles", nullptr, nullptr),
    frame::sequence(kCharacteristicKeySteps),
    frame::sequence(kCharacteristicFullSteps),
    frame::kNoSteps,
    frame::kNoSteps,
    nullptr,
    nullptr,
    /*no_row_fails*/ true,
    /*list_login_first*/ false};
const frame::Sequence kCharacteristicRead = frame::sequence(kCharacteristicReadSteps);
const frame::Sequence kCharacteristicDescription = frame::sequence(kCharacteristicDescriptionSteps);

}  // namespace zurav::config
