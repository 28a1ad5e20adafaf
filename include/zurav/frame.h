// Loading and unloading the library, the connection checks, the database id,
// the software features, the XML source registry, the debug log and the last
// error of the database control.
//
// The int results: 0 success; 9 when no database control is loaded (unless a
// function says otherwise); 204 when an out pointer is null; otherwise the
// control's 16-bit status, sign-extended. These functions throw no
// CDBCException; a failure of the automation layer itself (a member the
// installed control does not have) passes as CDispatchException.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zurav/api.h"

// Software features of the control, asked with DB_GetSWFeature. The control
// may know further values; any int32 value can be passed.
enum DBSwFeature : int32_t {
  DBSW_BASE = 1,              // reported on by a control that cannot be asked
  DBSW_DESIGN_DELETION = 5,   // designs may be deleted
  DBSW_AUTONUMBER_FILES = 9,  // autonumber files are available
};

// Modes of DB_SetXMLDb.
enum dbXMLdb : int32_t {
  XMLDB_GET = 0,
  XMLDB_SET = 1,
  XMLDB_CLEAR = 2,
};

// Entity kinds whose rows can come from an XML file: one bit each. Bits 4 to
// 31 are free for further kinds.
enum dbXMLEntities : uint32_t {
  XMLDB_BOARDS = 1,
  XMLDB_BOARD_FLUTES = 2,
  XMLDB_BOARD_HIERARCHY = 4,
  XMLDB_BOARD_MEDIA = 8,
};

// Creates a new hidden host dialog (the debug log), writes the load lines to
// it, creates the database control on it unless one is loaded, and with
// openConnection opens the control's connection and the library's persistent
// connection. Reads the database id. A control that cannot be created is not
// reported here: the log says so and later calls answer 9.
ZURAV_API void DB_LoadDataBaseDll(bool openConnection);
// Destroys the control (closing its connection first with closeConnection)
// and releases the cached lists; with closeConnection also closes the
// persistent connection. Caching is off afterwards.
ZURAV_API void DB_UnLoadDataBaseDll(bool closeConnection);

// Closes the persistent connection, then the control's connection.
ZURAV_API int DB_CloseConnection();
// DB_VerifyConnectionWReconnect(true).
ZURAV_API int DB_VerifyConnection();
// 0 when no control is loaded or the persistent connection is not open.
// Otherwise asks the control; a broken connection is reopened when
// `reconnect` is true. Answers 6 when the control's last error code is -7
// (its store was lost).
ZURAV_API int DB_VerifyConnectionWReconnect(bool reconnect);
// Reopens the control's connection and re-reads the database id; opens the
// persistent connection when it is not open. 10 when no control is loaded.
ZURAV_API int DB_ReopenConnection();

// The site's database id into *id (0 on failure). Read from the control once
// and then answered from memory.
ZURAV_API int DB_GetDatabaseID(int32_t* id);
// Whether the control has the feature: *enabled becomes 1 or 0. A control
// without the feature query reports DBSW_BASE on and every other feature
// off, with result 0.
ZURAV_API int DB_GetSWFeature(DBSwFeature feature, unsigned char* enabled);

// The XML source registry: which entity kinds read their rows from an XML
// file instead of the database, and the file of each.
//   XMLDB_GET:   path = the registered file (the library's own copy: do not
//                free or change it) or null; answers whether the kind's bit
//                is set.
//   XMLDB_SET:   registers a copy of path for the kind; false and no change
//                when path is null or empty.
//   XMLDB_CLEAR: forgets the kind's file; answers true.
//   other modes: do nothing and answer true.
// An entity that is not exactly one bit is refused in the three modes: the
// answer is false, the registry is unchanged, and XMLDB_GET sets path to
// null.
ZURAV_API bool DB_SetXMLDb(dbXMLdb mode, dbXMLEntities entity, const char*& path);

// Shows the host dialog above every other window. Its HIDE button hides it
// again; its list keeps the lines. Does nothing before the first load.
ZURAV_API void DB_ShowDebugDlg();

// The capacity DB_GetError relies on for its text buffer, terminator included.
constexpr std::size_t DB_ERROR_TEXT_CAPACITY = 1024;
// The control's last error. `text` (room for DB_ERROR_TEXT_CAPACITY bytes)
// is first set to the empty string; with no control loaded it stays so and
// *code is not touched. Otherwise *code gets the control's code and `text`
// its message in the code page, cut to DB_ERROR_TEXT_CAPACITY - 1 bytes
// without splitting a character. Null pointers are skipped.
ZURAV_API void DB_GetError(char* text, long* code);

// Line `index` (from 0, oldest first) of the debug log of the latest host
// dialog: copies it into buffer (capacity bytes, cut without splitting a
// character, always terminated when capacity > 0) and answers its full
// length in bytes. Answers -1 when there is no such line. A null buffer or a
// capacity of 0 only measures. A line is the 24-character local time, a line
// feed, one space and the message.
ZURAV_API int zurav_debug_log_line(int index, char* buffer, int capacity);
