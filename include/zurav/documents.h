// Documents: designs, layouts, designs placed in layouts (embedded designs),
// design keys, print items, styles, machines and blobs; their record
// functions.
//
// Records hold text in the host's code page, NUL-terminated, in fixed-size
// fields whose capacity includes the terminator. Text read from the database
// is trimmed of surrounding white space and cut to the field's capacity less
// one byte, never inside a multibyte character. Dates in design and layout
// records are year-month-day text ("%d-%d-%d", no leading zeros, e.g.
// "2009-3-7"); the blob's date is an automation date (days since 30 December
// 1899, the fraction the time of day).
//
// Two allocation families are in use; a record must be released by the
// family it came from:
//  - raw memory (`malloc`/`free`, no constructor or destructor runs): designs,
//    layouts, print items, design-key print items, styles, style-tree nodes
//    and machines, which travel in singly linked lists through `next`;
//  - object allocation (`new`/`delete`): embedded designs, design keys and
//    blobs, which travel in vectors of record pointers.
//
// Design and layout dimensions are in the caller's unit system: operations
// that take `unsigned char metric` use millimetres (nonzero) or inches (zero)
// for the fields marked "converted".
//
// The record functions never throw, except that those which allocate (the
// New functions and the list copies) throw std::bad_alloc when memory runs
// out; a list copy then leaves its destination as it was (a linked-list copy:
// a null head), nothing half-made. Given a null record they do nothing (DB_CompareMachineEnt
// answers 0). Copy functions take the source first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "zurav/api.h"

// Document kind of a design record filled from the database (DesignDBEnt::docKind).
constexpr int32_t DOC_KIND_DESIGN = 2;

// One revision of a design document. The design key is (name, resourceId,
// revNum).
struct DesignDBEnt {
  int32_t docKind;          // DOC_KIND_DESIGN when filled from the database
  int32_t databaseId;       // database the record was read from
  char name[256];
  char path[256];           // file path of the design document
  char reservedText[256];   // emptied by Init; not read or written otherwise
  int32_t revNum;
  char reservedRev[4];      // emptied by Init; not read or written otherwise
  int32_t resourceId;
  char resourceName[41];
  char revDate[21];         // "%d-%d-%d"; empty when the database has none
  char saveDate[21];        // "%d-%d-%d"
  char description[81];
  char shortDesc1[21];
  char shortDesc2[21];
  char shortDesc3[21];
  char author[41];
  char revDescription[81];
  float length;             // converted
  float width;              // converted
  float depth;              // converted
  int32_t grainDir;         // 1 or 2
  float caliper;            // converted
  float blankLength;        // not converted
  float blankHeight;        // not converted
  float area;               // not converted
  float ruleLength;         // not converted
  int32_t ownerId;          // company; 0 = none
  int32_t ownerPubId;
  int32_t customerId;       // company; 0 = none
  int32_t customerPubId;
  int32_t designerId;       // person; 0 = none
  int32_t designerPubId;
  int32_t salespersonId;    // person; 0 = none
  int32_t salespersonPubId;
  int32_t boardId;
  DesignDBEnt* next;
};

// One layout: a sheet on which designs are stepped and repeated.
struct LayoutDBEnt {
  int32_t docKind;          // the layout operations leave it 0
  int32_t databaseId;
  char name[256];
  char path[256];
  int32_t revNum;
  char reservedRev[4];      // emptied by Init; not read or written otherwise
  int32_t resourceId;
  char resourceName[41];
  char revDate[21];         // "%d-%d-%d"
  char saveDate[21];        // "%d-%d-%d"
  char description[81];
  char author[41];
  char revDescription[81];
  int32_t grainDir;
  int32_t runLength;        // number of sheets
  float sheetWidth;
  float sheetLength;
  int32_t ownerId;
  int32_t ownerPubId;
  int32_t customerId;
  int32_t customerPubId;
  int32_t designerId;
  int32_t designerPubId;
  int32_t salespersonId;
  int32_t salespersonPubId;
  int32_t printPressId;     // machine ids
  int32_t dieCutterId;
  int32_t stepRepeatId;
  LayoutDBEnt* next;
};

// A design placed in a layout. Held in vectors; design.next is not used.
struct EmbDesignDBEnt {
  char layoutName[256];
  int32_t layoutRevNum;
  int32_t layoutResourceId;
  char layoutResourceName[41];
  int32_t includeNum;       // number of the inclusion of the design in the layout
  DesignDBEnt design;
};

// A revision-history record that the library only carries and initialises.
// The meanings of its fields belong to the host; the last text field holds
// 256 bytes.
struct RevisionDBEnt {
  char text1[256];
  char text2[256];
  char text3[256];
  int32_t number;
  char mark;
  char text4[81];
  char text5[41];
  char text6[21];
  char text7[21];
  char text8[81];
  char text9[21];
  char text10[21];
  char text11[256];
};

// The key of one design revision.
struct DesignKeyDBEnt {
  char designName[256];
  int32_t resourceId;
  char resourceDir[256];    // directory of the resource
  char resourceName[41];
  int32_t revNum;
};

// A print item: a printed version or colourway of a design.
struct PrintItemDBEnt {
  int32_t printItemId;
  int16_t mainDesign;       // main-design mark
  char name[41];
  PrintItemDBEnt* next;
};

// A print item of a design as placed on a layout.
struct DesignKeyPrintItemDBEnt {
  DesignKeyDBEnt designKey;
  PrintItemDBEnt printItem;  // its own `next` stays null
  int32_t layoutValue1;      // carried for the host
  int32_t numberUp;          // copies of this item on the layout
  int32_t layoutValue2;      // carried for the host
  DesignKeyPrintItemDBEnt* next;
};

// A style (characteristic) attached to a design.
struct DesignStyleDBEnt {
  char description[41];
  char code[21];
  DesignStyleDBEnt* next;
};

// One node of a tree of styles.
struct DesignStyleTreeDBEnt {
  char description[41];
  char code[21];
  char text[258];
  int32_t value;
  DesignStyleTreeDBEnt* nextSibling;
  DesignStyleTreeDBEnt* firstChild;
};

// A machine: press, die cutter or step-and-repeat machine.
struct MachineDBEnt {
  int32_t machineId;
  char shortDesc[21];
  char longDesc[81];
  MachineDBEnt* next;
};

// A stored block of data belonging to a document. Held in vectors.
struct BlobDBEnt {
  int32_t resourceId;       // of the owning document
  char docName[256];
  int32_t revNum;           // -1 after Init
  int16_t docType;
  double saveDate;          // automation date
  int16_t blobType;         // written by the save; the reads leave it alone
  int16_t rehydratePending; // 1 while the blob waits to be rehydrated
  char blobName[260];
};

static_assert(std::is_standard_layout<DesignDBEnt>::value &&
                  std::is_standard_layout<LayoutDBEnt>::value &&
                  std::is_standard_layout<EmbDesignDBEnt>::value &&
                  std::is_standard_layout<RevisionDBEnt>::value &&
                  std::is_standard_layout<DesignKeyDBEnt>::value &&
                  std::is_standard_layout<PrintItemDBEnt>::value &&
                  std::is_standard_layout<DesignKeyPrintItemDBEnt>::value &&
                  std::is_standard_layout<DesignStyleDBEnt>::value &&
                  std::is_standard_layout<DesignStyleTreeDBEnt>::value &&
                  std::is_standard_layout<MachineDBEnt>::value &&
                  std::is_standard_layout<BlobDBEnt>::value,
              "document records are plain records");
static_assert(std::is_trivially_copyable<DesignDBEnt>::value &&
                  std::is_trivially_copyable<LayoutDBEnt>::value &&
                  std::is_trivially_copyable<PrintItemDBEnt>::value &&
                  std::is_trivially_copyable<DesignKeyPrintItemDBEnt>::value &&
                  std::is_trivially_copyable<DesignStyleDBEnt>::value &&
                  std::is_trivially_copyable<DesignStyleTreeDBEnt>::value &&
                  std::is_trivially_copyable<MachineDBEnt>::value,
              "raw-memory records are plain bytes");
static_assert(offsetof(DesignDBEnt, reservedText) == 520, "DesignDBEnt layout");
static_assert(offsetof(DesignDBEnt, revNum) == 776, "DesignDBEnt layout");
static_assert(offsetof(DesignDBEnt, resourceId) == 784, "DesignDBEnt layout");
static_assert(offsetof(DesignDBEnt, revDescription) == 1056, "DesignDBEnt layout");
static_assert(offsetof(DesignDBEnt, length) == 1140, "DesignDBEnt layout");
static_assert(offsetof(DesignDBEnt, ownerId) == 1176, "DesignDBEnt layout");
static_assert(offsetof(DesignDBEnt, boardId) == 1208, "DesignDBEnt layout");
static_assert(offsetof(DesignDBEnt, next) == 1216, "DesignDBEnt layout");
static_assert(sizeof(DesignDBEnt) == 1224, "DesignDBEnt layout");
static_assert(offsetof(LayoutDBEnt, revNum) == 520, "LayoutDBEnt layout");
static_assert(offsetof(LayoutDBEnt, grainDir) == 820, "LayoutDBEnt layout");
static_assert(offsetof(LayoutDBEnt, ownerId) == 836, "LayoutDBEnt layout");
static_assert(offsetof(LayoutDBEnt, stepRepeatId) == 876, "LayoutDBEnt layout");
static_assert(sizeof(LayoutDBEnt) == 888, "LayoutDBEnt layout");
static_assert(offsetof(EmbDesignDBEnt, includeNum) == 308, "EmbDesignDBEnt layout");
static_assert(offsetof(EmbDesignDBEnt, design) == 312, "EmbDesignDBEnt layout");
static_assert(sizeof(EmbDesignDBEnt) == 1536, "EmbDesignDBEnt layout");
static_assert(offsetof(RevisionDBEnt, number) == 768, "RevisionDBEnt layout");
static_assert(offsetof(RevisionDBEnt, mark) == 772, "RevisionDBEnt layout");
static_assert(sizeof(RevisionDBEnt) == 1316, "RevisionDBEnt layout");
static_assert(offsetof(DesignKeyDBEnt, resourceDir) == 260, "DesignKeyDBEnt layout");
static_assert(sizeof(DesignKeyDBEnt) == 564, "DesignKeyDBEnt layout");
static_assert(offsetof(PrintItemDBEnt, name) == 6, "PrintItemDBEnt layout");
static_assert(sizeof(PrintItemDBEnt) == 56, "PrintItemDBEnt layout");
static_assert(offsetof(DesignKeyPrintItemDBEnt, printItem) == 568, "DesignKeyPrintItemDBEnt layout");
static_assert(offsetof(DesignKeyPrintItemDBEnt, numberUp) == 628, "DesignKeyPrintItemDBEnt layout");
static_assert(sizeof(DesignKeyPrintItemDBEnt) == 648, "DesignKeyPrintItemDBEnt layout");
static_assert(sizeof(DesignStyleDBEnt) == 72, "DesignStyleDBEnt layout");
static_assert(offsetof(DesignStyleTreeDBEnt, value) == 320, "DesignStyleTreeDBEnt layout");
static_assert(sizeof(DesignStyleTreeDBEnt) == 344, "DesignStyleTreeDBEnt layout");
static_assert(offsetof(MachineDBEnt, next) == 112, "MachineDBEnt layout");
static_assert(sizeof(MachineDBEnt) == 120, "MachineDBEnt layout");
static_assert(offsetof(BlobDBEnt, docType) == 264, "BlobDBEnt layout");
static_assert(offsetof(BlobDBEnt, saveDate) == 272, "BlobDBEnt layout");
static_assert(offsetof(BlobDBEnt, blobName) == 284, "BlobDBEnt layout");
static_assert(sizeof(BlobDBEnt) == 544, "BlobDBEnt layout");

// ---------------------------------------------------------------------------
// Record functions.
//
// Init sets every number to 0, every text empty and every link null, except
// DB_InitBlobEnt, which sets revNum to -1. DB_InitEmbDesignEnt initialises
// the inner design as DB_InitDesignEnt does.

ZURAV_API void DB_InitDesignEnt(DesignDBEnt* design);
ZURAV_API void DB_InitLayoutEnt(LayoutDBEnt* layout);
ZURAV_API void DB_InitEmbDesignEnt(EmbDesignDBEnt* embDesign);
ZURAV_API void DB_InitRevisionEnt(RevisionDBEnt* revision);
ZURAV_API void DB_InitDesignKeyEnt(DesignKeyDBEnt* key);
ZURAV_API void DB_InitPrintItemEnt(PrintItemDBEnt* printItem);
ZURAV_API void DB_InitDesignKeyPrintItemEnt(DesignKeyPrintItemDBEnt* item);
ZURAV_API void DB_InitDesignStyleEnt(DesignStyleDBEnt* style);
ZURAV_API void DB_InitDesignStyleTreeEnt(DesignStyleTreeDBEnt* node);
ZURAV_API void DB_InitMachineEnt(MachineDBEnt* machine);
ZURAV_API void DB_InitBlobEnt(BlobDBEnt* blob);

// Raw memory: allocate with malloc, initialise, store the pointer in `*out`.
// A null `out` does nothing.
ZURAV_API void DB_NewDesignEnt(DesignDBEnt** design);
ZURAV_API void DB_NewLayoutEnt(LayoutDBEnt** layout);
ZURAV_API void DB_NewPrintItemEnt(PrintItemDBEnt** printItem);
ZURAV_API void DB_NewDesignKeyPrintItemEnt(DesignKeyPrintItemDBEnt** item);
ZURAV_API void DB_NewDesignStyleEnt(DesignStyleDBEnt** style);
ZURAV_API void DB_NewDesignStyleTreeEnt(DesignStyleTreeDBEnt** node);
ZURAV_API void DB_NewMachineEnt(MachineDBEnt** machine);

// Walk the list from `head` through `next` and release every node (raw
// memory); a null head does nothing.
ZURAV_API void DB_FreeDesignEntList(DesignDBEnt* head);
ZURAV_API void DB_FreeLayoutEntList(LayoutDBEnt* head);
ZURAV_API void DB_FreePrintItemEntList(PrintItemDBEnt* head);
ZURAV_API void DB_FreeDesignKeyPrintItemEntList(DesignKeyPrintItemDBEnt* head);
ZURAV_API void DB_FreeDesignStyleEntList(DesignStyleDBEnt* head);
ZURAV_API void DB_FreeMachineEntList(MachineDBEnt* head);
// Releases the node's children (each child its own subtree, walking the
// sibling links), then the node itself; the root's own siblings are left
// alone. A null root does nothing.
ZURAV_API void DB_FreeDesignStyleTree(DesignStyleTreeDBEnt* root);

// Object allocation: allocate, initialise, store the pointer in the argument.
ZURAV_API void DB_NewEmbDesignEnt(EmbDesignDBEnt*& embDesign);
ZURAV_API void DB_NewDesignKeyEnt(DesignKeyDBEnt*& key);
ZURAV_API void DB_NewBlobEnt(BlobDBEnt*& blob);

// Release one record (object allocation); null is accepted.
ZURAV_API void DB_FreeEmbDesignEnt(EmbDesignDBEnt* embDesign);
ZURAV_API void DB_FreeDesignKeyEnt(DesignKeyDBEnt* key);
ZURAV_API void DB_FreeBlobEnt(BlobDBEnt* blob);

// Release every record of the vector (object allocation), then empty it.
ZURAV_API void DB_FreeEmbDesignEntList(std::vector<EmbDesignDBEnt*>& list);
ZURAV_API void DB_FreeDesignKeyEntList(std::vector<DesignKeyDBEnt*>& list);
ZURAV_API void DB_FreeBlobEntList(std::vector<BlobDBEnt*>& list);

// Copies the three texts and the two numbers.
ZURAV_API void DB_CopyDesignKeyEnt(DesignKeyDBEnt* src, DesignKeyDBEnt* dst);
// Empties dst without releasing its records, then appends a new copy of
// every record of src in order (a null element stays null).
ZURAV_API void DB_CopyDesignKeyEntList(std::vector<DesignKeyDBEnt*>& src,
                                       std::vector<DesignKeyDBEnt*>& dst);
// Copies printItemId, mainDesign and name; dst's `next` is left as it was.
// The copies below that initialise dst leave a record copied onto itself as
// it is but for the links they clear.
ZURAV_API void DB_CopyPrintItemEnt(PrintItemDBEnt* src, PrintItemDBEnt* dst);
// Initialises dst, then copies the key, the print item (whose `next` stays
// null) and the three numbers; dst's `next` stays null.
ZURAV_API void DB_CopyDesignKeyPrintItemEnt(DesignKeyPrintItemDBEnt* src,
                                            DesignKeyPrintItemDBEnt* dst);
// Sets `*dstHead` to null, then to a new list (raw memory) holding a copy of
// every record of the list from src, in order. A null src yields a null head.
ZURAV_API void DB_CopyDesignKeyPrintItemEntList(DesignKeyPrintItemDBEnt* src,
                                                DesignKeyPrintItemDBEnt** dstHead);
// Initialises dst, then copies both texts; dst's `next` stays null.
ZURAV_API void DB_CopyDesignStyleEnt(DesignStyleDBEnt* src, DesignStyleDBEnt* dst);

// 1 when the short descriptions and the long descriptions of the two
// machines are equal, each pair compared trimmed of surrounding white space
// and without regard to letter case; else 0. The machine id takes no part.
ZURAV_API int DB_CompareMachineEnt(MachineDBEnt* first, MachineDBEnt* second);
