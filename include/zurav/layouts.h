// Layouts (sheets on which designs are stepped and repeated) and embedded
// designs (one placement of a design in a layout): the operations that read
// them from the design database. Layouts and placements are written through
// the main control.
//
// The records are those of the document records (LayoutDBEnt,
// EmbDesignDBEnt, DesignKeyDBEnt, PrintItemDBEnt, DesignStyleDBEnt). Sheet
// sizes and the placed design's dimensions are returned in millimetres when
// `metric` is nonzero, in inches otherwise. Dates come as year-month-day text
// ("2009-3-7"), empty when the database holds none.
//
// Lists handed out are new and owned by the caller: linked lists of layouts,
// print items and styles (released with DB_FreeLayoutEntList,
// DB_FreePrintItemEntList, DB_FreeDesignStyleEntList) and vectors of embedded
// designs (released with DB_FreeEmbDesignEntList).
//
// The operations throw CDBCException with the entity "Layout" or
// "LayoutDesign": with the status of the database control (4 or 5), with 201
// when an object of the control cannot be created, with 202 when the login
// is refused, and with 204 when an argument cannot be taken (a null record,
// key, text or out pointer). A layout or placement that does not exist is no
// error: `*found` is 0, a list is empty.
#pragma once

#include <cstdint>
#include <vector>

#include "zurav/api.h"
#include "zurav/automation.h"
#include "zurav/documents.h"
#include "zurav/error.h"

// ---------------------------------------------------------------------------
// Layouts. Found by (`name`, `resourceId`, `revNum`).

// Reads the layout the record names; `*found` = 1 and the record filled (its
// `databaseId` too) when it exists, `*found` = 0 and the record as it was
// otherwise.
ZURAV_API void DB_GetLayoutEntity(unsigned char metric, LayoutDBEnt* layout,
                                  unsigned char* found);
// Every layout the filter admits (all of them when `filter` is null; the
// array of search conditions stays the caller's) as a new linked list in
// `*list` whose records hold the name, revision, resource, resource name and
// description only. Returns the number of rows.
ZURAV_API int32_t DB_GetAllLayouts(unsigned char metric, SAFEARRAY* filter, LayoutDBEnt** list);
// The layouts in which the design is placed, as a new list in `*list`.
// Returns the number of placements found, which exceeds the number of
// records when a placement has no layout.
ZURAV_API int32_t DB_SearchLayoutsByDesign(unsigned char metric, DesignKeyDBEnt* design,
                                           LayoutDBEnt** list);
// The same, for the placements of the design with that print item.
ZURAV_API int32_t DB_SearchLayoutsByDesignPrintItem(unsigned char metric, DesignKeyDBEnt* design,
                                                    int32_t printItemId, LayoutDBEnt** list);

// ---------------------------------------------------------------------------
// Embedded designs. Found by (`layoutName`, `layoutResourceId`,
// `layoutRevNum`, `includeNum`).

// Reads the placement the record names, with its layout's resource name and
// the placed design (whose resource name is that of its resource, empty for
// resource 0); `*found` as for DB_GetLayoutEntity.
ZURAV_API void DB_GetEmbDesignEnt(unsigned char metric, EmbDesignDBEnt* embedded,
                                  unsigned char* found);
// Appends every placement to `list` (which is not emptied first); on a
// failure nothing is appended.
ZURAV_API void DB_GetAllEmbDesigns(unsigned char metric, std::vector<EmbDesignDBEnt*>& list);
// The print items of a placement as a new list in `*list` (null when it has
// none).
ZURAV_API void DB_GetEmbDesignPrintItems(const char* layoutName, int32_t layoutResourceId,
                                         int32_t layoutRevision, int32_t includeNum,
                                         PrintItemDBEnt** list);
// The styles of a placement as a new list in `*list` (null when it has none).
ZURAV_API void DB_GetEmbDesignStyles(const char* layoutName, int32_t layoutResourceId,
                                     int32_t layoutRevision, int32_t includeNum,
                                     DesignStyleDBEnt** list);
// The first thumbnail of a placement, through the caller's login handle
// (passed as given): `*count` bytes in a new array `*bytes` (release it with
// delete[]) and its `*type`; a count of 0 and a null pointer when there is
// none.
ZURAV_API void DB_GetEmbDesignThumbnail(IDispatch* login, const char* layoutName,
                                        int32_t layoutResourceId, int32_t layoutRevision,
                                        int32_t includeNum, int32_t* count, unsigned char** bytes,
                                        int16_t* type);
