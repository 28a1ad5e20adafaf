// The design filler as a field table: one read of the row (a single ReadRows
// call where the class serves it), then the rules the table cannot express.
#include "documents/design_filler.h"

#include <cstddef>

#include "contract/classes/design.h"
#include "util/automation_date.h"
#include "frame/operation.h"
#include "text/text.h"

namespace zurav::documents {
namespace {

namespace ds = contract::design;
using frame::FieldKind;
using frame::Unit;

// The record as the filler reads it: the design and its two dates, which the
// record holds as text.
struct FilledDesign {
  // Starts as a copy of the caller's record, so fields that no step names keep the caller's
  // values.
  DesignDBEnt design;
  // Both dates arrive as numbers and become text after the read, since a field step cannot express
  // the rule for 0.0.
  double revisionDate;
  double saveDate;
};

// Offsets are taken within FilledDesign, so this table must not be run over a bare DesignDBEnt.
// Four steps carry Unit::Length: a stored length of 304.8 is read as 12 when metric is false and
// stays 304.8 when it is true. The blank sizes, area and rule length carry no unit and are read as
// stored.
constexpr frame::FieldMap kFillSteps[] = {
    ZURAV_FIELD(FilledDesign, design.name, ds::Name, FieldKind::Text),
    ZURAV_FIELD(FilledDesign, design.revNum, ds::Revision, FieldKind::Int16),
    ZURAV_FIELD(FilledDesign, design.resourceId, ds::ResourceId, FieldKind::Int32),
    ZURAV_FIELD(FilledDesign, design.resourceName, ds::ResourceName, FieldKind::Text),
    ZURAV_FIELD(FilledDesign, design.description, ds::Description, FieldKind::Text),
    ZURAV_FIELD(FilledDesign, design.shortDesc1, ds::ShortDescription1, FieldKind::Text),
    ZURAV_FIELD(FilledDesign, design.shortDesc2, ds::ShortDescription2, FieldKind::Text),
    ZURAV_FIELD(FilledDesign, design.shortDesc3, ds::ShortDescription3, FieldKind::Text),
    ZURAV_FIELD(FilledDesign, design.author, ds::Author, FieldKind::Text),
    ZURAV_FIELD(FilledDesign, design.revDescription, ds::RevisionDescription, FieldKind::Text),
    ZURAV_FIELD_UNIT(FilledDesign, design.length, ds::Length, FieldKind::Float, Unit::Length),
    ZURAV_FIELD_UNIT(FilledDesign, design.width, ds::Width, FieldKind::Float, Unit::Length),
    ZURAV_FIELD_UNIT(FilledDesign, design.depth, ds::Depth, FieldKind::Float, Unit::Length),
    ZURAV_FIELD_UNIT(FilledDesign, design.caliper, ds::Caliper, FieldKind::Float, Unit::Length),
    ZURAV_FIELD(FilledDesign, design.blankLength, ds::BlankLength, FieldKind::Float),
    ZURAV_FIELD(FilledDesign, design.blankHeight, ds::BlankHeight, FieldKind::Float),
    ZURAV_FIELD(FilledDesign, design.area, ds::Area, FieldKind::Float),
    ZURAV_FIELD(FilledDesign, design.ruleLength, ds::RuleLength, FieldKind::Float),
    ZURAV_FIELD(FilledDesign, design.grainDir, ds::GrainDirection, FieldKind::Int16),
    ZURAV_FIELD(FilledDesign, design.ownerId, ds::OwnerId, FieldKind::Int32),
    ZURAV_FIELD(FilledDesign, design.ownerPubId, ds::OwnerPubId, FieldKind::Int32),
    ZURAV_FIELD(FilledDesign, design.customerId, ds::CustomerId, FieldKind::Int32),
    ZURAV_FIELD(FilledDesign, design.customerPubId, ds::CustomerPubId, FieldKind::Int32),
    ZURAV_FIELD(FilledDesign, design.designerId, ds::DesignerId, FieldKind::Int32),
    ZURAV_FIELD(FilledDesign, design.designerPubId, ds::DesignerPubId, FieldKind::Int32),
    ZURAV_FIELD(FilledDesign, design.salespersonId, ds::SalespersonId, FieldKind::Int32),
    ZURAV_FIELD(FilledDesign, design.salespersonPubId, ds::SalespersonPubId, FieldKind::Int32),
    ZURAV_FIELD(FilledDesign, design.boardId, ds::BoardId, FieldKind::Int32),
    ZURAV_FIELD(FilledDesign, revisionDate, ds::RevisionDate, FieldKind::Double),
    ZURAV_FIELD(FilledDesign, saveDate, ds::SaveDate, FieldKind::Double),
};
// Spans the whole table, so a step added above joins the read without a change here.
constexpr frame::Sequence kFill = frame::sequence(kFillSteps);

}  // namespace

void date_text(double date, char* field, std::size_t capacity) {
  // With no room at all, not even the terminator may be written.
  if (capacity == 0) return;
  // Terminating first means that the early return for 0.0 leaves an empty text and not the old
  // one.
  field[0] = '\0';
  if (date == 0.0) return;
  // Parts are not padded: 40161.0 gives "2009-12-14", while 40183.0 gives "2010-1-5".
  text::bounded_copy(field, capacity, format_date_text(date));
}

void fill_design(automation::Driver& object, DesignDBEnt* design, bool metric) {
  FilledDesign row{};
  // The copy must come before the read, which overwrites just the fields in the table; the other
  // way round the old values would replace the row.
  row.design = *design;
  frame::read_record(object, &row, kFill, metric);
  // The kind is a constant of this filler and has no step in the table.
  row.design.docKind = DOC_KIND_DESIGN;
  // Anything but 1 becomes 2, so a stored 0 or 7 reads as 2. This has to follow the read that
  // brings the raw value.
  row.design.grainDir = row.design.grainDir == 1 ? 1 : 2;
  // The capacity comes from sizeof, which holds as long as the date fields are arrays inside the
  // record.
  date_text(row.revisionDate, row.design.revDate, sizeof row.design.revDate);
  date_text(row.saveDate, row.design.saveDate, sizeof row.design.saveDate);
  *design = row.design;
}

}  // namespace zurav::documents
