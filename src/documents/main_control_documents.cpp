// The main control's document exports: highest revisions, the entity data of
// layouts and of designs placed in layouts, deletions, the thumbnail save
// and autonumber files. Each calls members of the one main control and
// answers an int status; none throws.
#include <cstdint>
#include <cstring>

#include "contract/classes.h"
#include "documents/document_calls.h"
#include "frame/operation.h"
#include "text/text.h"
#include "zurav/document_lists.h"
#include "zurav/documents.h"
#include "zurav/frame.h"

namespace mc = zurav::contract::main_control;
using zurav::contract::MemberDesc;
using zurav::frame::MethodArgs;
using zurav::frame::CODE_BAD_ARGUMENT;
using zurav::frame::CVorbinCADdb;
using zurav::frame::STATUS_FAILED;
using zurav::frame::STATUS_NO_CONTROL;
using zurav::frame::STATUS_NO_ROW;
namespace doc = zurav::frame::documents;

namespace {

// The highest revision the reader `member` delivers for the name: the
// resource id prefilled with the caller's, the revision with -1 at each
// call. The reader's other outputs (`outputs` of them) are not used and are
// passed as omitted, so the control neither reads nor converts them; one
// argument array serves every row.
int highest_revision(const MemberDesc& member, int outputs, const char* name, int32_t resourceId,
                     int32_t* highest) {
  if (highest == nullptr) return CODE_BAD_ARGUMENT;
  *highest = 0;
  return doc::with_control([&](CVorbinCADdb& control) {
    doc::Query query(control, name);
    if (query.status() != 0) return query.status();
    int32_t resource = resourceId;
    int32_t revision = -1;
    MethodArgs args(member);
    query.add_key(args);
    args.out_i4(&resource).out_i4(&revision);
    for (int k = 0; k < outputs; ++k) args.omitted();
    const int status = doc::read_rows([&] {
      resource = resourceId;
      revision = -1;
      const int s = query.call(args);
      if (doc::delivered(s) && revision > *highest) *highest = revision;
      return s;
    });
    return doc::reader_result(status);
  });
}

// The outputs of a revision reader after the key and its two values.
constexpr int kDesignRevisionOutputs = mc::GetDesignRevision.max_args - 3;
constexpr int kLayoutRevisionOutputs = mc::GetLayoutRevision.max_args - 3;

// A delete of one revision, or of every revision (-1).
int delete_document(CVorbinCADdb& control, const MemberDesc& member,
                    const char* name, int32_t resourceId, unsigned char all, int32_t revision) {
  MethodArgs args(member);
  args.text(name).i4(resourceId).i4(all ? -1 : revision);
  return control.call(args);
}

int set_layout_parties(CVorbinCADdb& control, const LayoutDBEnt& l) {
  MethodArgs args(mc::SetLayoutParties);
  doc::layout_key(args, l.name, l.resourceId, l.revNum);
  args.i4(l.ownerPubId).i4(l.ownerId).i4(l.customerPubId).i4(l.customerId);
  args.i4(l.designerPubId).i4(l.designerId).i4(l.salespersonPubId).i4(l.salespersonId);
  args.i4(l.printPressId).i4(l.dieCutterId).i4(l.stepRepeatId);
  return control.call(args);
}

int set_layout_info(CVorbinCADdb& control, const MemberDesc& member, const LayoutDBEnt& l) {
  MethodArgs args(member);
  doc::layout_key(args, l.name, l.resourceId, l.revNum);
  args.r8(l.sheetWidth).r8(l.sheetLength).i2(static_cast<int16_t>(l.grainDir)).i4(l.runLength);
  args.text(l.revDate).text(l.saveDate).text(l.description).text(l.author).text(l.revDescription);
  return control.call(args);
}

// True when every text field the control is given is terminated inside its
// field (else the export answers 204).
template <std::size_t... N>
bool terminated(const char (&... fields)[N]) {
  return ((std::memchr(fields, '\0', N) != nullptr) && ...);
}

bool layout_texts_terminated(const LayoutDBEnt& l) {
  return terminated(l.name, l.revDate, l.saveDate, l.description, l.author,
                      l.revDescription);
}

bool design_texts_terminated(const DesignDBEnt& d) {
  return terminated(d.name, d.path, d.revDate, d.saveDate, d.description, d.author,
                    d.shortDesc1, d.shortDesc2, d.shortDesc3, d.revDescription);
}

}  // namespace

int DB_GetHighestDesignRev(const char* name, int32_t resourceId, int32_t* highestRev) {
  return highest_revision(mc::GetDesignRevision, kDesignRevisionOutputs, name, resourceId, highestRev);
}

int DB_GetHighestLayoutRev(const char* name, int32_t resourceId, int32_t* highestRev) {
  return highest_revision(mc::GetLayoutRevision, kLayoutRevisionOutputs, name, resourceId, highestRev);
}

int DB_SetLayoutEntity(unsigned char metric, unsigned char order, LayoutDBEnt* layout) {
  if (layout == nullptr || !layout_texts_terminated(*layout)) return CODE_BAD_ARGUMENT;
  return doc::with_control([&](CVorbinCADdb& control) {
    if (!metric) {
      // The caller's record itself is converted and stays so.
      layout->sheetWidth = doc::to_millimetres(layout->sheetWidth);
      layout->sheetLength = doc::to_millimetres(layout->sheetLength);
    }
    if (order) {
      const int status = set_layout_parties(control, *layout);
      return status != 0 ? status : set_layout_info(control, mc::SetLayoutInfo1, *layout);
    }
    const int status = set_layout_info(control, mc::SetLayoutInfo2, *layout);
    return status != 0 ? status : set_layout_parties(control, *layout);
  });
}

int DB_DeleteLayout(const char* name, int32_t resourceId, unsigned char allRevisions,
                    int32_t revision) {
  return doc::with_control([&](CVorbinCADdb& control) {
    return delete_document(control, mc::DeleteLayout, name, resourceId, allRevisions, revision);
  });
}

int DB_DeleteDesign(const char* name, int32_t resourceId, unsigned char allRevisions,
                    int32_t revision) {
  return doc::with_control([&](CVorbinCADdb& control) {
    unsigned char allowed = 0;
    const int status = DB_GetSWFeature(DBSW_DESIGN_DELETION, &allowed);
    if (status != 0) return status;
    if (!allowed) return static_cast<int>(STATUS_NO_ROW);
    return delete_document(control, mc::DeleteDesign, name, resourceId, allRevisions, revision);
  });
}

int DB_DeleteAllDBLayoutDesigns(const char* layoutName, int32_t resourceId, int32_t revision) {
  return doc::with_control([&](CVorbinCADdb& control) {
    MethodArgs args(mc::DeleteAllLayoutDesigns);
    doc::layout_key(args, layoutName, resourceId, revision);
    args.i4(0);
    return control.call(args) != 0 ? STATUS_FAILED : 0;
  });
}

int DB_GetEmbDesignEntity(const char* layoutName, int32_t layoutResourceId,
                          int32_t layoutRevision, int32_t includeNum, unsigned char metric,
                          DesignDBEnt* design, unsigned char* found) {
  if (found == nullptr) return CODE_BAD_ARGUMENT;
  *found = 0;
  if (design == nullptr) return CODE_BAD_ARGUMENT;
  return doc::with_control([&](CVorbinCADdb& control) {
    doc::Query query(control, layoutName);
    if (query.status() != 0) return query.status();
    // The three layout values, by reference, prefilled at each call.
    int32_t resource = 0, revision = 0, include = 0;
    auto layout_values = [&](MethodArgs& args) {
      resource = layoutResourceId;
      revision = layoutRevision;
      include = includeNum;
      args.out_i4(&resource).out_i4(&revision).out_i4(&include);
    };

    doc::OutText name, unused, path;
    int32_t designResource = 0, designRevision = 0, databaseId = 0;
    const int status = query.read(mc::GetEmbDesign, [&](MethodArgs& args) {
      layout_values(args);
      args.out_text(name.slot()).out_i4(&designResource).out_text(unused.slot());
      args.out_i4(&designRevision).out_i4(&databaseId).out_text(path.slot());
    });
    if (status == doc::kNoRow) return 0;
    if (!doc::delivered(status)) return status;
    if (status == doc::kRow) query.end();

    // Sizes and header: their statuses are not used.
    double sizes[7] = {};  // length, width, depth, blank length, blank height, area, caliper
    int16_t grain = 0;
    double ruleLength = 0;
    zurav::automation::Value revDate, saveDate;
    query.read(mc::GetEmbDesignSizes, [&](MethodArgs& args) {
      layout_values(args);
      for (double& s : sizes) args.out_r8(&s);
      args.out_i2(&grain).out_r8(&ruleLength).out_variant(&revDate).out_variant(&saveDate);
    });
    doc::OutText description, author, short1, short2, short3, revDescription;
    int32_t parties[8] = {};  // pub id, id of owner, customer, designer, salesperson
    for (int i = 0; i < 8; i += 2) parties[i] = doc::null_preset();
    int32_t board = 0;
    query.read(mc::GetEmbDesignInfo, [&](MethodArgs& args) {
      layout_values(args);
      args.out_text(description.slot()).out_text(author.slot());
      for (int32_t& p : parties) args.out_i4(&p);
      args.out_i4(&board).out_text(short1.slot()).out_text(short2.slot()).out_text(short3.slot());
      args.out_text(revDescription.slot());
    });

    // Nothing of the caller's record changes before every call succeeded.
    DesignDBEnt d = *design;
    d.databaseId = databaseId;
    name.copy_to(d.name);
    path.copy_to(d.path);
    d.resourceId = designResource;
    d.revNum = designRevision;
    d.length = static_cast<float>(sizes[0]);
    d.width = static_cast<float>(sizes[1]);
    d.depth = static_cast<float>(sizes[2]);
    d.caliper = static_cast<float>(sizes[6]);
    d.grainDir = doc::grain_direction(grain);
    zurav::text::trimmed_copy(d.revDate, sizeof d.revDate, doc::date_text(revDate.get()));
    zurav::text::trimmed_copy(d.saveDate, sizeof d.saveDate, doc::date_text(saveDate.get()));
    description.copy_to(d.description);
    author.copy_to(d.author);
    d.ownerPubId = doc::stored_integer(parties[0]);
    d.ownerId = doc::stored_integer(parties[1]);
    d.customerPubId = doc::stored_integer(parties[2]);
    d.customerId = doc::stored_integer(parties[3]);
    d.designerPubId = doc::stored_integer(parties[4]);
    d.designerId = doc::stored_integer(parties[5]);
    d.salespersonPubId = doc::stored_integer(parties[6]);
    d.salespersonId = doc::stored_integer(parties[7]);
    d.boardId = doc::stored_integer(board);
    short1.copy_to(d.shortDesc1);
    short2.copy_to(d.shortDesc2);
    short3.copy_to(d.shortDesc3);
    revDescription.copy_to(d.revDescription);
    d.docKind = DOC_KIND_DESIGN;
    if (!metric) {
      d.length = doc::from_millimetres(sizes[0]);
      d.width = doc::from_millimetres(sizes[1]);
      d.depth = doc::from_millimetres(sizes[2]);
      d.caliper = doc::from_millimetres(sizes[6]);
    }
    *design = d;
    *found = 1;
    return 0;
  });
}

int DB_SetEmbDesignEntity(const char* layoutName, int32_t layoutResourceId,
                          int32_t layoutRevision, int32_t includeNum, unsigned char metric,
                          DesignDBEnt* design) {
  if (design == nullptr || !design_texts_terminated(*design)) return CODE_BAD_ARGUMENT;
  return doc::with_control([&](CVorbinCADdb& control) {
    DesignDBEnt& d = *design;
    if (!metric) {
      // The caller's record itself is converted and stays so.
      d.length = doc::to_millimetres(d.length);
      d.width = doc::to_millimetres(d.width);
      d.depth = doc::to_millimetres(d.depth);
      d.caliper = doc::to_millimetres(d.caliper);
    }
    int status = 0;
    {
      MethodArgs args(mc::SetEmbDesign);
      doc::placement_key(args, layoutName, layoutResourceId, layoutRevision, includeNum);
      args.text(d.name).i4(d.resourceId).i4(d.revNum).i4(d.databaseId).text(d.path);
      status = control.call(args);
    }
    if (status != 0) return status;
    {
      MethodArgs args(mc::SetEmbDesignInfo);
      doc::placement_key(args, layoutName, layoutResourceId, layoutRevision, includeNum);
      args.text(d.description).text(d.author);
      args.i4(d.ownerPubId).i4(d.ownerId).i4(d.customerPubId).i4(d.customerId);
      args.i4(d.designerPubId).i4(d.designerId).i4(d.salespersonPubId).i4(d.salespersonId);
      args.i4(d.boardId).text(d.shortDesc1).text(d.shortDesc2).text(d.shortDesc3);
      args.text(d.revDescription);
      status = control.call(args);
    }
    if (status != 0) return status;
    MethodArgs args(mc::SetEmbDesignSizes);
    doc::placement_key(args, layoutName, layoutResourceId, layoutRevision, includeNum);
    args.r8(d.length).r8(d.width).r8(d.depth).r8(d.blankLength).r8(d.blankHeight).r8(d.area);
    args.r8(d.caliper).i2(static_cast<int16_t>(d.grainDir)).r8(d.ruleLength);
    args.text(d.revDate).text(d.saveDate);
    return control.call(args);
  });
}

int DB_SaveEmbDesignThumbnail(const char* layoutName, int32_t layoutResourceId,
                              int32_t layoutRevision, int32_t includeNum, int16_t value,
                              int32_t byteCount, unsigned char* bytes) {
  if (byteCount < 0 || (byteCount > 0 && bytes == nullptr)) return CODE_BAD_ARGUMENT;
  return doc::with_control([&](CVorbinCADdb& control) {
    // An array descriptor over the caller's bytes, passed by reference so
    // that nothing copies or frees them.
    SAFEARRAY array;
    VARIANT picture =
        zurav::automation::borrowed_bytes(array, bytes, static_cast<uint32_t>(byteCount));
    MethodArgs args(mc::SaveEmbDesignThumbnail);
    doc::placement_key(args, layoutName, layoutResourceId, layoutRevision, includeNum);
    args.i4(-1).i2(value).bytes(&picture);
    return control.call(args);
  });
}

namespace {

// The second value of an autonumber file travels as an int16.
bool fits_int16(int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

}  // namespace

int DB_GetDBAutoNumFile(int32_t a, int32_t b, char* fileName) {
  if (fileName == nullptr || !fits_int16(b)) return CODE_BAD_ARGUMENT;
  return doc::with_control([&](CVorbinCADdb& control) {
    unsigned char on = 0;
    if (DB_GetSWFeature(DBSW_AUTONUMBER_FILES, &on) != 0 || !on) return static_cast<int>(STATUS_FAILED);
    doc::OutText file;
    MethodArgs args(mc::GetAutoNumFile);
    args.i4(a).i2(static_cast<int16_t>(b)).i2(0).out_text(file.slot());
    const int status = control.call(args);
    if (status == 0) {
      zurav::text::bounded_copy(fileName, DB_AUTONUM_FILE_CAPACITY, zurav::automation::from_bstr(file.get()));
    }
    return status;
  });
}

int DB_CheckAutoNumExistence(int32_t a, int32_t b) {
  if (!fits_int16(b)) return 0;
  return doc::guarded([&] {
    CVorbinCADdb* control = doc::control();
    if (control == nullptr) return 0;
    unsigned char on = 0;
    if (DB_GetSWFeature(DBSW_AUTONUMBER_FILES, &on) != 0 || !on) return 0;
    doc::OutText file;
    MethodArgs args(mc::GetAutoNumFile);
    args.i4(a).i2(static_cast<int16_t>(b)).i2(1).out_text(file.slot());
    return control->call(args) == 0 ? 1 : 0;
  }) == 1 ? 1 : 0;
}
