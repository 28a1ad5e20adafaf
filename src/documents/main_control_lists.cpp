// The lists the main control keeps per document: styles, print items and the
// machines of layouts. Readers follow the row protocol; writers that loop
// over a list go on past a failing element.
#include <cstring>
#include <string>

#include "config/cache_switch.h"
#include "config/caches.h"
#include "contract/classes.h"
#include "documents/document_calls.h"
#include "frame/field_copy.h"
#include "frame/operation.h"
#include "text/text.h"
#include "zurav/document_lists.h"
#include "zurav/documents.h"

namespace mc = zurav::contract::main_control;
using zurav::contract::MemberDesc;
using zurav::frame::MethodArgs;
using zurav::frame::CODE_BAD_ARGUMENT;
using zurav::frame::CVorbinCADdb;
using zurav::frame::STATUS_NO_CONTROL;
namespace doc = zurav::frame::documents;

namespace {

// Every style of the site: GetStyle with an empty key, which delivers the
// code in its place.
int read_all_styles(CVorbinCADdb& control, DesignStyleDBEnt** list) {
  // Rows go straight into the caller's list. Those read before a failure therefore stay there, and
  // the caller has to free the list whatever the status.
  doc::ListAppender<DesignStyleDBEnt> out(list, &DB_NewDesignStyleEnt);
  const int status = doc::read_rows([&] {
    // The texts and the arguments are made anew for each row, so nothing of an earlier row can
    // show up in a later one.
    doc::OutText code, description;
    MethodArgs args(mc::GetStyle);
    args.out_text(code.slot()).out_text(description.slot());
    const int s = control.call(args);
    // A record is appended only after the call has delivered, so the end of the rows or a failure
    // leaves no blank element behind.
    if (doc::delivered(s)) {
      DesignStyleDBEnt* style = out.append();
      code.copy_to(style->code);
      description.copy_to(style->description);
    }
    return s;
  });
  return doc::reader_result(status);
}

// Two codes match when equal after trimming, without regard to case.
bool codes_match(const char* a, const char* b) {
  // Both texts are bounded by the size of a code field, so the pointers should refer to such
  // fields. " abc " and "ABC" match.
  return zurav::text::equal_trimmed_ci(zurav::frame::field_text(a, sizeof DesignStyleDBEnt::code),
                                       zurav::frame::field_text(b, sizeof DesignStyleDBEnt::code));
}

// The first match wins. The result points into the stored list and is valid only until that list
// is freed; null means that no code matched.
const DesignStyleDBEnt* matching_style(const DesignStyleDBEnt* stored, const char* code) {
  for (; stored != nullptr; stored = stored->next) {
    if (codes_match(stored->code, code)) return stored;
  }
  return nullptr;
}

// Copies the whole fixed-size field and nothing else. The caller's code keeps its own spelling: "
// abc " stays as it is while its description becomes "Tray".
void copy_description(const DesignStyleDBEnt& from, DesignStyleDBEnt* to) {
  std::memcpy(to->description, from.description, sizeof to->description);
}

// The members of one machine kind.
struct MachineMembers {
  const MemberDesc& get;
  const MemberDesc& add;
};

// Kinds count from 1 and the table from 0, so kind 3 takes kinds[2], while 0 and 4 give null. A
// caller with an unchecked kind must test for that.
const MachineMembers* machine_members(int32_t kind) {
  static const MachineMembers kinds[] = {{mc::GetMachine1, mc::AddMachine1},
                                         {mc::GetMachine2, mc::AddMachine2},
                                         {mc::GetMachine3, mc::AddMachine3}};
  return kind >= 1 && kind <= 3 ? &kinds[kind - 1] : nullptr;
}

int read_machines(CVorbinCADdb& control, const MachineMembers& kind, MachineDBEnt** list) {
  doc::ListAppender<MachineDBEnt> out(list, &DB_NewMachineEnt);
  const int status = doc::read_rows([&] {
    // Starts at 0 for each row, so a call that delivers a row but sets no id is treated as a row
    // without a machine.
    int32_t id = 0;
    doc::OutText shortDesc, longDesc;
    MethodArgs args(kind.get);
    args.out_i4(&id).out_text(shortDesc.slot()).out_text(longDesc.slot());
    const int s = control.call(args);
    // A row without a machine (id 0) is left out.
    if (doc::delivered(s) && id != 0) {
      MachineDBEnt* machine = out.append();
      machine->machineId = id;
      shortDesc.copy_to(machine->shortDesc);
      longDesc.copy_to(machine->longDesc);
    }
    // The status is passed on for a left-out row too, so a row with id 0 does not end the reading.
    return s;
  });
  return doc::reader_result(status);
}

// Gives the machine the id of the stored machine with its descriptions,
// adding it when there is none; a machine without descriptions gets 0.
void synch_machine(CVorbinCADdb& control, const MachineMembers& kind, MachineDBEnt* machine) {
  // Null means the caller has no machine of this kind, which is not an error.
  if (machine == nullptr) return;
  // Both texts are read as C strings further down, so they are terminated first. A text that fills
  // its field loses its last character.
  machine->shortDesc[sizeof machine->shortDesc - 1] = '\0';
  machine->longDesc[sizeof machine->longDesc - 1] = '\0';
  if (machine->shortDesc[0] == '\0' && machine->longDesc[0] == '\0') {
    machine->machineId = 0;
    return;
  }
  MachineDBEnt* stored = nullptr;
  // A failed read does not end the work: the rows that did arrive are still compared below.
  doc::ignoring_failure([&] { read_machines(control, kind, &stored); });
  bool matched = false;
  for (MachineDBEnt* m = stored; m != nullptr; m = m->next) {
    // Both descriptions have to agree, trimmed and without regard to case. "bobst" with " DIE
    // CUTTER 1" finds the stored "Bobst" with "Die cutter 1".
    if (DB_CompareMachineEnt(m, machine)) {
      machine->machineId = m->machineId;
      matched = true;
      break;
    }
  }
  // The id has been copied by value, so the list can go before either way out of the function.
  DB_FreeMachineEntList(stored);
  if (matched) return;
  doc::ignoring_failure([&] {
    // The arguments are given pointers into these strings, so the strings must outlive the call.
    // Passing c_str() of a temporary would leave the pointers dangling.
    const std::string shortDesc(zurav::text::trim(machine->shortDesc));
    const std::string longDesc(zurav::text::trim(machine->longDesc));
    int32_t id = 0;
    MethodArgs args(kind.add);
    args.out_i4(&id).text(shortDesc.c_str()).text(longDesc.c_str());
    // The new id is taken only when the call answers 0. Otherwise machineId keeps the value the
    // caller passed in.
    if (control.call(args) == 0) machine->machineId = id;
  });
}

// One row of a design's styles: code, description.
struct StyleRow {
  // The row types here share one pattern: add binds the members as out parameters, the call fills
  // them, and store moves them into the record. The same row object must live through all three
  // steps.
  doc::OutText code, description;
  void add(MethodArgs& args) { args.out_text(code.slot()).out_text(description.slot()); }
  void store(DesignStyleDBEnt& style) const {
    code.copy_to(style.code);
    description.copy_to(style.description);
  }
};

// One row of a design's print items: id, name.
struct PrintItemRow {
  int32_t id = 0;
  doc::OutText name;
  void add(MethodArgs& args) { args.out_i4(&id).out_text(name.slot()); }
  // mainDesign is not part of the row, so it keeps the zero that DB_NewPrintItemEnt gave it.
  void store(PrintItemDBEnt& item) const {
    item.printItemId = id;
    name.copy_to(item.name);
  }
};

// One row of a layout's print items: layout value 1, the placed design's
// key, the print item, number up, layout value 2.
struct LayoutPrintItemRow {
  int32_t value1 = 0, designResource = 0, designRevision = 0, id = 0, numberUp = 0, value2 = 0;
  doc::OutText designName, resourceName, itemName;
  // The nine out parameters form one sequence in the order of the method's parameters. The split
  // over three statements is only for line length, and swapping two of them would put values into
  // the wrong members.
  void add(MethodArgs& args) {
    args.out_i4(&value1).out_text(designName.slot()).out_i4(&designResource);
    args.out_text(resourceName.slot()).out_i4(&designRevision).out_i4(&id);
    args.out_text(itemName.slot()).out_i4(&numberUp).out_i4(&value2);
  }
  // Fills the nested key and print item in place. Members the row does not carry, such as
  // resourceDir and the print item's own next, keep the zeros of the new record.
  void store(DesignKeyPrintItemDBEnt& item) const {
    item.layoutValue1 = value1;
    designName.copy_to(item.designKey.designName);
    item.designKey.resourceId = designResource;
    resourceName.copy_to(item.designKey.resourceName);
    item.designKey.revNum = designRevision;
    item.printItem.printItemId = id;
    itemName.copy_to(item.printItem.name);
    item.numberUp = numberUp;
    item.layoutValue2 = value2;
  }
};

}  // namespace

int DB_GetAllDesignStyles(DesignStyleDBEnt** list) {
  return doc::list_export(list, [&](CVorbinCADdb& control) { return read_all_styles(control, list); });
}

// A key that matches no design is not an error: the result is 0 with an empty list.
int DB_GetDesignStyles(const char* name, int32_t resourceId, int32_t revision,
                       DesignStyleDBEnt** list) {
  return doc::list_export(list, [&](CVorbinCADdb& control) {
    return doc::read_document_list<StyleRow>(control, name, {resourceId, revision},
                                             mc::GetDesignStyle, &DB_NewDesignStyleEnt, list);
  });
}

int DB_GetDesignStyleName(const char* code, char* description, unsigned char* found) {
  // Both outputs are written before the control is even opened, so they have to be checked first.
  if (found == nullptr || description == nullptr) return CODE_BAD_ARGUMENT;
  *found = 0;
  // Cleared up front, so that an unknown code or a failure leaves an empty text and found at 0
  // rather than the caller's old values.
  description[0] = '\0';
  return doc::with_control([&](CVorbinCADdb& control) {
    doc::Query query(control, code);
    if (query.status() != 0) return query.status();
    doc::OutText text;
    const int status = query.read(mc::GetStyle, [&](MethodArgs& args) { args.out_text(text.slot()); });
    // Nothing was delivered. reader_result turns a plain end of the rows into 0, so an unknown
    // code answers 0 with found still 0, while a real failure such as 4 is passed on.
    if (!doc::delivered(status)) return doc::reader_result(status);
    // A status of kRow means the reading is still open. Only one description is wanted, so the
    // query is ended here instead of being read to its end.
    if (status == doc::kRow) query.end();
    *found = 1;
    // description is a bare pointer, so sizeof would not give the buffer's size. The caller must
    // provide DB_STYLE_DESCRIPTION_CAPACITY bytes.
    text.copy_to(description, DB_STYLE_DESCRIPTION_CAPACITY);
    return 0;
  });
}

// Works on the caller's list in place: a known code gets the stored description, and an unknown
// one is added only if addMissing is set. A failed add is passed over, but a failed read of the
// stored styles ends the loop with its status.
int DB_AddDesignStyles(DesignStyleDBEnt* list, unsigned char addMissing) {
  return doc::with_control([&](CVorbinCADdb& control) {
    for (DesignStyleDBEnt* style = list; style != nullptr; style = style->next) {
      style->code[sizeof style->code - 1] = '\0';
      style->description[sizeof style->description - 1] = '\0';
      // Read afresh for every style, so that a code added for an earlier
      // style of the list is found.
      DesignStyleDBEnt* stored = nullptr;
      // On failure the rows read so far still have to be freed. Styles earlier in the list have
      // already been updated or added by then, and that is not undone.
      const int status = read_all_styles(control, &stored);
      if (status != 0) {
        DB_FreeDesignStyleEntList(stored);
        return status;
      }
      if (const DesignStyleDBEnt* match = matching_style(stored, style->code)) {
        copy_description(*match, style);
      } else if (addMissing) {
        doc::ignoring_failure([&] {
          // Codes are stored without surrounding blanks, as they match.
          const std::string code(zurav::text::trim(style->code));
          MethodArgs args(mc::AddStyle);
          args.text(code.c_str()).text(style->description);
          control.call(args);
        });
        // The site's style codes are the characteristics: a cached list of
        // them no longer holds them all.
        if (zurav::config::characteristic_cache_on()) zurav::config::refresh_characteristics(false);
      }
      // match points into this list, so it is freed only after the description has been copied.
      DB_FreeDesignStyleEntList(stored);
    }
    return 0;
  });
}

// Moves the caller's own elements instead of copying them: known styles are relinked in their
// order, the others freed. Pointers the caller holds to removed elements become invalid.
int DB_RemoveNonexistantStyles(DesignStyleDBEnt** list) {
  if (list == nullptr) return CODE_BAD_ARGUMENT;
  return doc::with_control([&](CVorbinCADdb& control) {
    DesignStyleDBEnt* stored = nullptr;
    // Read before the caller's list is touched, so a failure returns with that list unchanged.
    const int status = read_all_styles(control, &stored);
    if (status != 0) {
      DB_FreeDesignStyleEntList(stored);
      return status;
    }
    DesignStyleDBEnt* kept = nullptr;
    // tail holds the address of the link to fill next, first kept itself and then the next of the
    // last element kept. Removed elements at the front therefore need no special case.
    DesignStyleDBEnt** tail = &kept;
    DesignStyleDBEnt* style = *list;
    while (style != nullptr) {
      // Saved now because both branches clear style->next, and one of them frees the element.
      DesignStyleDBEnt* next = style->next;
      style->code[sizeof style->code - 1] = '\0';
      if (const DesignStyleDBEnt* match = matching_style(stored, style->code)) {
        copy_description(*match, style);
        style->next = nullptr;
        *tail = style;
        tail = &style->next;
      } else {
        // DB_FreeDesignStyleEntList frees a whole chain. Without this cut it would also free the
        // elements not yet looked at.
        style->next = nullptr;
        DB_FreeDesignStyleEntList(style);
      }
      style = next;
    }
    *list = kept;
    // The caller's list no longer depends on these records, as the descriptions were copied. If
    // nothing matched, the caller now holds null.
    DB_FreeDesignStyleEntList(stored);
    return 0;
  });
}

// Sends one call per style. A style that fails does not stop those after it and does not show in
// the result, which is 0 once the loop has run.
int DB_SetEmbDesignStyles(const char* layoutName, int32_t layoutResourceId,
                          int32_t layoutRevision, int32_t includeNum, DesignStyleDBEnt* list) {
  return doc::with_control([&](CVorbinCADdb& control) {
    for (DesignStyleDBEnt* style = list; style != nullptr; style = style->next) {
      style->code[sizeof style->code - 1] = '\0';
      doc::ignoring_failure([&] {
        MethodArgs args(mc::SetEmbDesignStyle);
        // The placement's key comes first in the arguments, so the style's code has to be added
        // after it.
        doc::placement_key(args, layoutName, layoutResourceId, layoutRevision, includeNum);
        args.text(style->code);
        control.call(args);
      });
    }
    return 0;
  });
}

int DB_GetDesignPrintItems(const char* name, int32_t resourceId, int32_t revision,
                           PrintItemDBEnt** list) {
  return doc::list_export(list, [&](CVorbinCADdb& control) {
    return doc::read_document_list<PrintItemRow>(control, name, {resourceId, revision},
                                                 mc::GetDesignPrintItem, &DB_NewPrintItemEnt,
                                                 list);
  });
}

int DB_GetLayoutPrintItems(const char* name, int32_t resourceId, int32_t revision,
                           DesignKeyPrintItemDBEnt** list) {
  return doc::list_export(list, [&](CVorbinCADdb& control) {
    return doc::read_document_list<LayoutPrintItemRow>(control, name, {resourceId, revision},
                                                       mc::GetLayoutPrintItem,
                                                       &DB_NewDesignKeyPrintItemEnt, list);
  });
}

// Follows the same rule as the styles of a placement: each item is sent on its own, and a failing
// one neither stops the loop nor changes the 0 returned.
int DB_SetEmbDesignPrintItems(const char* layoutName, int32_t layoutResourceId,
                              int32_t layoutRevision, int32_t includeNum, PrintItemDBEnt* list) {
  return doc::with_control([&](CVorbinCADdb& control) {
    for (PrintItemDBEnt* item = list; item != nullptr; item = item->next) {
      // The argument takes the name as a C string, so a name that fills its field is cut by one
      // character to make room for the terminator.
      item->name[sizeof item->name - 1] = '\0';
      doc::ignoring_failure([&] {
        MethodArgs args(mc::SetEmbDesignPrintItem);
        doc::placement_key(args, layoutName, layoutResourceId, layoutRevision, includeNum);
        args.i4(item->printItemId).text(item->name);
        control.call(args);
      });
    }
    return 0;
  });
}

// Updates one item and, unlike the writers that loop over a list, returns the status of its call.
// Only the item's id is used, so an element from the middle of a list can be passed without
// touching its neighbours.
int DB_UpdateLayoutPrintItems(const char* layoutName, int32_t layoutResourceId,
                              int32_t layoutRevision, int32_t includeNum, PrintItemDBEnt* item,
                              int32_t value1, int32_t value2) {
  if (item == nullptr) return CODE_BAD_ARGUMENT;
  return doc::with_control([&](CVorbinCADdb& control) {
    MethodArgs args(mc::UpdateLayoutPrintItem);
    doc::placement_key(args, layoutName, layoutResourceId, layoutRevision, includeNum);
    args.i4(item->printItemId).i4(value1).i4(value2);
    return control.call(args);
  });
}

int GetDBAllLayMachines(int32_t kind, MachineDBEnt** list) {
  return doc::list_export(list, [&](CVorbinCADdb& control) {
    const MachineMembers* members = machine_members(kind);
    // An unknown kind counts as one without machines: 0 with an empty list, and no call is made.
    return members == nullptr ? 0 : read_machines(control, *members, list);
  });
}

int DB_SynchLayoutMachines(MachineDBEnt* kind1, MachineDBEnt* kind2, MachineDBEnt* kind3) {
  return doc::with_control([&](CVorbinCADdb& control) {
    MachineDBEnt* machines[] = {kind1, kind2, kind3};
    // The loop stays within 1 to 3, where machine_members does not return null, so the result can
    // be dereferenced unchecked. A null machine is skipped inside synch_machine.
    for (int32_t kind = 1; kind <= 3; ++kind) {
      synch_machine(control, *machine_members(kind), machines[kind - 1]);
    }
    return 0;
  });
}
