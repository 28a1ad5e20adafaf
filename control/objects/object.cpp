// The generic Invoke every class of the control is served by: the member is
// looked up in the class table by dispatch id, the fault plan is consulted,
// and the member's role decides what happens.
#include "objects/object.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "objects/call.h"
#include "testing/fault_plan.h"
#include "site/status.h"
#include "testing/testing.h"
#include "text/utf.h"

namespace zurav::control {
namespace {

std::atomic<long> g_live{0};

}  // namespace

// --- Objects --------------------------------------------------------------------

long live_count() { return g_live.load(std::memory_order_relaxed); }

Object* make_object(const ClassDef& def) {
  switch (def.outline().shape) {
    case Shape::Login: return new_login_object(def);
    case Shape::Connection: return new_connection_object(def);
    case Shape::Entity:
    case Shape::MainControl: break;
  }
  return new Object(def);
}

IDispatch* create_for_registry(const ClassDef& def) {
  if (faults::armed() && faults::creation_fails(def.clsid())) return nullptr;
  try {
    return make_object(def);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

Object::Object(const ClassDef& def) : def_(def), cells_(def.cell_count()) {
  g_live.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() {
  if (login_ != nullptr) login_->Release();
  if (connection_ != nullptr) connection_->Release();
  g_live.fetch_sub(1, std::memory_order_relaxed);
}

uint32_t Object::AddRef() { return ++refs_; }

uint32_t Object::Release() {
  const uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

void Object::reset_data() {
  rows_.clear();
  cursor_ = 0;
  result_open_ = false;
  current_ = static_cast<std::size_t>(-1);
  for (Cell& c : cells_) {
    c.number = 0;
    c.real = 0;
    c.text.clear();
    c.put = false;
    c.stamp = stamp_;
  }
  touched_ = stamp_;
  error_text_.clear();
  kept_.reset();
}

void Object::open_result(PackedRows rows) {
  rows_ = std::move(rows);
  cursor_ = 0;
  result_open_ = true;
  if (!rows_.empty()) load_row(0);
}

void Object::close_result() {
  // The cells keep the values of the row that was current.
  if (current_ != static_cast<std::size_t>(-1)) {
    for (std::size_t i = 0; i < cells_.size(); ++i) cell(static_cast<int>(i));
  }
  rows_.clear();
  cursor_ = 0;
  result_open_ = false;
  current_ = static_cast<std::size_t>(-1);
}

void Object::load_row(std::size_t row) {
  current_ = row;
  ++stamp_;  // every cell is stale: the next use decodes the new row's value
  rows_.locate(row, &at_);
}

void Object::refresh(int index) {
  Cell& c = cells_[static_cast<std::size_t>(index)];
  c.stamp = stamp_;
  touched_ = stamp_;
  if (current_ == static_cast<std::size_t>(-1)) return;
  const int column = def_.column_of_cell(index);
  if (column < 0 || static_cast<std::size_t>(column) >= at_.size()) return;
  rows_.decode(at_[static_cast<std::size_t>(column)], &c);
}

bool Object::logged_in() const {
  if (login_ == nullptr) return false;
  const Object* login = dynamic_cast<const Object*>(login_);
  return login != nullptr && login->verified_login();
}

void Object::set_login(IDispatch* login) {
  if (login != nullptr) login->AddRef();
  if (login_ != nullptr) login_->Release();
  login_ = login;
}

void Object::set_connection(IDispatch* connection) {
  if (connection != nullptr) connection->AddRef();
  if (connection_ != nullptr) connection_->Release();
  connection_ = connection;
}

store::Connection& Object::store_connection() {
  if (connection_ != nullptr) {
    store::Connection* own = static_cast<Object*>(connection_)->own_store();
    if (own == nullptr) {
      throw SiteError(error_code::kFailure,
                      "the connection object put in Connection is not open; run its "
                      "OpenConnection first");
    }
    return *own;
  }
  if (login_ != nullptr) {
    if (Object* login = dynamic_cast<Object*>(login_)) {
      if (store::Connection* own = login->own_store()) return *own;
    }
  }
  return Site::instance().connection();
}

int16_t Object::fail(int16_t status, const std::string& text) {
  error_text_ = text;
  return status;
}

int16_t Object::store_failure(const store::StoreError& error, store::Connection* connection) {
  int32_t code = error_code::kFailure;
  int16_t answer = status::kStoreFailure;
  std::string text;
  switch (error.kind()) {
    case store::ErrorKind::Busy:
      code = error_code::kBusy;
      if (connection != nullptr && store::transaction_held_elsewhere(*connection)) {
        // Waiting cannot help: the lock is this program's own.
        text = std::string("the row was busy: this program holds a transaction on another "
                           "connection; commit or roll it back first (") +
               error.what() + ")";
      } else {
        text = std::string("the row was busy: another seat holds a lock on it; try again (") +
               error.what() + ")";
      }
      break;
    case store::ErrorKind::Timeout:
      code = error_code::kTimeout;
      text = std::string("the store did not answer in time; try again (") + error.what() + ")";
      break;
    case store::ErrorKind::ConnectionLost:
      code = error_code::kConnectionLost;
      text = std::string("the connection to the store was lost; reopen the connection (") +
             error.what() + ")";
      Site::instance().connection_lost(connection);
      break;
    case store::ErrorKind::Constraint:
      code = error_code::kConstraint;
      text = std::string("the store refused the change: ") + error.what();
      break;
    case store::ErrorKind::Io:
      code = error_code::kIo;
      text = std::string("the store could not read or write: ") + error.what();
      break;
    case store::ErrorKind::CannotOpen:
      code = error_code::kCannotOpen;
      text = std::string("the store cannot be opened: ") + error.what();
      break;
    case store::ErrorKind::NotADatabase:
    case store::ErrorKind::SchemaTooNew:
      code = error_code::kNotADatabase;
      text = std::string("the store cannot be used: ") + error.what();
      break;
    case store::ErrorKind::Misuse:
      answer = status::kFailure;
      text = std::string("internal error of the database control: ") + error.what();
      break;
  }
  Site::instance().set_error(code, text);
  return fail(answer, text);
}

int16_t Object::site_failure(int32_t code, const std::string& text) {
  Site::instance().set_error(code, text);
  return fail(status::kFailure, text);
}

int16_t Object::memory_failure() {
  return site_failure(error_code::kFailure, "not enough memory");
}

// --- Invoke ---------------------------------------------------------------------

HRESULT Object::Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result) {
  const Member* member = def_.find(id);
  if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none{nullptr, 0};
  if (params == nullptr) params = &none;
  if (params->cArgs > 0 && params->rgvarg == nullptr) return E_POINTER;
  Call call{flags, params, result, member};
  if (faults::armed()) {
    HRESULT hr = S_OK;
    if (planned_fault(call, &hr)) return hr;
  }
  const bool wants_put = (flags & DISPATCH_PROPERTYPUT) != 0;
  const bool wants_get = (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0;
  try {
    switch (member->kind) {
      case Kind::Property:
        if (wants_put) return put(call);
        if (wants_get) return get(call);
        break;
      case Kind::Get:
        if (wants_get && !wants_put) return get(call);
        break;
      case Kind::Put:
        if (wants_put) return put(call);
        break;
      case Kind::Method:
        if (wants_get && !wants_put) return method(call);
        break;
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return DISP_E_MEMBERNOTFOUND;
}

bool Object::planned_fault(Call& call, HRESULT* hr) {
  const Member& m = *call.member;
  if (faults::member_removed(def_.clsid(), m.id)) {
    *hr = DISP_E_MEMBERNOTFOUND;
    return true;
  }
  // Execute and Next have faults of their own (see method()); a planned
  // method result applies to the rest of the methods and gets with a result.
  if (m.role == Role::Data || m.kind == Kind::Put) return false;
  faults::Answer answer;
  if (!faults::method(def_.clsid(), m.id, &answer)) return false;
  zero_out_arguments(call);
  if (def_.outline().shape == Shape::MainControl) {
    int32_t code = error_code::kFailure;
    faults::forced_error_code(&code);
    Site::instance().set_error(code, answer.text);
  } else {
    error_text_ = answer.text;
  }
  switch (m.type) {
    case Type::I2: result_i2(call, static_cast<int16_t>(answer.value)); break;
    case Type::I4: result_i4(call, answer.value); break;
    case Type::Bool: {
      VARIANT v;
      VariantInit(&v);
      v.vt = VT_BOOL;
      v.boolVal = answer.value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      set_result(call, v);
      break;
    }
    case Type::Text: result_text(call, answer.text); break;
    case Type::Object: result_object(call, nullptr); break;
    case Type::Variant:
    case Type::R8:
    case Type::Date:
    case Type::None: break;
  }
  *hr = S_OK;
  return true;
}

HRESULT Object::put(Call& call) {
  const Member& m = *call.member;
  // An indexed put (ISearchCondition.Parameter) takes its index before the value.
  if (m.role == Role::Custom && m.max_args > 1) {
    if (call.count() < m.min_args || call.count() > m.max_args) return DISP_E_BADPARAMCOUNT;
    return m.handler(*this, call);
  }
  if (call.count() != 1) return DISP_E_BADPARAMCOUNT;
  switch (m.role) {
    case Role::Data: {
      Cell& target = cell(def_.cell_of(m));
      VARIANT v;
      HRESULT hr = S_OK;
      switch (m.type) {
        case Type::I2:
          hr = coerce(call.arg(0), VT_I2, &v);
          if (SUCCEEDED(hr)) target.number = v.iVal;
          break;
        case Type::I4:
          hr = coerce(call.arg(0), VT_I4, &v);
          if (SUCCEEDED(hr)) target.number = v.lVal;
          break;
        case Type::Bool:
          hr = coerce(call.arg(0), VT_BOOL, &v);
          if (SUCCEEDED(hr)) target.number = v.boolVal != 0 ? 1 : 0;
          break;
        case Type::R8:
          hr = coerce(call.arg(0), VT_R8, &v);
          if (SUCCEEDED(hr)) target.real = v.dblVal;
          break;
        case Type::Date:
          hr = coerce(call.arg(0), VT_DATE, &v);
          if (SUCCEEDED(hr)) target.real = v.date;
          break;
        case Type::Text:
          hr = arg_text(call, 0, &target.text);
          break;
        case Type::Variant:
        case Type::Object:
        case Type::None:
          hr = DISP_E_TYPEMISMATCH;
          break;
      }
      if (FAILED(hr)) return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
      target.put = true;
      return S_OK;
    }
    case Role::Login: {
      IDispatch* object = nullptr;
      const HRESULT hr = arg_object(call, 0, &object);
      if (FAILED(hr)) return hr;
      set_login(object);
      return S_OK;
    }
    case Role::Connection: {
      IDispatch* object = nullptr;
      const HRESULT hr = arg_object(call, 0, &object);
      if (FAILED(hr)) return hr;
      if (object != nullptr) {
        const Object* ours = dynamic_cast<const Object*>(object);
        if (ours == nullptr || ours->def().outline().shape != Shape::Connection) {
          return DISP_E_TYPEMISMATCH;
        }
      }
      set_connection(object);
      return S_OK;
    }
    case Role::Custom:
      return m.handler(*this, call);
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

HRESULT Object::get(Call& call) {
  const Member& m = *call.member;
  if (call.count() != 0) return DISP_E_BADPARAMCOUNT;
  if (m.role == Role::Custom) return m.handler(*this, call);
  if (m.role != Role::Data) return DISP_E_MEMBERNOTFOUND;
  const Cell& c = cell(def_.cell_of(m));
  VARIANT v;
  VariantInit(&v);
  switch (m.type) {
    case Type::I2: v.vt = VT_I2; v.iVal = static_cast<int16_t>(c.number); break;
    case Type::I4: v.vt = VT_I4; v.lVal = static_cast<int32_t>(c.number); break;
    case Type::Bool: v.vt = VT_BOOL; v.boolVal = c.number ? VARIANT_TRUE : VARIANT_FALSE; break;
    case Type::R8: v.vt = VT_R8; v.dblVal = c.real; break;
    case Type::Date: v.vt = VT_DATE; v.date = c.real; break;
    case Type::Text:
      if (call.result == nullptr) return S_OK;
      v.vt = VT_BSTR;
      v.bstrVal = bstr_from_utf8(c.text);
      if (v.bstrVal == nullptr) return E_OUTOFMEMORY;
      break;
    case Type::Variant:
    case Type::Object:
    case Type::None:
      break;
  }
  set_result(call, v);
  return S_OK;
}

HRESULT Object::method(Call& call) {
  const Member& m = *call.member;
  switch (m.role) {
    case Role::Execute: {
      if (call.count() != 1) return DISP_E_BADPARAMCOUNT;
      int16_t action = 0;
      const HRESULT hr = arg_i2(call, 0, &action);
      if (FAILED(hr)) return hr;
      faults::Answer answer;
      if (faults::armed() && faults::execute(def_.clsid(), action, &answer)) {
        error_text_ = answer.text;
        result_i2(call, static_cast<int16_t>(answer.value));
        return S_OK;
      }
      result_i2(call, execute(action));
      return S_OK;
    }
    case Role::Next:
      if (call.count() != 0) return DISP_E_BADPARAMCOUNT;
      result_i2(call, planned_next());
      return S_OK;
    case Role::ReadRows:
      if (call.count() != 1) return DISP_E_BADPARAMCOUNT;
      return read_rows(call);
    case Role::Reset:
      if (call.count() != 0) return DISP_E_BADPARAMCOUNT;
      reset_data();
      result_i2(call, status::kOk);
      return S_OK;
    case Role::ErrorText:
      if (call.count() != 0) return DISP_E_BADPARAMCOUNT;
      result_text(call, error_text_);
      return S_OK;
    case Role::Custom:
      if (call.count() < m.min_args || call.count() > m.max_args) return DISP_E_BADPARAMCOUNT;
      return m.handler(*this, call);
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

int16_t Object::planned_next() {
  faults::Answer answer;
  if (faults::armed() && faults::next(def_.clsid(), &answer)) {
    error_text_ = answer.text;
    return static_cast<int16_t>(answer.value);
  }
  return next();
}

// --- ReadRows -------------------------------------------------------------------

namespace {

// Whether the member is plain data of the class: a value ReadRows can write.
const Member* plain_data(const ClassDef& def, DISPID id) {
  const Member* m = def.find(id);
  // A put-only property (XmlFilePath) is not read, by a get or here.
  if (m == nullptr || m->role != Role::Data || m->kind == Kind::Put) return nullptr;
  switch (m->type) {
    case Type::I2:
    case Type::I4:
    case Type::Bool:
    case Type::R8:
    case Type::Date:
    case Type::Text: return m;
    default: return nullptr;
  }
}

}  // namespace

const std::vector<Object::RowSlot>& Object::row_slots(const DISPID* ids, uint32_t count) {
  if (slot_ids_.size() == count && std::equal(slot_ids_.begin(), slot_ids_.end(), ids)) {
    return row_slots_;
  }
  slot_ids_.assign(ids, ids + count);
  row_slots_.clear();
  row_slots_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const Member* m = plain_data(def_, ids[i]);
    if (m == nullptr) {
      row_slots_.push_back(RowSlot{nullptr, -1, -1});
      continue;
    }
    const int cell = def_.cell_of(*m);
    row_slots_.push_back(RowSlot{m, cell, def_.column_of_cell(cell)});
  }
  slots_are_row_ = row_slots_.size() == def_.column_cells().size();
  for (std::size_t i = 0; slots_are_row_ && i < row_slots_.size(); ++i) {
    slots_are_row_ = row_slots_[i].column == static_cast<int>(i);
  }
  return row_slots_;
}

HRESULT Object::read_rows(Call& call) {
  namespace rows = contract::rows;
  const VARIANT& a = call.arg(0);
  if (a.vt != (VT_BYREF | VT_UI1) || a.pbVal == nullptr) return DISP_E_TYPEMISMATCH;
  rows::ReadRowsRequest request;
  std::memcpy(&request, a.pbVal, sizeof request);
  if ((request.id_count > 0 && request.ids == nullptr) || request.max_rows == 0 ||
      (request.capacity > 0 && request.buffer == nullptr)) {
    return E_INVALIDARG;
  }
  request.rows_written = 0;
  request.bytes_used = 0;
  request.bytes_needed = 0;
  const auto answer = [&](int16_t status) {
    std::memcpy(a.pbVal, &request, sizeof request);
    result_i2(call, status);
    return S_OK;
  };

  error_text_.clear();
  if (!logged_in()) return answer(fail(status::kFailure, "not logged in"));
  if (!result_open_) {
    return answer(fail(status::kFailure, "no list is open: run Execute(4) before ReadRows"));
  }
  const std::vector<RowSlot>& slots = row_slots(request.ids, request.id_count);
  while (true) {
    if (cursor_ >= rows_.size()) return answer(status::kEndOfList);
    // The current row's values: a cell decoded or put since the row became
    // current answers its own value, as a get would; the others are copied
    // from the packed row.
    // A row no cell has touched, asked for column by column, is its packed
    // bytes as they are.
    const bool whole_row = slots_are_row_ && touched_ != stamp_;
    uint32_t size = 0;
    if (whole_row) {
      size = rows_.row_end(current_) - rows_.row_begin(current_);
    } else {
      for (const RowSlot& slot : slots) {
        if (slot.member == nullptr) {
          size += 1;
          continue;
        }
        const Cell& c = cells_[static_cast<std::size_t>(slot.cell)];
        size += c.stamp == stamp_ || slot.column < 0
                    ? encoded_size(slot.member->type, c)
                    : rows_.value_size(at_[static_cast<std::size_t>(slot.column)]);
      }
    }
    if (size > request.capacity - request.bytes_used) {
      if (request.rows_written == 0) request.bytes_needed = size;
      return answer(status::kOk);
    }
    uint8_t* out = request.buffer + request.bytes_used;
    if (whole_row) {
      std::memcpy(out, rows_.value(rows_.row_begin(current_)), size);
    } else {
      for (const RowSlot& slot : slots) {
        if (slot.member == nullptr) {
          *out++ = rows::kAbsent;
          continue;
        }
        const Cell& c = cells_[static_cast<std::size_t>(slot.cell)];
        if (c.stamp == stamp_ || slot.column < 0) {
          encode(slot.member->type, c, out);
          out += encoded_size(slot.member->type, c);
        } else {
          const uint32_t at = at_[static_cast<std::size_t>(slot.column)];
          const uint32_t bytes = rows_.value_size(at);
          std::memcpy(out, rows_.value(at), bytes);
          out += bytes;
        }
      }
    }
    request.bytes_used += size;
    ++request.rows_written;
    if (request.advance == 0) return answer(status::kOk);
    const int16_t moved = planned_next();
    if (moved == status::kEndOfList || moved == status::kFailure) return answer(moved);
    if (request.rows_written == request.max_rows) return answer(status::kOk);
  }
}

}  // namespace zurav::control

namespace zurav::control::testing {

long live_objects() { return live_count(); }

}  // namespace zurav::control::testing
