// The design header operations: read one, write one, list with a filter,
// the latest revision, and copy-or-move.
#include <cstring>
#include <string>
#include <vector>

#include "contract/classes/design.h"
#include "util/automation_date.h"
#include "documents/fields.h"
#include "documents/design_object.h"
#include "documents/list_support.h"
#include "frame/entity.h"
#include "zurav/designs.h"
#include "zurav/frame.h"

namespace {

namespace frame = zurav::frame;
namespace documents = zurav::documents;
namespace ds = zurav::contract::design;
using documents::kDesignClass;
using documents::kDesignExecute;

// A reference pair and the id that decides whether an insert writes it.
struct Reference {
  frame::Sequence steps;
  int32_t DesignDBEnt::*id;
};
constexpr Reference kReferences[] = {
    {documents::design_reference(0), &DesignDBEnt::ownerId},
    {documents::design_reference(1), &DesignDBEnt::customerId},
    {documents::design_reference(2), &DesignDBEnt::designerId},
    {documents::design_reference(3), &DesignDBEnt::salespersonId},
    {documents::design_reference(4), &DesignDBEnt::boardId},
};

// A date text of the record as an automation date; false for an empty text.
// A text that is not a year-month-day date is refused.
bool date_of(const char* text, const char* what, double* date) {
  if (text[0] == '\0') return false;
  if (!zurav::parse_date_text(text, *date)) {
    const std::string message =
        std::string("the ") + what + " \"" + text + "\" is not a year-month-day date";
    frame::throw_error(documents::kDesignEntity, frame::CODE_BAD_ARGUMENT, "DB_SetDesignEntity",
                       message.c_str());
  }
  return true;
}

void put_date(frame::Operation& op, DISPID id, double date) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DATE;
  v.date = date;
  op.object().put_value(id, v);
}

void new_design(DesignDBEnt*& slot) { DB_NewDesignEnt(&slot); }

// One record of the list being read (its `next` is still null).
void free_design(DesignDBEnt* design) { DB_FreeDesignEntList(design); }

}  // namespace

void DB_GetDesignEntity(IDispatch* login, unsigned char metric, DesignDBEnt* design,
                        unsigned char* found) {
  documents::require_design_arg(found, "DB_GetDesignEntity", "found");
  *found = 0;
  documents::require_design_arg(design, "DB_GetDesignEntity", "the design record");
  frame::check_record_texts(documents::kDesignEntity, design, documents::kDesignKey);
  frame::Operation op(kDesignClass, login);
  frame::begin(op);
  frame::write_record(op, design, documents::kDesignKey);
  if (op.execute_checked(frame::ACTION_SELECT, kDesignExecute) == frame::STATUS_NO_ROW) return;
  DesignDBEnt copy = *design;
  documents::fill_design(op.object(), &copy, metric != 0);
  int32_t database_id = 0;
  if (DB_GetDatabaseID(&database_id) == 0) copy.databaseId = database_id;
  op.reset();
  *design = copy;
  *found = 1;
}

void DB_SetDesignEntity(IDispatch* connection, unsigned char metric, unsigned char update,
                        DesignDBEnt* design) {
  documents::require_design_arg(design, "DB_SetDesignEntity", "the design record");
  // Everything the caller gave is checked before anything is made or changed.
  frame::check_record_texts(documents::kDesignEntity, design, documents::kDesignWrite);
  double revision_date = 0.0;
  double save_date = 0.0;
  const bool has_revision_date = date_of(design->revDate, "revision date", &revision_date);
  const bool has_save_date = date_of(design->saveDate, "save date", &save_date);

  frame::Operation op(kDesignClass);
  if (metric == 0) {
    // The caller's record holds millimetres from here on, as the stored design does.
    const float factor = static_cast<float>(frame::kInchToMm);
    design->length *= factor;
    design->width *= factor;
    design->depth *= factor;
    design->caliper *= factor;
  }
  documents::begin_design(op, connection);
  frame::write_record(op, design, documents::kDesignWriteHead);
  for (const Reference& r : kReferences) {
    if (update != 0 || design->*r.id != 0) frame::write_record(op, design, r.steps);
  }
  frame::write_record(op, design, documents::kDesignWriteTail);
  if (has_revision_date) put_date(op, ds::RevisionDate.id, revision_date);
  if (has_save_date) put_date(op, ds::SaveDate.id, save_date);
  documents::execute_write(op, update != 0 ? frame::ACTION_UPDATE : frame::ACTION_INSERT,
                           kDesignExecute);
  op.reset();
}

int32_t DB_GetAllDesigns(unsigned char metric, SAFEARRAY* filter, DesignDBEnt** head) {
  (void)metric;  // no dimension is read
  documents::require_design_arg(head, "DB_GetAllDesigns", "the list head");
  *head = nullptr;
  frame::Operation op(kDesignClass);
  frame::begin(op);
  if (filter != nullptr) documents::put_filter(op.object(), ds::Filter.id, filter);
  if (op.execute_checked(frame::ACTION_SELECT, kDesignExecute) == frame::STATUS_NO_ROW) return 0;
  const int32_t count = op.object().get_i4(ds::Count.id);
  std::vector<DesignDBEnt*> rows;
  {
    frame::ListGuard<DesignDBEnt> guard(rows, &free_design);
    frame::read_open_rows(op, documents::kDesignList, kDesignExecute, guard, new_design);
    op.release();
    guard.commit();
  }
  *head = documents::link(rows);
  return count;
}

void DB_GetLatestRev(int32_t* latestRev, const char* name, int32_t resourceId, bool* found) {
  documents::require_design_arg(found, "DB_GetLatestRev", "found");
  *found = false;
  documents::require_design_arg(latestRev, "DB_GetLatestRev", "latestRev");
  documents::require_design_name(name, "DB_GetLatestRev");
  frame::Operation op(kDesignClass);
  frame::begin(op);
  op.object().put_text(ds::Name.id, name);
  op.object().put_i4(ds::ResourceId.id, resourceId);
  if (op.execute_checked(frame::ACTION_SELECT, kDesignExecute) == frame::STATUS_NO_ROW) return;
  // Count is read while the select is open: Reset closes it.
  const int32_t count = op.object().get_i4(ds::Count.id);
  int32_t latest = 0;
  for (;;) {
    const int32_t revision = op.object().get_i2(ds::Revision.id);
    if (revision > latest) latest = revision;
    // The end of the list or a failure ends the walk without a throw; a
    // failure of the store ends it too, so that a Next that keeps failing
    // cannot hold the walk forever.
    const int16_t status = op.next();
    if (status == frame::STATUS_END_OF_LIST || status == frame::STATUS_FAILED ||
        status == frame::STATUS_STORE_FAILED) {
      break;
    }
  }
  op.reset();
  *latestRev = latest;
  *found = count > 0;
}

void DB_CopyMoveDesingProject(const char* name, int32_t resourceId, int32_t revision, int32_t arg1,
                              const char* text, int32_t arg2, int32_t arg3) {
  documents::require_design_name(name, "DB_CopyMoveDesingProject");
  frame::Operation op(kDesignClass);
  frame::begin(op);
  documents::put_design_key(op, name, resourceId, revision);
  zurav::automation::Args args;
  // A null text goes as the absent string.
  args.i4(arg1).text(text).i4(arg2).i2(static_cast<int16_t>(static_cast<uint16_t>(arg3)));
  const int16_t status = op.object().call_i2(ds::CopyMoveDesingProject.id, args);
  if (status != frame::STATUS_OK) op.fail(status, "designDB->CopyMoveDesingProject()");
  op.reset();
}
