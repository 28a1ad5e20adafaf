// Designs and blobs: one revision of a design document, keyed by (name,
// resource id, revision), with its header fields, user-field values, styles,
// print items and thumbnail; and the blocks of data stored for documents,
// with the queue of blobs waiting to be rehydrated.
//
// The records are those of zurav/documents.h (DesignDBEnt, DesignStyleDBEnt,
// PrintItemDBEnt, BlobDBEnt) and zurav/config.h (UserFieldDBEnt,
// UserFieldDataDBEnt); the records passed in belong to the caller.
//
// Every operation throws CDBCException on failure, with the entity label
// "Design" ("Projects" when the print-item array cannot be built, "Blob" for
// blobs) and the database control's status; 201 when an object of the control
// cannot be created, 202 when the login is refused, 203 when an element array
// cannot be built, 204 when an argument cannot be taken (a null record or
// text pointer). Every object and login an operation makes is released
// before it returns or throws; a login or connection handle given by the
// caller is used unchanged and never released.
#pragma once

#include <cstdint>

#include "zurav/api.h"
#include "zurav/automation.h"
#include "zurav/config.h"
#include "zurav/documents.h"
#include "zurav/error.h"

// ---------------------------------------------------------------------------
// Designs. `metric` nonzero: the caller's lengths are millimetres (the
// database's unit); zero: inches (length, width, depth and caliper are
// converted by 25.4; blank length, blank height, area and rule length never
// are). A null `login` makes the operation obtain and release its own login;
// a null `connection` runs the write outside any transaction of the caller.

// Reads the design with the key of `design` (name, resourceId, revNum) into
// `design`; `*found` = 1 when it exists, else 0 with the record unchanged.
ZURAV_API void DB_GetDesignEntity(IDispatch* login, unsigned char metric, DesignDBEnt* design,
                                  unsigned char* found);

// Inserts (`update` zero) or updates (`update` nonzero) the header fields of
// one design. With `metric` zero the record's length, width, depth and
// caliper are multiplied by 25.4 in the record itself: the caller's record
// holds millimetres afterwards (a second call converts again). An insert
// writes a reference pair (owner, customer, designer, salesperson) and the
// board only when the record's id is nonzero, so the database's defaults
// stay; an update writes them all, zeros too. Empty date texts are not
// written.
ZURAV_API void DB_SetDesignEntity(IDispatch* connection, unsigned char metric, unsigned char update,
                                  DesignDBEnt* design);

// `*head` receives a new list (release with DB_FreeDesignEntList) of every
// design the filter admits (every design with a null filter), each holding
// only name, revNum, resourceId, resourceName and description; answers the
// count of rows. The filter is a search filter made by
// DBSearchParams::CreateSearchFilterSafeArray; it stays the caller's.
// `metric` has no effect: no dimension is read.
ZURAV_API int32_t DB_GetAllDesigns(unsigned char metric, SAFEARRAY* filter, DesignDBEnt** head);

// The highest revision stored under (name, resourceId): `*found` true and
// `*latestRev` set; `*found` false and `*latestRev` unchanged when none is.
ZURAV_API void DB_GetLatestRev(int32_t* latestRev, const char* name, int32_t resourceId,
                               bool* found);

// Replaces the user-field values of one design by `values` (the caller's
// list is not changed). A value of a field measured in a unit type is stored
// as its numericValue times the unit's factor ("%lf"; by 1.0 when `metric`
// is nonzero); an empty value text is stored as it is. `definitions` may be
// null: the definitions are then read from the database (a failing read
// leaves the values unconverted).
ZURAV_API void DB_SetDesignUserFields(IDispatch* connection, const char* name, int32_t resourceId,
                                      int32_t revision, unsigned char metric,
                                      UserFieldDataDBEnt* values, UserFieldDBEnt* definitions);

// Replaces the styles of one design by the list (null: no styles).
ZURAV_API void DB_SetDesignStyles(IDispatch* connection, const char* name, int32_t resourceId,
                                  int32_t revision, DesignStyleDBEnt* styles);

// Replaces the print items of one design by the list (null: no print
// items). A failure to build the element array is thrown with the label
// "Projects".
ZURAV_API void DB_SetDesignPrintItems(IDispatch* connection, const char* name, int32_t resourceId,
                                      int32_t revision, PrintItemDBEnt* items);

// Stores one thumbnail of `count` bytes at `bytes` with the host's `type`
// (the library does not interpret either). The bytes are read in place,
// not copied first. The caller owns the count: the library cannot see the
// size of the caller's buffer, so a count larger than the buffer reads past
// its end undetected. A negative count cannot make an array (203
// "SafeArrayCreate"); a null `bytes` with a positive count is refused (204).
// If the thumbnail element object cannot be created, nothing is stored and
// nothing is thrown.
ZURAV_API void DB_SaveDesignThumbnail(IDispatch* connection, const char* name, int32_t resourceId,
                                      int32_t revision, int16_t type, int32_t count,
                                      const unsigned char* bytes);

// Reads the first thumbnail of one design: `*bytes` receives a new array of
// `*count` bytes (release it with delete[]) and `*type` its type. A design
// without a thumbnail gives count 0 and a null pointer, without error.
ZURAV_API void DB_GetDesignThumbnail(IDispatch* login, const char* name, int32_t resourceId,
                                     int32_t revision, int32_t* count, unsigned char** bytes,
                                     int16_t* type);

// Runs the control's copy-or-move member on one design: the arguments after
// the key are passed on in order (int32, text, int32, and the last as int16).
ZURAV_API void DB_CopyMoveDesingProject(const char* name, int32_t resourceId, int32_t revision,
                                        int32_t arg1, const char* text, int32_t arg2,
                                        int32_t arg3);

// ---------------------------------------------------------------------------
// Blobs ("Blob"). The login handle is the caller's and is required: these
// operations make no login of their own.

// Writes the record with `action` 1 (insert), 2 (update) or 3 (delete) and
// answers 0; any other action executes nothing and answers 0.
ZURAV_API int32_t DB_SaveBlob(IDispatch* connection, IDispatch* login, BlobDBEnt* blob,
                              int32_t action);

// Reads the first blob of the document (name, resourceId, revision,
// docType) into `blob` and answers the number of its blobs; 0 with the
// record unchanged when it has none. blobType is not read.
ZURAV_API int32_t DB_GetBlob(IDispatch* login, const char* name, int32_t resourceId,
                             int32_t revision, int16_t docType, BlobDBEnt* blob);

// Starts the walk over the blobs waiting to be rehydrated (of the blob type
// `*blobTypeFlag` selects): reads the first into `blob`, clears its mark in
// the database, sets `*number` and `*blobTypeFlag` from it and answers the
// count of waiting blobs. `*cursor` receives an object handle owned by the
// caller, also when the queue is empty (result 0, flag false): pass it to
// DB_RehydrateCurrentBlob to go on, and release it at the end.
ZURAV_API int32_t DB_RehydrateFirstBlob(IDispatch* login, bool* blobTypeFlag, int32_t* number,
                                        IDispatch** cursor, BlobDBEnt* blob);

// Moves the walk on: reads the next waiting blob into `blob`, clears its
// mark and answers its number; 0 with the flag false at the end of the walk.
// The cursor stays the caller's.
ZURAV_API int32_t DB_RehydrateCurrentBlob(IDispatch* login, bool* blobTypeFlag, int32_t unused,
                                          IDispatch** cursor, BlobDBEnt* blob);
