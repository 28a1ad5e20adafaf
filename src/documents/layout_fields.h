// Layouts and placed designs as the operations drive them: the classes, the
// key and read sequences, and the fillers that turn an ILayout or an
// ILayoutDesign row into its record.
#pragma once

#include "automation/driver.h"
#include "frame/entity.h"
#include "zurav/documents.h"

namespace zurav::documents {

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

}  // namespace zurav::documents
