// The document operations of the main control: revisions, the entity data of
// layouts and of the designs placed in them, thumbnails, deletions,
// autonumber files, and the lists attached to documents (user-field values,
// styles, print items, machines).
//
// The int results: 0 success; 9 when no database control is loaded (unless a
// function says otherwise); 204 when a pointer the function must write
// through, or a record it must read, is null; otherwise the control's 16-bit
// status, sign-extended. None of these functions throws.
//
// Readers follow the control's row protocol: a list reader appends one new
// record per row in the order delivered and stops at the last row; a status
// other than "row", "last row" or "no row" ends it with that status and the
// rows read so far. List outputs are set to empty (null) first; the lists
// handed out are new, owned by the caller, and released with the family's
// list Free function.
//
// Documents are addressed by name, resource id and revision; a design placed
// in a layout by the layout's name, resource id and revision and its include
// number. Lengths are stored in millimetres: where a function takes `metric`,
// zero means the caller's record is in inches (factor 25.4, single
// precision).
#pragma once

#include <cstdint>

#include "zurav/api.h"
#include "zurav/config.h"
#include "zurav/parties.h"

struct DesignDBEnt;
struct LayoutDBEnt;
struct PrintItemDBEnt;
struct DesignKeyPrintItemDBEnt;
struct DesignStyleDBEnt;
struct MachineDBEnt;
class IPicture;

// ---------------------------------------------------------------------------
// Revisions, entity data, thumbnails, deletions, autonumber files.

// The highest stored revision of the design / layout `name` in the resource
// into *highestRev (0 when there is none).
ZURAV_API int DB_GetHighestDesignRev(const char* name, int32_t resourceId, int32_t* highestRev);
ZURAV_API int DB_GetHighestLayoutRev(const char* name, int32_t resourceId, int32_t* highestRev);

// Stores the parties, machines and header of the layout. With `metric` zero
// the sheet width and length are converted to millimetres in the caller's
// record first (the record stays converted). `order` nonzero writes the
// parties first, else the header first; the second write runs only when the
// first succeeded.
ZURAV_API int DB_SetLayoutEntity(unsigned char metric, unsigned char order, LayoutDBEnt* layout);

// Deletes one revision, or every revision with `allRevisions` nonzero.
// DB_DeleteDesign answers 11 without asking the control when design
// deletion (DBSW_DESIGN_DELETION) is off.
ZURAV_API int DB_DeleteLayout(const char* name, int32_t resourceId, unsigned char allRevisions,
                              int32_t revision);
ZURAV_API int DB_DeleteDesign(const char* name, int32_t resourceId, unsigned char allRevisions,
                              int32_t revision);
// Deletes every design placed in the layout revision: 0, or 4 for any
// failure the control reports.
ZURAV_API int DB_DeleteAllDBLayoutDesigns(const char* layoutName, int32_t resourceId,
                                          int32_t revision);

// The design placed in the layout as include number `includeNum`: *found 1
// and `design` filled (docKind 2, grain direction 1 or 2), or *found 0 and
// `design` untouched when there is none.
ZURAV_API int DB_GetEmbDesignEntity(const char* layoutName, int32_t layoutResourceId,
                                    int32_t layoutRevision, int32_t includeNum,
                                    unsigned char metric, DesignDBEnt* design,
                                    unsigned char* found);
// Stores the design placed in the layout: its key and path, its header and
// parties, then its sizes, each write only when the previous succeeded.
// With `metric` zero length, width, depth and caliper are converted to
// millimetres in the caller's record first.
ZURAV_API int DB_SetEmbDesignEntity(const char* layoutName, int32_t layoutResourceId,
                                    int32_t layoutRevision, int32_t includeNum,
                                    unsigned char metric, DesignDBEnt* design);

// The first thumbnail of the design as a picture (zurav/picture.h) into
// *picture, with one reference the caller releases. *picture stays null when
// the design has no thumbnail or its bytes are not a picture (BMP, JPEG or
// PNG); neither is an error.
ZURAV_API int DB_GetDesignThumbnailDBX(const char* name, int32_t resourceId, int32_t revision,
                                       IPicture** picture);
// Stores `byteCount` bytes as the thumbnail of the placed design. The bytes
// are passed to the control as they are, not copied. A negative count, or
// bytes missing for a positive count, is 204.
ZURAV_API int DB_SaveEmbDesignThumbnail(const char* layoutName, int32_t layoutResourceId,
                                        int32_t layoutRevision, int32_t includeNum, int16_t value,
                                        int32_t byteCount, unsigned char* bytes);

// The capacity of the autonumber file name, terminator included.
constexpr int DB_AUTONUM_FILE_CAPACITY = 260;
// The autonumber file of (a, b) into fileName (DB_AUTONUM_FILE_CAPACITY
// bytes), written only on success. 4 when autonumber files
// (DBSW_AUTONUMBER_FILES) are off.
ZURAV_API int DB_GetDBAutoNumFile(int32_t a, int32_t b, char* fileName);
// 1 when the autonumber file of (a, b) exists, else 0 (also without a
// control or with autonumber files off).
ZURAV_API int DB_CheckAutoNumExistence(int32_t a, int32_t b);

// The company or person (id, pubId) through the entity lookups: *found 1 and
// the record filled, or *found 0. Id 0 answers 0 with *found 0 and leaves
// the record untouched. Any failure of the lookup answers 4 with *found 0.
// The first argument is not used. These do not need the control loaded.
ZURAV_API int DB_GetOwnerEntity(int32_t unused, int32_t id, int32_t pubId, OwnerDBEnt* owner,
                                unsigned char* found);
ZURAV_API int DB_GetCustomerEntity(int32_t unused, int32_t id, int32_t pubId,
                                   CustomerDBEnt* customer, unsigned char* found);
ZURAV_API int DB_GetDesignerEntity(int32_t unused, int32_t id, int32_t pubId,
                                   DesignerDBEnt* designer, unsigned char* found);
ZURAV_API int DB_GetSalesPersonEntity(int32_t unused, int32_t id, int32_t pubId,
                                      SalesPersonDBEnt* salesperson, unsigned char* found);

// ---------------------------------------------------------------------------
// User-field values of documents.
//
// Numeric values are converted with their definition: a definition with a
// unit type and a nonzero factor, and a value text that is not empty. The
// factor is the definition's, or 1.0 with `metric` nonzero. Definitions come
// from `definitions` when given (kind 1 for designs and placed designs, 2
// for layouts), else from the site; a missing definition leaves the value
// as it is.

// Reading: the stored text divided by the factor, written with six decimals.
ZURAV_API int DB_GetDesignUserFields(const char* name, int32_t resourceId, int32_t revision,
                                     unsigned char metric, UserFieldDBEnt* definitions,
                                     UserFieldDataDBEnt** values);
ZURAV_API int DB_GetLayoutUserFields(const char* name, int32_t resourceId, int32_t revision,
                                     unsigned char metric, UserFieldDBEnt* definitions,
                                     UserFieldDataDBEnt** values);
ZURAV_API int DB_GetEmbDesignUserFields(const char* layoutName, int32_t layoutResourceId,
                                        int32_t layoutRevision, int32_t includeNum,
                                        unsigned char metric, UserFieldDBEnt* definitions,
                                        UserFieldDataDBEnt** values);

// Writing: each text becomes numericValue times the factor, with six
// decimals. DB_SetLayoutUserFields works on a copy of `values`; with `merge`
// zero it deletes every stored value and adds the new ones, with `merge`
// nonzero it deletes the stored values without a new counterpart, updates
// the others and adds the remaining new ones (all deletes, then all updates,
// then all adds). DB_SetEmbDesignUserFields converts the caller's own list
// and stores each value in list order. Failures of single values are not
// reported: 0 (9 without a control).
ZURAV_API int DB_SetLayoutUserFields(const char* name, int32_t resourceId, int32_t revision,
                                     unsigned char metric, unsigned char merge,
                                     UserFieldDataDBEnt* values);
ZURAV_API int DB_SetEmbDesignUserFields(const char* layoutName, int32_t layoutResourceId,
                                        int32_t layoutRevision, int32_t includeNum,
                                        unsigned char metric, UserFieldDataDBEnt* values);

// Converts the values of user-field kind `kind` with the site's definitions:
// direction 0 multiplies the text by the factor, any other divides by it;
// numericValue gets the result and the text is rewritten from it. 1, or 0
// when the definitions cannot be read. Does not use the control.
ZURAV_API int DB_ConvertUserFields(UserFieldDataDBEnt* values, int32_t kind, int32_t direction);

// ---------------------------------------------------------------------------
// Styles. Codes match when they are equal after trimming, without regard to
// case.

// Every style of the site.
ZURAV_API int DB_GetAllDesignStyles(DesignStyleDBEnt** list);
// The styles of one design.
ZURAV_API int DB_GetDesignStyles(const char* name, int32_t resourceId, int32_t revision,
                                 DesignStyleDBEnt** list);
// The description of the style `code` into description (41 bytes) and
// *found 1; *found 0 and an empty description when it is not stored.
constexpr int DB_STYLE_DESCRIPTION_CAPACITY = 41;
ZURAV_API int DB_GetDesignStyleName(const char* code, char* description, unsigned char* found);
// Gives each style of `list` the stored description of its code; with
// `addMissing` nonzero stores the styles the site does not have.
ZURAV_API int DB_AddDesignStyles(DesignStyleDBEnt* list, unsigned char addMissing);
// Releases the styles of *list the site does not have and gives the others
// the stored description; *list becomes the kept list (null when none is
// kept). A failing read leaves the list as it was.
ZURAV_API int DB_RemoveNonexistantStyles(DesignStyleDBEnt** list);
// Attaches each style of the list to the placed design, in list order.
ZURAV_API int DB_SetEmbDesignStyles(const char* layoutName, int32_t layoutResourceId,
                                    int32_t layoutRevision, int32_t includeNum,
                                    DesignStyleDBEnt* list);

// ---------------------------------------------------------------------------
// Print items.

ZURAV_API int DB_GetDesignPrintItems(const char* name, int32_t resourceId, int32_t revision,
                                     PrintItemDBEnt** list);
ZURAV_API int DB_GetLayoutPrintItems(const char* name, int32_t resourceId, int32_t revision,
                                     DesignKeyPrintItemDBEnt** list);
// Attaches each print item of the list to the placed design, in list order.
ZURAV_API int DB_SetEmbDesignPrintItems(const char* layoutName, int32_t layoutResourceId,
                                        int32_t layoutRevision, int32_t includeNum,
                                        PrintItemDBEnt* list);
// Updates the first print item of `item` on the placed design with the two
// values.
ZURAV_API int DB_UpdateLayoutPrintItems(const char* layoutName, int32_t layoutResourceId,
                                        int32_t layoutRevision, int32_t includeNum,
                                        PrintItemDBEnt* item, int32_t value1, int32_t value2);

// ---------------------------------------------------------------------------
// Machines: kind 1 die cutters, 2 printing presses, 3 step-and-repeat
// machines.

// Every machine of the kind (machines with id 0 left out); any other kind
// answers 0 with an empty list.
ZURAV_API int GetDBAllLayMachines(int32_t kind, MachineDBEnt** list);
// Gives each of the three machines (one of kind 1, 2 and 3; null ones are
// skipped) the id of the stored machine with the same descriptions, storing
// it first when there is none; a machine whose descriptions are both empty
// gets id 0. 0 (9 without a control).
ZURAV_API int DB_SynchLayoutMachines(MachineDBEnt* kind1, MachineDBEnt* kind2,
                                     MachineDBEnt* kind3);
