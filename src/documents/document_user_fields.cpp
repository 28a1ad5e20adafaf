// User-field values of designs, layouts and placed designs, read and written
// through the main control, with the unit conversion of numeric values by
// their definitions.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "contract/classes.h"
#include "documents/document_calls.h"
#include "frame/operation.h"
#include "text/text.h"
#include "zurav/config.h"
#include "zurav/document_lists.h"

namespace mc = zurav::contract::main_control;
using zurav::contract::MemberDesc;
using zurav::frame::MethodArgs;
using zurav::frame::CODE_BAD_ARGUMENT;
using zurav::frame::CVorbinCADdb;
using zurav::frame::STATUS_NO_CONTROL;
namespace doc = zurav::frame::documents;

namespace {

// User-field kinds: placed designs use the designs' definitions.
constexpr int32_t kDesignFields = USER_FIELD_DESIGN;
constexpr int32_t kLayoutFields = USER_FIELD_LAYOUT;

// The definitions of one kind: the caller's list, else the site's, read once
// (a failing read leaves every field to the single lookup). A field not in
// the list is looked up alone, once; a failing lookup leaves it without a
// definition.
class Definitions {
 public:
  Definitions(int32_t kind, UserFieldDBEnt* given) : kind_(kind), list_(given) {
    if (list_ == nullptr) {
      try {
        DB_GetAllUserFields(nullptr, kind, &owned_);
      } catch (const CDBCException&) {
        DB_FreeUserFieldEntList(owned_);
        owned_ = nullptr;
      }
      list_ = owned_;
    }
  }
  Definitions(const Definitions&) = delete;
  Definitions& operator=(const Definitions&) = delete;
  ~Definitions() { DB_FreeUserFieldEntList(owned_); }

  const UserFieldDBEnt* find(int32_t id) {
    UserFieldDBEnt* found = nullptr;
    if (list_ != nullptr && DB_FindUserField(list_, id, &found) && found != nullptr) return found;
    for (const Single& s : singles_) {
      if (s.id == id) return s.found ? &s.field : nullptr;
    }
    singles_.emplace_back();
    Single& s = singles_.back();
    s.id = id;
    DB_InitUserFieldEnt(&s.field);
    try {
      unsigned char exists = 0;
      DB_GetUserField(nullptr, kind_, id, &s.field, &exists);
      s.found = exists != 0;
    } catch (const CDBCException&) {
      s.found = false;
    }
    s.field.next = nullptr;
    return s.found ? &s.field : nullptr;
  }

 private:
  struct Single {
    int32_t id = 0;
    bool found = false;
    UserFieldDBEnt field;
  };
  int32_t kind_;
  UserFieldDBEnt* list_;
  UserFieldDBEnt* owned_ = nullptr;
  std::deque<Single> singles_;
};

// The factor a value is converted by, or 0 when it is not converted: the
// definition must have a unit type and a nonzero factor; metric callers see
// the stored value (factor 1).
double factor_of(const UserFieldDBEnt* definition, unsigned char metric) {
  if (definition == nullptr || definition->unitTypeId == 0 || definition->factor == 0.0f) return 0;
  return metric ? 1.0 : static_cast<double>(definition->factor);
}

void write_number(char (&text)[256], double value) {
  std::snprintf(text, sizeof text, "%lf", value);
}

// Stored value -> the value the caller sees.
void convert_read(UserFieldDataDBEnt* values, Definitions& definitions, unsigned char metric) {
  for (UserFieldDataDBEnt* v = values; v != nullptr; v = v->next) {
    if (v->value[0] == '\0') continue;
    const double factor = factor_of(definitions.find(v->userFieldId), metric);
    if (factor == 0) continue;
    write_number(v->value, std::strtod(v->value, nullptr) / factor);
  }
}

// The caller's value -> the text stored.
void convert_write(UserFieldDataDBEnt* v, Definitions& definitions, unsigned char metric) {
  if (v->value[0] == '\0') return;
  const double factor = factor_of(definitions.find(v->userFieldId), metric);
  if (factor == 0) return;
  // The product of the record's single-precision value and factor.
  const float stored = v->numericValue * static_cast<float>(factor);
  write_number(v->value, static_cast<double>(stored));
}

// One row of a document's user-field values: field id, value.
struct ValueRow {
  int32_t id = 0;
  doc::OutText value;
  void add(MethodArgs& args) { args.out_i4(&id).out_text(value.slot()); }
  void store(UserFieldDataDBEnt& rec) const {
    rec.userFieldId = id;
    value.copy_to(rec.value);
  }
};

// Reads the values of one document: the reader `member` with the key of
// OpenQuery(name) and the key values `keys` by reference.
int read_values(CVorbinCADdb& control, const MemberDesc& member, const char* name,
                const std::vector<int32_t>& keys, UserFieldDataDBEnt** values) {
  return doc::read_document_list<ValueRow>(control, name, keys, member, &DB_NewUserFieldDataEnt,
                                           values);
}

int get_values(const MemberDesc& member, int32_t kind, const char* name, const std::vector<int32_t>& keys,
               unsigned char metric, UserFieldDBEnt* definitions, UserFieldDataDBEnt** values) {
  return doc::list_export(values, [&](CVorbinCADdb& control) {
    const int status = read_values(control, member, name, keys, values);
    if (*values != nullptr) {
      Definitions known(kind, definitions);
      convert_read(*values, known, metric);
    }
    return status;
  });
}

// A stored value's write: name, resource id, revision, field id, text.
void write_layout_value(CVorbinCADdb& control, const MemberDesc& member, const char* name,
                        int32_t resourceId, int32_t revision, int32_t id, const char* value) {
  doc::ignoring_failure([&] {
    MethodArgs args(member);
    doc::layout_key(args, name, resourceId, revision).i4(id).text(value);
    control.call(args);
  });
}

}  // namespace

int DB_GetDesignUserFields(const char* name, int32_t resourceId, int32_t revision,
                           unsigned char metric, UserFieldDBEnt* definitions,
                           UserFieldDataDBEnt** values) {
  return get_values(mc::GetDesignUserField, kDesignFields, name, {resourceId, revision}, metric,
                    definitions, values);
}

int DB_GetLayoutUserFields(const char* name, int32_t resourceId, int32_t revision,
                           unsigned char metric, UserFieldDBEnt* definitions,
                           UserFieldDataDBEnt** values) {
  return get_values(mc::GetLayoutUserField, kLayoutFields, name, {resourceId, revision}, metric,
                    definitions, values);
}

int DB_GetEmbDesignUserFields(const char* layoutName, int32_t layoutResourceId,
                              int32_t layoutRevision, int32_t includeNum, unsigned char metric,
                              UserFieldDBEnt* definitions, UserFieldDataDBEnt** values) {
  return get_values(mc::GetEmbDesignUserField, kDesignFields, layoutName,
                    {layoutResourceId, layoutRevision, includeNum}, metric, definitions, values);
}

int DB_SetLayoutUserFields(const char* name, int32_t resourceId, int32_t revision,
                           unsigned char metric, unsigned char merge,
                           UserFieldDataDBEnt* values) {
  return doc::with_control([&](CVorbinCADdb& control) {
    // The new values, converted, in a copy: the caller's list stays as it is.
    std::vector<std::pair<int32_t, std::string>> fresh;
    {
      Definitions known(kLayoutFields, nullptr);
      for (const UserFieldDataDBEnt* v = values; v != nullptr; v = v->next) {
        UserFieldDataDBEnt copy = *v;
        copy.value[sizeof copy.value - 1] = '\0';
        convert_write(&copy, known, metric);
        fresh.emplace_back(copy.userFieldId, copy.value);
      }
    }
    // The stored values (their texts are not used, so they are not converted).
    UserFieldDataDBEnt* stored = nullptr;
    doc::ignoring_failure([&] {
      read_values(control, mc::GetLayoutUserField, name, {resourceId, revision}, &stored);
    });
    std::vector<int32_t> stored_ids;
    for (const UserFieldDataDBEnt* s = stored; s != nullptr; s = s->next) {
      stored_ids.push_back(s->userFieldId);
    }
    DB_FreeUserFieldDataEntList(stored);

    auto fresh_of = [&](int32_t id) -> const std::string* {
      for (const auto& f : fresh) {
        if (f.first == id) return &f.second;
      }
      return nullptr;
    };
    auto is_stored = [&](int32_t id) {
      for (int32_t s : stored_ids) {
        if (s == id) return true;
      }
      return false;
    };
    // All deletes, then all updates, then all adds.
    for (int32_t id : stored_ids) {
      if (!merge || fresh_of(id) == nullptr) {
        write_layout_value(control, mc::DeleteLayoutUserField, name, resourceId, revision, id, "");
      }
    }
    if (merge) {
      for (int32_t id : stored_ids) {
        if (const std::string* value = fresh_of(id)) {
          write_layout_value(control, mc::SetLayoutUserField, name, resourceId, revision, id,
                             value->c_str());
        }
      }
    }
    for (const auto& f : fresh) {
      if (merge && is_stored(f.first)) continue;
      write_layout_value(control, mc::AddLayoutUserField, name, resourceId, revision, f.first,
                         f.second.c_str());
    }
    return 0;
  });
}

int DB_SetEmbDesignUserFields(const char* layoutName, int32_t layoutResourceId,
                              int32_t layoutRevision, int32_t includeNum, unsigned char metric,
                              UserFieldDataDBEnt* values) {
  return doc::with_control([&](CVorbinCADdb& control) {
    Definitions known(kDesignFields, nullptr);
    for (UserFieldDataDBEnt* v = values; v != nullptr; v = v->next) {
      // The caller's own text is converted.
      v->value[sizeof v->value - 1] = '\0';
      convert_write(v, known, metric);
      doc::ignoring_failure([&] {
        MethodArgs args(mc::SetEmbDesignUserField);
        doc::placement_key(args, layoutName, layoutResourceId, layoutRevision, includeNum);
        args.i4(v->userFieldId).text(v->value);
        control.call(args);
      });
    }
    return 0;
  });
}

int DB_ConvertUserFields(UserFieldDataDBEnt* values, int32_t kind, int32_t direction) {
  UserFieldDBEnt* definitions = nullptr;
  try {
    DB_GetAllUserFields(nullptr, kind, &definitions);
  } catch (...) {
    DB_FreeUserFieldEntList(definitions);
    return 0;
  }
  for (UserFieldDataDBEnt* v = values; v != nullptr; v = v->next) {
    UserFieldDBEnt* definition = nullptr;
    if (!DB_FindUserField(definitions, v->userFieldId, &definition) || definition == nullptr) continue;
    // A factor of 0 would make the value infinite: such a value stays as it is.
    if (definition->unitTypeId == 0 || definition->factor == 0.0f) continue;
    v->value[sizeof v->value - 1] = '\0';
    const double x = std::strtod(v->value, nullptr);
    const double factor = definition->factor;
    v->numericValue = static_cast<float>(direction == 0 ? x * factor : x / factor);
    std::snprintf(v->value, sizeof v->value, "%f", static_cast<double>(v->numericValue));
  }
  DB_FreeUserFieldEntList(definitions);
  return 1;
}
