// The main control's writers of layouts and of the designs placed in them.
//
// A layout revision is created by SetLayoutInfo2 (which changes the header
// of one that exists); SetLayoutInfo1 and SetLayoutParties change a stored
// layout only. So the library's write with the order flag set (parties,
// then Info1) changes a stored layout and is refused for a new one, and the
// one without it (Info2, then parties) creates or changes it. A placement is
// created or changed by SetEmbDesign; SetEmbDesignInfo, SetEmbDesignSizes
// and SaveEmbDesignThumbnail change a stored placement only. A write that
// names a layout or placement that is not stored is status 11.
//
// Every member runs on the main control's default connection (as
// GetSWFeature does): 0 success, 4 bad input, 5 store failure, 11 no such
// layout or placement; GetError says what failed.
#include <cstring>
#include <optional>

#include "objects/classes.h"
#include "contract/classes/design.h"
#include "contract/classes/layout.h"
#include "contract/classes/main_control.h"
#include "text/date_text.h"
#include "text/fold.h"
#include "contract/classes/design_elements.h"
#include "documents/attached_lists.h"
#include "documents/layout_rows.h"
#include "frame/main_control_support.h"
#include "objects/object.h"
#include "site/status.h"
#include "store/transaction_guard.h"

namespace zurav::control {
namespace {

namespace m = contract::main_control;
namespace ly = contract::layout;
namespace dz = contract::design;
using layouts::LayoutKey;
using layouts::PlacementKey;

// The arguments of one call, read by the method's description
// (MethodArgs), taken in order. A key that cannot name a stored row, or a
// value the member refuses, is noted as the call's problem (status 4) after
// the arguments' own.
class Args {
 public:
  Args(const Call& call, const MemberDesc& method) : method_(method), args_(call, method) {}

  const std::string& text() { return args_.text(at_++); }
  int32_t i4() { return args_.i4(at_++); }
  int16_t i2() { return args_.i2(at_++); }
  double r8() { return args_.r8(at_++); }
  double date() { return args_.date(at_++); }
  const uint8_t* bytes(std::size_t* size) { return args_.bytes(at_++, size); }
  LayoutKey layout_key() {
    LayoutKey key;
    key.name = text();
    key.resource_id = i4();
    key.revision = i4();
    return key;
  }
  PlacementKey placement_key() {
    PlacementKey key;
    key.layout = layout_key();
    key.include_num = i4();
    return key;
  }
  // Refuses the key (status 4) when it cannot name a stored row.
  template <class Key>
  void check(const Key& key) {
    note(layouts::key_problem(key));
  }
  void note(std::string problem) {
    if (!problem.empty()) args_.refuse(std::move(problem));
  }

  HRESULT hr() const { return args_.hr(); }
  const std::string& problem() const { return args_.problem(); }

  // Binds the arguments not taken yet, in order, to the statement's
  // parameters from 1, each as its description stores it (a NullableI4's
  // null value as NULL, a date as its automation date); answers the next
  // parameter.
  int bind_rest(store::Statement& s) const {
    int at = 1;
    for (uint32_t i = at_; i < method_.max_args; ++i) {
      switch (method_.args[i].type) {
        case contract::ArgType::I2:
        case contract::ArgType::I4: s.bind_int(at++, args_.i4(i)); break;
        case contract::ArgType::NullableI4: layouts::bind_nullable(s, at++, args_.i4(i)); break;
        case contract::ArgType::R8:
        case contract::ArgType::Date: s.bind_double(at++, args_.r8(i)); break;
        case contract::ArgType::Text: s.bind_text(at++, args_.text(i)); break;
        default: throw std::logic_error(std::string(method_.name) + " stores no such argument");
      }
    }
    return at;
  }

 private:
  const MemberDesc& method_;
  MethodArgs args_;
  uint32_t at_ = 0;
};

int16_t failed(int16_t status, const std::string& text) {
  Site::instance().set_error(error_code::kFailure, text);
  return status;
}

// Answers the call: an argument of the wrong kind fails the call, a value
// that cannot be stored is status 4, otherwise `work` runs on the default
// connection inside one store transaction and answers the status (store
// failures are status 5 and the last error).
template <class Work>
HRESULT run(Object& self, Call& call, const Args& args, Work&& work) {
  if (FAILED(args.hr())) return args.hr();
  if (!args.problem().empty()) {
    result_i2(call, failed(status::kFailure, args.problem()));
    return S_OK;
  }
  result_i2(call, self.answer([&](store::Connection*& used) -> int16_t {
    used = &Site::instance().connection();
    int16_t s = status::kOk;
    store::atomically(*used, [&] { s = work(*used); });
    return s;
  }));
  return S_OK;
}

int16_t no_layout(const LayoutKey& key) {
  return failed(status::kNoRow, "no " + layouts::describe(key) + " is stored");
}
int16_t no_placement(const PlacementKey& key) {
  return failed(status::kNoRow, "no " + layouts::describe(key) + " is stored");
}

// Runs `sql` with the values bound by `bind` from parameter 1 and the row
// id last.
template <class Bind>
void update_row(store::Connection& connection, const char* sql, int64_t id, Bind&& bind) {
  store::StatementLease update = connection.prepare(sql);
  const int next = bind(*update);
  update->bind_int(next, id);
  update->step();
}

// SetLayoutParties(name, resource id, revision, the eight party values,
// printing press id, die cutter id, step-and-repeat id).
HRESULT set_layout_parties(Object& self, Call& call) {
  Args args(call, m::SetLayoutParties);
  const LayoutKey key = args.layout_key();
  args.check(key);
  return run(self, call, args, [&](store::Connection& c) -> int16_t {
    const std::optional<int64_t> id = layouts::find_layout(c, key);
    if (!id) return no_layout(key);
    update_row(c,
               "UPDATE zv_layout SET owner_pub_id = ?, owner_id = ?, customer_pub_id = ?, "
               "customer_id = ?, designer_pub_id = ?, designer_id = ?, salesperson_pub_id = ?, "
               "salesperson_id = ?, print_press_id = ?, die_cutter_id = ?, step_repeat_id = ? "
               "WHERE id = ?",
               *id, [&](store::Statement& s) { return args.bind_rest(s); });
    return status::kOk;
  });
}

constexpr const char* kUpdateLayoutInfo =
    "UPDATE zv_layout SET sheet_width = ?, sheet_length = ?, grain_direction = ?, "
    "run_length = ?, revision_date = ?, save_date = ?, description = ?, author = ?, "
    "revision_description = ? WHERE id = ?";

// SetLayoutInfo1 (`create` false: the layout must be stored) and
// SetLayoutInfo2 (`create` true: a new layout revision is stored with the
// name as given).
HRESULT set_layout_info(Object& self, Call& call, bool create) {
  Args args(call, create ? m::SetLayoutInfo2 : m::SetLayoutInfo1);
  const LayoutKey key = args.layout_key();
  args.check(key);
  return run(self, call, args, [&](store::Connection& c) -> int16_t {
    std::optional<int64_t> id = layouts::find_layout(c, key);
    if (!id && !create) return no_layout(key);
    if (!id) {
      id = c.next_sequence_value("zv_layout_id");
      store::StatementLease add = c.prepare(
          "INSERT INTO zv_layout (id, name, name_folded, resource_id, revision) "
          "VALUES (?, ?, ?, ?, ?)");
      add->bind_int(1, *id);
      add->bind_text(2, key.name);
      add->bind_text(3, fold_case(key.name));
      add->bind_int(4, key.resource_id);
      add->bind_int(5, key.revision);
      add->step();
    }
    update_row(c, kUpdateLayoutInfo, *id, [&](store::Statement& s) { return args.bind_rest(s); });
    return status::kOk;
  });
}

HRESULT set_layout_info1(Object& self, Call& call) { return set_layout_info(self, call, false); }
HRESULT set_layout_info2(Object& self, Call& call) { return set_layout_info(self, call, true); }

// DeleteLayout(name, resource id, revision): one revision, or every
// revision of the name on the resource when the revision is -1; each with
// its user-field values and its placements with theirs, all in one
// transaction. 11 when nothing is stored under the key.
HRESULT delete_layout(Object& self, Call& call) {
  Args args(call, m::DeleteLayout);
  const LayoutKey key = args.layout_key();
  const bool every = key.revision == -1;
  args.check(every ? LayoutKey{key.name, key.resource_id, 0} : key);
  return run(self, call, args, [&](store::Connection& c) -> int16_t {
    std::vector<int64_t> ids;
    if (every) {
      ids = layouts::find_revisions(c, key.name, key.resource_id);
    } else if (const std::optional<int64_t> id = layouts::find_layout(c, key)) {
      ids.push_back(*id);
    }
    if (ids.empty()) {
      return every ? failed(status::kNoRow, "no revision of layout \"" + key.name +
                                                "\" (resource " +
                                                std::to_string(key.resource_id) + ") is stored")
                   : no_layout(key);
    }
    for (int64_t id : ids) layouts::delete_layout(c, id);
    return status::kOk;
  });
}

// DeleteAllLayoutDesigns(name, resource id, revision, int32): removes every
// design placed in the layout, with their attached rows. The fourth value
// is passed as 0 and not used.
HRESULT delete_all_layout_designs(Object& self, Call& call) {
  Args args(call, m::DeleteAllLayoutDesigns);
  const LayoutKey key = args.layout_key();
  args.i4();
  args.check(key);
  return run(self, call, args, [&](store::Connection& c) -> int16_t {
    const std::optional<int64_t> id = layouts::find_layout(c, key);
    if (!id) return no_layout(key);
    layouts::delete_placements(c, *id);
    return status::kOk;
  });
}

// SetEmbDesign(layout name, layout resource id, layout revision, include
// number, design name, design resource id, design revision, database id,
// path): places the design in the stored layout, or changes what the
// placement refers to.
HRESULT set_emb_design(Object& self, Call& call) {
  Args args(call, m::SetEmbDesign);
  const PlacementKey key = args.placement_key();
  const std::string design = args.text();
  const int32_t design_resource = args.i4();
  const int32_t design_revision = args.i4();
  const int32_t database_id = args.i4();
  const std::string path = args.text();
  args.check(key);
  args.note(layouts::design_key_problem(design, design_revision));
  return run(self, call, args, [&](store::Connection& c) -> int16_t {
    const std::optional<int64_t> layout = layouts::find_layout(c, key.layout);
    if (!layout) return no_layout(key.layout);
    std::optional<int64_t> id = layouts::find_placement(c, key);
    if (!id) {
      id = c.next_sequence_value("zv_layout_design_id");
      store::StatementLease add = c.prepare(
          "INSERT INTO zv_layout_design (id, layout_id, include_num) VALUES (?, ?, ?)");
      add->bind_int(1, *id);
      add->bind_int(2, *layout);
      add->bind_int(3, key.include_num);
      add->step();
    }
    update_row(c,
               "UPDATE zv_layout_design SET design_name = ?, design_name_folded = ?, "
               "design_resource_id = ?, design_revision = ?, database_id = ?, path = ? "
               "WHERE id = ?",
               *id, [&](store::Statement& s) {
                 s.bind_text(1, design);
                 s.bind_text(2, fold_case(design));
                 s.bind_int(3, design_resource);
                 s.bind_int(4, design_revision);
                 layouts::bind_nullable(s, 5, database_id);
                 s.bind_text(6, path);
                 return 7;
               });
    return status::kOk;
  });
}

// Runs `change(connection, placement id)` on the stored placement; 11 when
// it is not stored.
template <class Change>
HRESULT change_placement(Object& self, Call& call, const Args& args, const PlacementKey& key,
                         Change&& change) {
  return run(self, call, args, [&](store::Connection& c) -> int16_t {
    const std::optional<int64_t> id = layouts::find_placement(c, key);
    if (!id) return no_placement(key);
    change(c, *id);
    return status::kOk;
  });
}

// SetEmbDesignInfo(the four layout values, description, author, the eight
// party values, board id, short descriptions 1 to 3, revision description).
HRESULT set_emb_design_info(Object& self, Call& call) {
  Args args(call, m::SetEmbDesignInfo);
  const PlacementKey key = args.placement_key();
  args.check(key);
  return change_placement(self, call, args, key, [&](store::Connection& c, int64_t id) {
    update_row(c,
               "UPDATE zv_layout_design SET description = ?, author = ?, owner_pub_id = ?, "
               "owner_id = ?, customer_pub_id = ?, customer_id = ?, designer_pub_id = ?, "
               "designer_id = ?, salesperson_pub_id = ?, salesperson_id = ?, board_id = ?, "
               "short_description1 = ?, short_description2 = ?, short_description3 = ?, "
               "revision_description = ? WHERE id = ?",
               id, [&](store::Statement& s) { return args.bind_rest(s); });
  });
}

// SetEmbDesignSizes(the four layout values, length, width, depth, blank
// length, blank height, area, caliper, grain direction (int16), rule length,
// revision date, save date).
HRESULT set_emb_design_sizes(Object& self, Call& call) {
  Args args(call, m::SetEmbDesignSizes);
  const PlacementKey key = args.placement_key();
  args.check(key);
  return change_placement(self, call, args, key, [&](store::Connection& c, int64_t id) {
    static const std::string update =
        "UPDATE zv_layout_design SET " + layouts::size_assignments() + " WHERE id = ?";
    update_row(c, update.c_str(), id, [&](store::Statement& s) { return args.bind_rest(s); });
  });
}

// SaveEmbDesignThumbnail(the four layout values, int32 position, int16
// type, byte array). The position -1 (what the library passes) makes these
// bytes the placement's one thumbnail, replacing any it had; a position 0 or
// more stores them at that position, replacing the thumbnail there. The
// int16 is the thumbnail's type, as IThumbnail.Type answers it. The bytes
// are stored unchanged; no bytes is a thumbnail of 0 bytes.
HRESULT save_emb_design_thumbnail(Object& self, Call& call) {
  Args args(call, m::SaveEmbDesignThumbnail);
  const PlacementKey key = args.placement_key();
  const int32_t position = args.i4();
  const int16_t type = args.i2();
  std::size_t size = 0;
  const uint8_t* bytes = args.bytes(&size);
  if (position < -1) {
    args.note("the thumbnail position " + std::to_string(position) + " is not -1 or 0 and above");
  }
  args.check(key);
  namespace th = contract::thumbnail;
  const ChildTable& list = child_table(ListOwner::Placement, ListKind::Thumbnails);
  Element thumbnail(list.columns.size());
  thumbnail[list.at(th::Type_)].number = type;
  // The bytes stay the caller's: written without a copy.
  thumbnail[list.at(th::Data)].borrowed = bytes;
  thumbnail[list.at(th::Data)].borrowed_size = size;
  return change_placement(self, call, args, key, [&](store::Connection& c, int64_t id) {
    clear_elements(c, list, id, position);
    add_element(c, list, id, position == -1 ? 0 : position, thumbnail);
  });
}

}  // namespace

std::vector<Member> main_control_layout_members() {
  return {
      custom(m::SetLayoutParties, &set_layout_parties),
      custom(m::SetLayoutInfo1, &set_layout_info1),
      custom(m::SetLayoutInfo2, &set_layout_info2),
      custom(m::DeleteLayout, &delete_layout),
      custom(m::DeleteAllLayoutDesigns, &delete_all_layout_designs),
      custom(m::SetEmbDesign, &set_emb_design),
      custom(m::SetEmbDesignInfo, &set_emb_design_info),
      custom(m::SetEmbDesignSizes, &set_emb_design_sizes),
      custom(m::SaveEmbDesignThumbnail, &save_emb_design_thumbnail),
  };
}

}  // namespace zurav::control
