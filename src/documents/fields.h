// The field tables of designs, layouts and placed designs as the
// operations write, read and list them, the classes they describe for the
// generic entity code, and the fillers that turn an IDesign, ILayout or
// ILayoutDesign row into its record.
//
// Designs: one table of the header write, in the order the write puts them,
// whose first three steps are the key; and the fields a listed design holds.
// kDesign describes the design class over these tables.
#pragma once

#include <cstddef>
#include <iterator>

#include "automation/driver.h"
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

// Layouts and placed designs.

// LayoutDBEnt <- ILayout. The key: Name, ResourceID, Revision (16-bit). The
// full read (kLayout.full): Name, Revision, ResourceID, ResourceName,
// Description, Author, RevisionDescription, RunLength, SheetWidth and
// SheetLength (millimetres, divided by 25.4 for an imperial record),
// GrainDirection, the four party pairs, PrintPressID, DieCutterID,
// StepRepeatID. The list reads kLayoutListRow. Contexts: "layoutDB->Execute()"
// for the select and for a failing Next.
extern const frame::EntityDesc kLayout;
// What a row of the layout list holds: Name, Revision, ResourceID,
// ResourceName, Description.
extern const frame::Sequence kLayoutListRow;

// ILayoutDesign, created with the context "dbLayoutDesign->CreateDispatch"
// and labelled "LayoutDesign".
extern const frame::ClassInfo kLayoutDesign;
// The four layout values of a placement: LayoutName, LayoutRevision
// (16-bit), LayoutResourceID, IncludeNum (16-bit).
extern const frame::Sequence kPlacementKey;
// The design searched for: DesignName, DesignRevision (16-bit),
// DesignResourceID, from a DesignKeyDBEnt.
extern const frame::Sequence kPlacedDesignKey;

// The context of a failing select or Next of the layout-design object.
inline constexpr const char* kLayoutDesignExecute = "layoutDesignDB->Execute()";

// The layout filler: fills `layout` from the layout the object holds, with
// the sheet in `metric` units, the grain direction as 1 or 2 and the dates
// as year-month-day text. docKind and databaseId are left alone.
void fill_layout(automation::Driver& object, LayoutDBEnt* layout, bool metric);

// The embedded-design filler: fills `embedded` from the placement the
// layout-design object holds: its layout values, the layout's resource name
// (when Layout answers an object), the placed design (when Design answers
// one, in `metric` units) and the design's resource name, read through
// `login` (empty for resource 0; kept as the design object gave it when no
// resource has the id).
void fill_embedded_design(automation::Driver& object, IDispatch* login, EmbDesignDBEnt* embedded,
                          bool metric);


// The design filler.

// Fills `design` from the current row of `object`: docKind 2; the key,
// resource name and texts; length, width, depth and caliper divided by 25.4
// unless `metric` (blank length, blank height, area and rule length as they
// come); grainDir 1 when GrainDirection is 1, else 2; the four party pairs
// and the board; revDate and saveDate as "%d-%d-%d" text, empty for the date
// 0.0. path, databaseId, the reserved fields and next are left as they were.
// The row is read into a copy first, so a failing read leaves `design` as it
// was.
void fill_design(automation::Driver& object, DesignDBEnt* design, bool metric);

// Writes an automation date into a record's date text by the filler's rule:
// empty for exactly 0.0, else year-month-day ("%d-%d-%d") with -1 for a part
// that cannot be converted.
void date_text(double date, char* field, std::size_t capacity);

}  // namespace zurav::documents
