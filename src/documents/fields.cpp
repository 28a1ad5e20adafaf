// The layout and layout-design classes as the operations drive them, the
// design filler as a field table (one read of the row, a single ReadRows call
// where the class serves it, then the rules the table cannot express), and
// the layout and embedded-design fillers.
#include "documents/fields.h"

#include <cstddef>
#include <cstring>

#include "contract/classes/design.h"
#include "contract/classes/layout.h"
#include "contract/classes/layout_design.h"
#include "frame/operation.h"
#include "text/text.h"
#include "util/automation_date.h"
#include "zurav/config.h"

namespace zurav::documents {
namespace {

namespace ds = contract::design;
using frame::FieldKind;
using frame::Unit;

// The record as the filler reads it: the design and its two dates, which the
// record holds as text.
struct FilledDesign {
  DesignDBEnt design;
  double revisionDate;
  double saveDate;
};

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
constexpr frame::Sequence kFill = frame::sequence(kFillSteps);

}  // namespace

void date_text(double date, char* field, std::size_t capacity) {
  if (capacity == 0) return;
  field[0] = '\0';
  if (date == 0.0) return;
  text::bounded_copy(field, capacity, format_date_text(date));
}

void fill_design(automation::Driver& object, DesignDBEnt* design, bool metric) {
  FilledDesign row{};
  row.design = *design;
  frame::read_record(object, &row, kFill, metric);
  row.design.docKind = DOC_KIND_DESIGN;
  row.design.grainDir = row.design.grainDir == 1 ? 1 : 2;
  date_text(row.revisionDate, row.design.revDate, sizeof row.design.revDate);
  date_text(row.saveDate, row.design.saveDate, sizeof row.design.saveDate);
  *design = row.design;
}

namespace {

namespace ly = contract::layout;
namespace ld = contract::layout_design;
using frame::FieldKind;
using frame::Unit;

constexpr frame::FieldMap kLayoutKeySteps[] = {
    ZURAV_FIELD(LayoutDBEnt, name, ly::Name, FieldKind::Text),
    ZURAV_FIELD(LayoutDBEnt, resourceId, ly::ResourceId, FieldKind::Int32),
    ZURAV_FIELD(LayoutDBEnt, revNum, ly::Revision, FieldKind::Int16),
};

// The filler's order: the key and its resource, the texts, the run and the
// sheet, the grain, the parties, the machines.
constexpr frame::FieldMap kLayoutReadSteps[] = {
    ZURAV_FIELD(LayoutDBEnt, name, ly::Name, FieldKind::Text),
    ZURAV_FIELD(LayoutDBEnt, revNum, ly::Revision, FieldKind::Int16),
    ZURAV_FIELD(LayoutDBEnt, resourceId, ly::ResourceId, FieldKind::Int32),
    ZURAV_FIELD(LayoutDBEnt, resourceName, ly::ResourceName, FieldKind::Text),
    ZURAV_FIELD(LayoutDBEnt, description, ly::Description, FieldKind::Text),
    ZURAV_FIELD(LayoutDBEnt, author, ly::Author, FieldKind::Text),
    ZURAV_FIELD(LayoutDBEnt, revDescription, ly::RevisionDescription, FieldKind::Text),
    ZURAV_FIELD(LayoutDBEnt, runLength, ly::RunLength, FieldKind::Int32),
    ZURAV_FIELD_UNIT(LayoutDBEnt, sheetWidth, ly::SheetWidth, FieldKind::Float, Unit::Length),
    ZURAV_FIELD_UNIT(LayoutDBEnt, sheetLength, ly::SheetLength, FieldKind::Float, Unit::Length),
    ZURAV_FIELD(LayoutDBEnt, grainDir, ly::GrainDirection, FieldKind::Int16),
    ZURAV_FIELD(LayoutDBEnt, ownerId, ly::OwnerId, FieldKind::Int32),
    ZURAV_FIELD(LayoutDBEnt, ownerPubId, ly::OwnerPubId, FieldKind::Int32),
    ZURAV_FIELD(LayoutDBEnt, customerId, ly::CustomerId, FieldKind::Int32),
    ZURAV_FIELD(LayoutDBEnt, customerPubId, ly::CustomerPubId, FieldKind::Int32),
    ZURAV_FIELD(LayoutDBEnt, designerId, ly::DesignerId, FieldKind::Int32),
    ZURAV_FIELD(LayoutDBEnt, designerPubId, ly::DesignerPubId, FieldKind::Int32),
    ZURAV_FIELD(LayoutDBEnt, salespersonId, ly::SalespersonId, FieldKind::Int32),
    ZURAV_FIELD(LayoutDBEnt, salespersonPubId, ly::SalespersonPubId, FieldKind::Int32),
    ZURAV_FIELD(LayoutDBEnt, printPressId, ly::PrintPressId, FieldKind::Int32),
    ZURAV_FIELD(LayoutDBEnt, dieCutterId, ly::DieCutterId, FieldKind::Int32),
    ZURAV_FIELD(LayoutDBEnt, stepRepeatId, ly::StepRepeatId, FieldKind::Int32),
};

constexpr frame::FieldMap kLayoutListSteps[] = {
    ZURAV_FIELD(LayoutDBEnt, name, ly::Name, FieldKind::Text),
    ZURAV_FIELD(LayoutDBEnt, revNum, ly::Revision, FieldKind::Int16),
    ZURAV_FIELD(LayoutDBEnt, resourceId, ly::ResourceId, FieldKind::Int32),
    ZURAV_FIELD(LayoutDBEnt, resourceName, ly::ResourceName, FieldKind::Text),
    ZURAV_FIELD(LayoutDBEnt, description, ly::Description, FieldKind::Text),
};

constexpr frame::FieldMap kPlacementKeySteps[] = {
    ZURAV_FIELD(EmbDesignDBEnt, layoutName, ld::LayoutName, FieldKind::Text),
    ZURAV_FIELD(EmbDesignDBEnt, layoutRevNum, ld::LayoutRevision, FieldKind::Int16),
    ZURAV_FIELD(EmbDesignDBEnt, layoutResourceId, ld::LayoutResourceId, FieldKind::Int32),
    ZURAV_FIELD(EmbDesignDBEnt, includeNum, ld::IncludeNum, FieldKind::Int16),
};
// The layout values as the filler reads them: the inclusion number comes
// after the layout's resource name.
constexpr frame::FieldMap kPlacementLayoutSteps[] = {
    ZURAV_FIELD(EmbDesignDBEnt, layoutName, ld::LayoutName, FieldKind::Text),
    ZURAV_FIELD(EmbDesignDBEnt, layoutRevNum, ld::LayoutRevision, FieldKind::Int16),
    ZURAV_FIELD(EmbDesignDBEnt, layoutResourceId, ld::LayoutResourceId, FieldKind::Int32),
};
constexpr frame::FieldMap kPlacementIncludeStep =
    ZURAV_FIELD(EmbDesignDBEnt, includeNum, ld::IncludeNum, FieldKind::Int16);
constexpr frame::FieldMap kLayoutResourceNameStep =
    ZURAV_FIELD(EmbDesignDBEnt, layoutResourceName, ly::ResourceName, FieldKind::Text);

constexpr frame::FieldMap kPlacedDesignKeySteps[] = {
    ZURAV_FIELD(DesignKeyDBEnt, designName, ld::DesignName, FieldKind::Text),
    ZURAV_FIELD(DesignKeyDBEnt, revNum, ld::DesignRevision, FieldKind::Int16),
    ZURAV_FIELD(DesignKeyDBEnt, resourceId, ld::DesignResourceId, FieldKind::Int32),
};

// The resource name of the placed design: empty for resource 0, else the
// name of the resource with that id when there is one.
void fill_design_resource_name(IDispatch* login, DesignDBEnt* design) {
  if (design->resourceId == 0) {
    design->resourceName[0] = '\0';
    return;
  }
  ResourceDBEnt resource;
  DB_InitResourceEnt(&resource);
  resource.id = design->resourceId;
  if (DB_GetResource(login, &resource) == 0) return;
  static_assert(sizeof resource.name == sizeof design->resourceName, "resource name widths");
  std::memcpy(design->resourceName, resource.name, sizeof design->resourceName);
}

}  // namespace

const frame::EntityDesc kLayout{{ly::kClass, "dbLayout->CreateDispatch"},
                                {"layoutDB->Execute()", nullptr, nullptr, nullptr,
                                 "layoutDB->Execute()", "layoutDB->Execute()", nullptr, nullptr},
                                frame::sequence(kLayoutKeySteps),
                                frame::sequence(kLayoutReadSteps),
                                frame::kNoSteps,
                                frame::kNoSteps,
                                nullptr,
                                nullptr,
                                /*no_row_fails*/ false,
                                /*list_login_first*/ false};

const frame::Sequence kLayoutListRow = frame::sequence(kLayoutListSteps);

const frame::ClassInfo kLayoutDesign{ld::kClass, "dbLayoutDesign->CreateDispatch"};
const frame::Sequence kPlacementKey = frame::sequence(kPlacementKeySteps);
const frame::Sequence kPlacedDesignKey = frame::sequence(kPlacedDesignKeySteps);

void fill_layout(automation::Driver& object, LayoutDBEnt* layout, bool metric) {
  frame::read_record(object, layout, kLayout.full, metric);
  layout->grainDir = layout->grainDir == 1 ? 1 : 2;
  date_text(object.get_r8(ly::RevisionDate.id), layout->revDate, sizeof layout->revDate);
  date_text(object.get_r8(ly::SaveDate.id), layout->saveDate, sizeof layout->saveDate);
}

void fill_embedded_design(automation::Driver& object, IDispatch* login, EmbDesignDBEnt* embedded,
                          bool metric) {
  frame::read_properties(object, embedded, frame::sequence(kPlacementLayoutSteps));
  if (automation::Ref layout = object.get_object(ld::Layout.id)) {
    automation::Driver layout_object(layout.get(), ly::kClass.clsid);
    frame::read_step(layout_object, embedded, kLayoutResourceNameStep, metric);
  }
  frame::read_step(object, embedded, kPlacementIncludeStep, metric);
  if (automation::Ref design = object.get_object(ld::Design.id)) {
    automation::Driver design_object(design.get(), contract::design::kClass.clsid);
    fill_design(design_object, &embedded->design, metric);
  }
  fill_design_resource_name(login, &embedded->design);
}

}  // namespace zurav::documents
