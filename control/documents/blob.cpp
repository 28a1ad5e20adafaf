// IBlob: a stored block of data of a document, a row of zv_blob keyed by the
// document (DocName compared by its fold, ResourceID, Revision, DocType) and
// the blob's own BlobName, with its id from zv_blob_id.
// - Execute(1) inserts the blob; SaveDate is the time of the insert, as an
//   automation date. A blob of the same document and BlobName is status 5.
// - Execute(2) writes RehydratePending, BlobType and BlobName, those put
//   since Reset, to every blob of the document; a write of RehydratePending
//   also ends the blob's claim (below). 11 when the document has no blob.
// - Execute(3) deletes the blobs of the document (only the one of BlobName
//   when it is not empty); 11 when there is none.
// - Execute(4) with a key part put selects the blobs of the document (of
//   BlobName when it is not empty), in the order they were stored. Without
//   one, RehydratePending put to 1 walks the rehydration queue: the blobs
//   waiting to be rehydrated (of BlobType when it was put), in the order
//   they were stored. Otherwise every blob, in that order.
// The queue is safe against other seats walking it: a blob is claimed for
// this object in the store (claimed_by, claimed_at) before it is handed on,
// by an update that takes only a pending blob nobody holds, so no blob is
// handed to two walkers; one another walker took meanwhile is passed over.
// Count is the number of blobs the walk found waiting when it began, Number
// the blob's place in this walk (1 for the first blob handed on). The
// library's clearing update (RehydratePending = 0) ends the claim. A claim
// older than an hour (its walker went away between handing the blob on and
// clearing it) no longer holds the blob.
#include "contract/classes/blob.h"

#include <sodium.h>

#include <chrono>
#include <memory>

#include "objects/classes.h"
#include "objects/references.h"
#include "objects/rows.h"
#include "site/status.h"
#include "store/transaction_guard.h"

namespace zurav::control {
namespace {

namespace c = contract::blob;

// Days from the automation epoch (30 December 1899) to the Unix epoch.
constexpr double kUnixEpochDays = 25569.0;
// How long a claim holds a blob, in days.
constexpr double kClaimHolds = 1.0 / 24.0;

double automation_date_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochDays + std::chrono::duration<double>(since).count() / 86400.0;
}

// The walk of the rehydration queue an object holds until Reset.
struct QueueWalk {
  std::vector<int64_t> ids;  // of the rows of the open result
  std::string token;         // this walk's claim
  int32_t handed = 0;
};
using KeptWalk = std::shared_ptr<QueueWalk>;

QueueWalk* walk_of(Object& self) {
  KeptWalk* kept = std::any_cast<KeptWalk>(&self.kept());
  return kept != nullptr ? kept->get() : nullptr;
}

std::string new_token() {
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  char text[sizeof bytes * 2 + 1];
  sodium_bin2hex(text, sizeof text, bytes, sizeof bytes);
  return text;
}

const char* const kOwnColumns =
    "doc_name, resource_id, revision, doc_type, save_date, rehydrate_pending, blob_name, blob_type";

bool blob_name_given(Object& self) { return !self.cell_by_id(c::BlobName.id).text.empty(); }

std::string document_where(bool by_blob_name) {
  return std::string(" WHERE doc_name_folded = ? AND resource_id = ? AND revision = ? AND "
                     "doc_type = ?") +
         (by_blob_name ? " AND blob_name = ?" : "");
}

int bind_document(store::Statement& statement, Object& self, bool by_blob_name) {
  int next = bind_key(statement, 1, self);
  if (by_blob_name) statement.bind_text(next++, self.cell_by_id(c::BlobName.id).text);
  return next;
}

int16_t no_blob(Object& self) {
  self.close_result();
  return self.fail(status::kNoRow, "no blob of the document " + describe_key(self));
}

int16_t blob_taken(Object& self) {
  const std::string text = "a blob named \"" + self.cell_by_id(c::BlobName.id).text +
                           "\" of the document " + describe_key(self) + " already exists";
  Site::instance().set_error(error_code::kConstraint, text);
  return self.fail(status::kStoreFailure, text);
}

bool any_key_put(Object& self) {
  for (int k : self.def().key_cells()) {
    if (self.cell(k).put) return true;
  }
  return false;
}

int16_t insert_blob(Object& self, store::Connection& connection) {
  if (int16_t s = check_key_texts(self, true)) return s;
  if (int16_t s = check_texts(self)) return s;
  self.close_result();
  store::StatementLease exists =
      connection.prepare("SELECT 1 FROM zv_blob" + document_where(true));
  bind_document(*exists, self, true);
  if (exists->step()) return blob_taken(self);
  self.cell_by_id(c::SaveDate.id).real = automation_date_now();
  try {
    store::StatementLease add = connection.prepare(insert_with_id_sql(self.def(), connection.dialect()));
    add->bind_int(1, connection.next_sequence_value("zv_blob_id"));
    bind_stored_columns(*add, 2, self);
    add->step();
  } catch (const store::StoreError& e) {
    if (e.kind() != store::ErrorKind::Constraint) throw;
    return blob_taken(self);
  }
  return status::kOk;
}

int16_t update_blob(Object& self, store::Connection& connection) {
  if (int16_t s = check_key_texts(self, true)) return s;
  int16_t s = status::kOk;
  try {
    store::atomically(connection, [&] {
      if ((s = update_put_columns(self, connection)) != status::kOk) return;
      if (!self.cell_by_id(c::RehydratePending.id).put) return;
      store::StatementLease release = connection.prepare(
          "UPDATE zv_blob SET claimed_by = '', claimed_at = NULL" + document_where(false));
      bind_document(*release, self, false);
      step_on(*release, "zv_blob");
    });
  } catch (const store::StoreError& e) {
    if (e.kind() != store::ErrorKind::Constraint) throw;
    return blob_taken(self);
  }
  return s;
}

int16_t delete_blob(Object& self, store::Connection& connection) {
  if (int16_t s = check_key_texts(self, true)) return s;
  self.close_result();
  const bool by_name = blob_name_given(self);
  store::StatementLease drop = connection.prepare("DELETE FROM zv_blob" + document_where(by_name));
  bind_document(*drop, self, by_name);
  drop->step();
  return drop->rows_changed() == 0 ? no_blob(self) : status::kOk;
}

int16_t select_document(Object& self, store::Connection& connection) {
  if (int16_t s = check_key_texts(self, false)) return s;
  const bool by_name = blob_name_given(self);
  PackedRows rows;
  store::StatementLease read = connection.prepare(std::string("SELECT ") + kOwnColumns +
                                                  " FROM zv_blob" + document_where(by_name) +
                                                  " ORDER BY id");
  bind_document(*read, self, by_name);
  while (read->step()) rows.append(*read, self.def());
  return open_counted(self, std::move(rows), c::Count.id,
                      "no blob of the document " + describe_key(self));
}

int16_t select_all(Object& self, store::Connection& connection) {
  PackedRows rows;
  store::StatementLease read =
      connection.prepare(std::string("SELECT ") + kOwnColumns + " FROM zv_blob ORDER BY id");
  while (read->step()) rows.append(*read, self.def());
  return open_counted(self, std::move(rows), c::Count.id, "no blob is stored");
}

// Claims the first row from `from` on that is still waiting and held by
// nobody, and makes it current: 0, or 12 when every one was taken.
int16_t claim_from(Object& self, store::Connection& connection, QueueWalk& walk, std::size_t from) {
  for (std::size_t row = from; row < walk.ids.size(); ++row) {
    // A claim that fails is undone: the blob is not held by a walk that was
    // not handed it.
    bool claimed = false;
    store::atomically(connection, [&] {
      const double now = automation_date_now();
      store::StatementLease claim = connection.prepare(
          "UPDATE zv_blob SET claimed_by = ?, claimed_at = ? WHERE id = ? AND "
          "rehydrate_pending = 1 AND (claimed_by = '' OR claimed_at < ?)");
      claim->bind_text(1, walk.token);
      claim->bind_double(2, now);
      claim->bind_int(3, walk.ids[row]);
      claim->bind_double(4, now - kClaimHolds);
      step_on(*claim, "zv_blob");
      claimed = claim->rows_changed() != 0;
    });
    if (!claimed) continue;
    self.move_to(row);
    self.cell_by_id(c::Number.id).number = ++walk.handed;
    return status::kOk;
  }
  self.move_to(walk.ids.size());
  return status::kEndOfList;
}

int16_t walk_queue(Object& self, store::Connection& connection) {
  const Cell& type = self.cell_by_id(c::BlobType.id);
  const std::string sql = std::string("SELECT ") + kOwnColumns +
                          ", id FROM zv_blob WHERE rehydrate_pending = 1 AND (claimed_by = '' OR "
                          "claimed_at < ?)" +
                          (type.put ? " AND blob_type = ?" : "") + " ORDER BY id";
  auto walk = std::make_shared<QueueWalk>();
  walk->token = new_token();
  PackedRows rows;
  {
    store::StatementLease read = connection.prepare(sql);
    read->bind_double(1, automation_date_now() - kClaimHolds);
    if (type.put) read->bind_int(2, type.number);
    const int id_column = static_cast<int>(self.def().column_cells().size());
    while (read->step()) {
      rows.append(*read, self.def());
      walk->ids.push_back(read->column_int(id_column));
    }
  }
  if (int16_t s = open_counted(self, std::move(rows), c::Count.id,
                               "no blob is waiting to be rehydrated")) {
    return s;
  }
  self.kept() = walk;
  if (claim_from(self, connection, *walk, 0) == status::kOk) return status::kOk;
  self.close_result();
  return self.fail(status::kNoRow, "every blob waiting to be rehydrated is taken by another walk");
}

int16_t select_blobs(Object& self, store::Connection& connection) {
  self.kept().reset();
  if (any_key_put(self)) return select_document(self, connection);
  const Cell& pending = self.cell_by_id(c::RehydratePending.id);
  if (pending.put && pending.number == 1) return walk_queue(self, connection);
  return select_all(self, connection);
}

int16_t blob_actions(Object& self, store::Connection& connection, int16_t action) {
  switch (action) {
    case 1: return insert_blob(self, connection);
    case 2: return update_blob(self, connection);
    case 3: return delete_blob(self, connection);
    case 4: return select_blobs(self, connection);
    default: return -1;
  }
}

// Next of the queue's walk: claims the next blob it hands on. Any other
// result moves on as every class's does.
int16_t blob_next(Object& self, store::Connection& connection) {
  QueueWalk* walk = walk_of(self);
  if (walk == nullptr) return -1;
  return claim_from(self, connection, *walk, self.position() + 1);
}

}  // namespace

const ClassDef& blob_class() {
  static const ClassOutline outline{&c::kClass, "blob",        Shape::Entity,
                                    "zv_blob",  "zv_blob_id", &blob_actions,
                                    &blob_next};
  // Stored columns in dispatch-id order: the order of kOwnColumns.
  static const ClassDef def(outline, {
                                         caseless(c::DocName, Key::GivenCaseless),
                                         key(c::ResourceId, Key::Given),
                                         key(c::Revision, Key::Given),
                                         key(c::DocType, Key::Given),
                                         kept(c::Number),
                                         kept(c::Count),
                                     });
  return def;
}

}  // namespace zurav::control
