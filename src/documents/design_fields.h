// The fields of a design header as the design operations write and list
// them: one table of the header write, in the order the write puts them,
// whose first three steps are the key; and the fields a listed design holds.
// kDesign describes the design class over these tables for the generic
// entity code.
#pragma once

#include <cstddef>
#include <iterator>

#include "contract/classes/design.h"
#include "frame/entity.h"
#include "zurav/documents.h"

namespace zurav::documents {

namespace design_fields {
namespace ds = contract::design;
using frame::FieldKind;

// The key, description and author; the reference pairs (publication id,
// then id) of owner, customer, designer and salesperson, and the board; then
// the texts and dimensions. The lengths are millimetres by the time this is
// written (the caller's record is converted in place first), so no step
// converts.
inline constexpr frame::FieldMap kWriteSteps[] = {
    ZURAV_FIELD(DesignDBEnt, name, ds::Name, FieldKind::Text),
    ZURAV_FIELD(DesignDBEnt, resourceId, ds::ResourceId, FieldKind::Int32),
    ZURAV_FIELD(DesignDBEnt, revNum, ds::Revision, FieldKind::Int16),
    ZURAV_FIELD(DesignDBEnt, description, ds::Description, FieldKind::Text),
    ZURAV_FIELD(DesignDBEnt, author, ds::Author, FieldKind::Text),
    ZURAV_FIELD(DesignDBEnt, ownerPubId, ds::OwnerPubId, FieldKind::Int32),
    ZURAV_FIELD(DesignDBEnt, ownerId, ds::OwnerId, FieldKind::Int32),
    ZURAV_FIELD(DesignDBEnt, customerPubId, ds::CustomerPubId, FieldKind::Int32),
    ZURAV_FIELD(DesignDBEnt, customerId, ds::CustomerId, FieldKind::Int32),
    ZURAV_FIELD(DesignDBEnt, designerPubId, ds::DesignerPubId, FieldKind::Int32),
    ZURAV_FIELD(DesignDBEnt, designerId, ds::DesignerId, FieldKind::Int32),
    ZURAV_FIELD(DesignDBEnt, salespersonPubId, ds::SalespersonPubId, FieldKind::Int32),
    ZURAV_FIELD(DesignDBEnt, salespersonId, ds::SalespersonId, FieldKind::Int32),
    ZURAV_FIELD(DesignDBEnt, boardId, ds::BoardId, FieldKind::Int32),
    ZURAV_FIELD(DesignDBEnt, shortDesc1, ds::ShortDescription1, FieldKind::Text),
    ZURAV_FIELD(DesignDBEnt, shortDesc2, ds::ShortDescription2, FieldKind::Text),
    ZURAV_FIELD(DesignDBEnt, shortDesc3, ds::ShortDescription3, FieldKind::Text),
    ZURAV_FIELD(DesignDBEnt, revDescription, ds::RevisionDescription, FieldKind::Text),
    ZURAV_FIELD(DesignDBEnt, length, ds::Length, FieldKind::Float),
    ZURAV_FIELD(DesignDBEnt, width, ds::Width, FieldKind::Float),
    ZURAV_FIELD(DesignDBEnt, depth, ds::Depth, FieldKind::Float),
    ZURAV_FIELD(DesignDBEnt, blankLength, ds::BlankLength, FieldKind::Float),
    ZURAV_FIELD(DesignDBEnt, blankHeight, ds::BlankHeight, FieldKind::Float),
    ZURAV_FIELD(DesignDBEnt, area, ds::Area, FieldKind::Float),
    ZURAV_FIELD(DesignDBEnt, caliper, ds::Caliper, FieldKind::Float),
    ZURAV_FIELD(DesignDBEnt, grainDir, ds::GrainDirection, FieldKind::Int16),
    ZURAV_FIELD(DesignDBEnt, ruleLength, ds::RuleLength, FieldKind::Float),
};
// Where the parts of the write begin in kWriteSteps.
inline constexpr std::size_t kKeyCount = 3;
inline constexpr std::size_t kHeadCount = 5;
inline constexpr std::size_t kReferencesEnd = kHeadCount + 4 * 2 + 1;
static_assert(kWriteSteps[kKeyCount - 1].dispid == ds::Revision.id, "the key ends at Revision");
static_assert(kWriteSteps[kHeadCount].dispid == ds::OwnerPubId.id, "the references follow the head");
static_assert(kWriteSteps[kReferencesEnd - 1].dispid == ds::BoardId.id, "the board ends them");

inline constexpr frame::FieldMap kListSteps[] = {
    ZURAV_FIELD(DesignDBEnt, name, ds::Name, FieldKind::Text),
    ZURAV_FIELD(DesignDBEnt, revNum, ds::Revision, FieldKind::Int16),
    ZURAV_FIELD(DesignDBEnt, resourceId, ds::ResourceId, FieldKind::Int32),
    ZURAV_FIELD(DesignDBEnt, resourceName, ds::ResourceName, FieldKind::Text),
    ZURAV_FIELD(DesignDBEnt, description, ds::Description, FieldKind::Text),
};
}  // namespace design_fields

// Name, resource id and revision, as every operation on one design puts them.
inline constexpr frame::Sequence kDesignKey{design_fields::kWriteSteps, design_fields::kKeyCount};
// The whole header write (every text it checks).
inline constexpr frame::Sequence kDesignWrite = frame::sequence(design_fields::kWriteSteps);
// The key, description and author, written on every write.
inline constexpr frame::Sequence kDesignWriteHead{design_fields::kWriteSteps,
                                                  design_fields::kHeadCount};
// The texts and dimensions after the references, written on every write.
inline constexpr frame::Sequence kDesignWriteTail{
    design_fields::kWriteSteps + design_fields::kReferencesEnd,
    std::size(design_fields::kWriteSteps) - design_fields::kReferencesEnd};
// One reference pair (or the board) of the write.
constexpr frame::Sequence design_reference(std::size_t index) {
  return index < 4 ? frame::Sequence{design_fields::kWriteSteps + design_fields::kHeadCount +
                                         2 * index,
                                     2}
                   : frame::Sequence{design_fields::kWriteSteps + design_fields::kReferencesEnd - 1,
                                     1};
}
// What a listed design holds.
inline constexpr frame::Sequence kDesignList = frame::sequence(design_fields::kListSteps);

// The design class for the generic entity code: the key and the header
// write; every Execute reports "designDB->Execute()"; there is no delete
// through the class (a design is deleted through the main control), no
// dependents query and no Replace.
extern const frame::EntityDesc kDesign;

}  // namespace zurav::documents
