// The design filler: reads the design an object of the design class holds
// (an IDesign after a select, or the design an ILayoutDesign hands out) into
// a design record, by one field table plus its unit, grain and date rules.
#pragma once

#include "automation/driver.h"
#include "zurav/documents.h"

namespace zurav::documents {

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
