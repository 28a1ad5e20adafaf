// Blobs: save, read the first of a document, and the rehydration walk, whose
// cursor (an IBlob with the open select of waiting blobs) the caller holds
// between calls.
#include <string>

#include "contract/classes/blob.h"
#include "frame/entity.h"
#include "frame/arguments.h"
#include "zurav/designs.h"

namespace {

namespace frame = zurav::frame;
namespace automation = zurav::automation;
namespace bl = zurav::contract::blob;
using frame::FieldKind;

constexpr const char* kEntity = "Blob";
constexpr const char* kSelect = "blobDB->Execute(ACTION_SELECT)";

const frame::ClassInfo kBlobClass{bl::kClass, "dbBlob->CreateDispatch"};

// What a save puts, in order.
constexpr frame::FieldMap kPutSteps[] = {
    ZURAV_FIELD(BlobDBEnt, docName, bl::DocName, FieldKind::Text),
    ZURAV_FIELD(BlobDBEnt, resourceId, bl::ResourceId, FieldKind::Int32),
    ZURAV_FIELD(BlobDBEnt, revNum, bl::Revision, FieldKind::Int16),
    ZURAV_FIELD(BlobDBEnt, blobType, bl::BlobType, FieldKind::Short),
    ZURAV_FIELD(BlobDBEnt, rehydratePending, bl::RehydratePending, FieldKind::Short),
    ZURAV_FIELD(BlobDBEnt, blobName, bl::BlobName, FieldKind::Text),
    ZURAV_FIELD(BlobDBEnt, docType, bl::DocType, FieldKind::Short),
};
// A row read into a record (blobType is not read).
constexpr frame::FieldMap kRowSteps[] = {
    ZURAV_FIELD(BlobDBEnt, resourceId, bl::ResourceId, FieldKind::Int32),
    ZURAV_FIELD(BlobDBEnt, docName, bl::DocName, FieldKind::Text),
    ZURAV_FIELD(BlobDBEnt, revNum, bl::Revision, FieldKind::Int16),
    ZURAV_FIELD(BlobDBEnt, docType, bl::DocType, FieldKind::Short),
    ZURAV_FIELD(BlobDBEnt, saveDate, bl::SaveDate, FieldKind::Double),
    ZURAV_FIELD(BlobDBEnt, rehydratePending, bl::RehydratePending, FieldKind::Short),
    ZURAV_FIELD(BlobDBEnt, blobName, bl::BlobName, FieldKind::Text),
};
// The document of a blob whose mark is cleared.
constexpr frame::FieldMap kDocumentSteps[] = {
    ZURAV_FIELD(BlobDBEnt, docName, bl::DocName, FieldKind::Text),
    ZURAV_FIELD(BlobDBEnt, resourceId, bl::ResourceId, FieldKind::Int32),
    ZURAV_FIELD(BlobDBEnt, revNum, bl::Revision, FieldKind::Int16),
    ZURAV_FIELD(BlobDBEnt, docType, bl::DocType, FieldKind::Short),
};
constexpr frame::Sequence kPut = frame::sequence(kPutSteps);
constexpr frame::Sequence kRow = frame::sequence(kRowSteps);
constexpr frame::Sequence kDocument = frame::sequence(kDocumentSteps);

void require(const void* p, const char* function, const char* what) {
  frame::require(p, kEntity, function, what);
}

// The error text of an object (ErrorText served as a property or a method).
std::string error_text_of(automation::Driver& object) {
  automation::Args none;
  automation::Value result;
  object.invoke(bl::ErrorText.id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, none, &result);
  return automation::value_as_text(result.get(), bl::ErrorText.id);
}

// The current row of the cursor into `blob` (initialised first); answers the
// blob type flag of the row.
bool read_row(automation::Driver& cursor, BlobDBEnt* blob) {
  BlobDBEnt row;
  DB_InitBlobEnt(&row);
  frame::read_record(cursor, &row, kRow);
  const bool flag = cursor.get_i2(bl::BlobType.id) != 0;
  *blob = row;
  return flag;
}

// Clears the waiting mark of the blob just read, with an object of its own.
// A failure (4 or 5) throws ("Blob", status, context, that object's
// ErrorText); a blob that is no longer stored (11) is passed over.
void clear_mark(IDispatch* login, const BlobDBEnt& blob, const char* context) {
  frame::Operation op(kBlobClass, login);
  frame::begin(op);
  op.object().put_i2(bl::RehydratePending.id, 0);
  frame::write_record(op, &blob, kDocument);
  const int16_t status = op.execute(frame::ACTION_UPDATE);
  if (status == frame::STATUS_FAILED || status == frame::STATUS_STORE_FAILED) {
    op.fail(status, context);
  }
}

// The walk's cursor: an IBlob the caller is handed, released here unless it
// is handed out.
struct Cursor {
  automation::Ref object;
  automation::Driver driver;
  IDispatch* login;

  [[noreturn]] void fail(int32_t status, const char* context) {
    const std::string text = error_text_of(driver);
    object.reset();
    frame::throw_error(kEntity, status, context, text.c_str());
  }
};

}  // namespace

int32_t DB_SaveBlob(IDispatch* connection, IDispatch* login, BlobDBEnt* blob, int32_t action) {
  require(login, "DB_SaveBlob", "the login");
  require(blob, "DB_SaveBlob", "the blob record");
  frame::check_record_texts(kEntity, blob, kPut);
  frame::Operation op(kBlobClass, login);
  op.put_login();
  op.reset();
  if (connection != nullptr) op.object().put_object(bl::Connection.id, connection);
  frame::write_record(op, blob, kPut);
  int16_t status = frame::STATUS_OK;
  if (action == frame::ACTION_INSERT || action == frame::ACTION_UPDATE ||
      action == frame::ACTION_DELETE) {
    status = op.execute(static_cast<int16_t>(action));
    // The same context for the three actions, as the callers know it.
    if (status != frame::STATUS_OK) op.fail(status, "blobDB->Execute(ACTION_INSERT)");
  }
  return status;
}

int32_t DB_GetBlob(IDispatch* login, const char* name, int32_t resourceId, int32_t revision,
                   int16_t docType, BlobDBEnt* blob) {
  require(login, "DB_GetBlob", "the login");
  require(name, "DB_GetBlob", "the document name");
  require(blob, "DB_GetBlob", "the blob record");
  frame::Operation op(kBlobClass, login);
  frame::begin(op);
  op.object().put_text(bl::DocName.id, name);
  op.object().put_i4(bl::ResourceId.id, resourceId);
  op.object().put_i2(bl::Revision.id, static_cast<int16_t>(static_cast<uint16_t>(revision)));
  op.object().put_i2(bl::DocType.id, docType);
  op.object().put_text(bl::BlobName.id, nullptr);  // no blob name is given
  if (op.execute_checked(frame::ACTION_SELECT, kSelect) == frame::STATUS_NO_ROW) return 0;
  const int32_t count = op.object().get_i4(bl::Count.id);
  BlobDBEnt row = *blob;
  frame::read_record(op.object(), &row, kRow);
  *blob = row;
  return count;
}

int32_t DB_RehydrateFirstBlob(IDispatch* login, bool* blobTypeFlag, int32_t* number,
                              IDispatch** cursor, BlobDBEnt* blob) {
  require(login, "DB_RehydrateFirstBlob", "the login");
  require(blobTypeFlag, "DB_RehydrateFirstBlob", "the blob type flag");
  require(number, "DB_RehydrateFirstBlob", "number");
  require(cursor, "DB_RehydrateFirstBlob", "the cursor");
  require(blob, "DB_RehydrateFirstBlob", "the blob record");
  IDispatch* made = nullptr;
  if (FAILED(automation::create_object(kBlobClass.clsid(), &made)) || made == nullptr) {
    frame::throw_error(kEntity, frame::CODE_CREATE_FAILED, kBlobClass.create_context, "");
  }
  Cursor c{automation::Ref::adopt(made), automation::Driver(made, kBlobClass.clsid()), login};
  automation::Args none;
  c.driver.call(bl::Reset.id, none);
  c.driver.put_object(bl::Login.id, login);
  c.driver.put_i2(bl::RehydratePending.id, 1);
  c.driver.put_i2(bl::BlobType.id, *blobTypeFlag ? 1 : 0);
  automation::Args select;
  select.i2(frame::ACTION_SELECT);
  const int16_t status = c.driver.call_i2(bl::Execute.id, select);
  if (status == frame::STATUS_FAILED || status == frame::STATUS_STORE_FAILED) {
    c.fail(status, kSelect);
  }
  int32_t result = 0;
  if (status == frame::STATUS_NO_ROW) {
    *blobTypeFlag = false;
  } else {
    result = c.driver.get_i4(bl::Count.id);
    const int32_t row_number = c.driver.get_i4(bl::Number.id);
    BlobDBEnt row;
    const bool flag = read_row(c.driver, &row);
    clear_mark(login, row, "blobDB->Get()");
    *number = row_number;
    *blob = row;
    *blobTypeFlag = flag;
  }
  *cursor = c.object.detach();
  return result;
}

int32_t DB_RehydrateCurrentBlob(IDispatch* login, bool* blobTypeFlag, int32_t unused,
                                IDispatch** cursor, BlobDBEnt* blob) {
  (void)unused;
  require(login, "DB_RehydrateCurrentBlob", "the login");
  require(blobTypeFlag, "DB_RehydrateCurrentBlob", "the blob type flag");
  require(cursor, "DB_RehydrateCurrentBlob", "the cursor");
  require(*cursor, "DB_RehydrateCurrentBlob", "the cursor object");
  require(blob, "DB_RehydrateCurrentBlob", "the blob record");
  *blobTypeFlag = false;
  // The cursor stays the caller's on every path, also when this throws.
  automation::Driver c(*cursor, kBlobClass.clsid());
  const int16_t status = c.call_i2(bl::Next.id);
  if (status == frame::STATUS_FAILED || status == frame::STATUS_STORE_FAILED) {
    const std::string text = error_text_of(c);
    frame::throw_error(kEntity, status, "blobDB->Next()", text.c_str());
  }
  // The end of the rows: 11 as the blob class defines it, or 12 as every list ends.
  if (status == frame::STATUS_NO_ROW || status == frame::STATUS_END_OF_LIST) return 0;
  const int32_t result = c.get_i4(bl::Number.id);
  BlobDBEnt row;
  const bool flag = read_row(c, &row);
  clear_mark(login, row, "blobDB->Next()");
  *blob = row;
  *blobTypeFlag = flag;
  return result;
}
