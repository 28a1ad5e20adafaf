// Record functions of the documents: initialise, allocate, copy and release
// designs, layouts, embedded designs, revisions, design keys, print items,
// design-key print items, styles, style trees, machines and blobs.
//
// The records of linked lists are raw blocks (malloc/free); embedded designs,
// design keys and blobs are objects (new/delete). Copies walk field tables,
// so a text without its terminator is cut and terminated rather than copied
// past its field.
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "frame/field_copy.h"
#include "frame/record_alloc.h"
#include "text/text.h"
#include "zurav/documents.h"

namespace {

using zurav::frame::allocate_raw;
using zurav::frame::copy_fields;
using zurav::frame::delete_all;
using zurav::frame::field_text;
using zurav::frame::free_raw_chain;
using zurav::frame::make_object;
using zurav::frame::zero_record;

#define FIELD(Rec, member) ZURAV_RECORD_FIELD(Rec, 1, member)

constexpr zurav::frame::RecordField kDesignKeyFields[] = {
    FIELD(DesignKeyDBEnt, designName), FIELD(DesignKeyDBEnt, resourceId),
    FIELD(DesignKeyDBEnt, resourceDir), FIELD(DesignKeyDBEnt, resourceName),
    FIELD(DesignKeyDBEnt, revNum)};

// A print item but its `next`.
constexpr zurav::frame::RecordField kPrintItemFields[] = {
    FIELD(PrintItemDBEnt, printItemId), FIELD(PrintItemDBEnt, mainDesign),
    FIELD(PrintItemDBEnt, name)};

// The numbers of a design-key print item; the key and the item by their tables.
constexpr zurav::frame::RecordField kDesignKeyPrintItemNumbers[] = {
    FIELD(DesignKeyPrintItemDBEnt, layoutValue1), FIELD(DesignKeyPrintItemDBEnt, numberUp),
    FIELD(DesignKeyPrintItemDBEnt, layoutValue2)};

constexpr zurav::frame::RecordField kDesignStyleFields[] = {
    FIELD(DesignStyleDBEnt, description), FIELD(DesignStyleDBEnt, code)};

#undef FIELD

void init_emb_design(EmbDesignDBEnt* rec) { zero_record(rec); }

void init_blob(BlobDBEnt* blob) {
  zero_record(blob);
  blob->revNum = -1;
}

template <typename T>
void new_raw(T** out) {
  if (out == nullptr) return;
  T* made = allocate_raw<T>();
  zero_record(made);
  *out = made;
}

void copy_design_key_print_item(const DesignKeyPrintItemDBEnt* src, DesignKeyPrintItemDBEnt* dst) {
  zero_record(dst);
  copy_fields(kDesignKeyFields, &src->designKey, &dst->designKey);
  copy_fields(kPrintItemFields, &src->printItem, &dst->printItem);
  copy_fields(kDesignKeyPrintItemNumbers, src, dst);
}

}  // namespace

// ---------------------------------------------------------------------------
// Initialise.

void DB_InitDesignEnt(DesignDBEnt* design) {
  if (design != nullptr) zero_record(design);
}
void DB_InitLayoutEnt(LayoutDBEnt* layout) {
  if (layout != nullptr) zero_record(layout);
}
void DB_InitEmbDesignEnt(EmbDesignDBEnt* embDesign) {
  if (embDesign != nullptr) init_emb_design(embDesign);
}
void DB_InitRevisionEnt(RevisionDBEnt* revision) {
  if (revision != nullptr) zero_record(revision);
}
void DB_InitDesignKeyEnt(DesignKeyDBEnt* key) {
  if (key != nullptr) zero_record(key);
}
void DB_InitPrintItemEnt(PrintItemDBEnt* printItem) {
  if (printItem != nullptr) zero_record(printItem);
}
void DB_InitDesignKeyPrintItemEnt(DesignKeyPrintItemDBEnt* item) {
  if (item != nullptr) zero_record(item);
}
void DB_InitDesignStyleEnt(DesignStyleDBEnt* style) {
  if (style != nullptr) zero_record(style);
}
void DB_InitDesignStyleTreeEnt(DesignStyleTreeDBEnt* node) {
  if (node != nullptr) zero_record(node);
}
void DB_InitMachineEnt(MachineDBEnt* machine) {
  if (machine != nullptr) zero_record(machine);
}
void DB_InitBlobEnt(BlobDBEnt* blob) {
  if (blob != nullptr) init_blob(blob);
}

// ---------------------------------------------------------------------------
// Raw blocks.

void DB_NewDesignEnt(DesignDBEnt** design) { new_raw(design); }
void DB_NewLayoutEnt(LayoutDBEnt** layout) { new_raw(layout); }
void DB_NewPrintItemEnt(PrintItemDBEnt** printItem) { new_raw(printItem); }
void DB_NewDesignKeyPrintItemEnt(DesignKeyPrintItemDBEnt** item) { new_raw(item); }
void DB_NewDesignStyleEnt(DesignStyleDBEnt** style) { new_raw(style); }
void DB_NewDesignStyleTreeEnt(DesignStyleTreeDBEnt** node) { new_raw(node); }
void DB_NewMachineEnt(MachineDBEnt** machine) { new_raw(machine); }

void DB_FreeDesignEntList(DesignDBEnt* head) { free_raw_chain(head, &DesignDBEnt::next); }
void DB_FreeLayoutEntList(LayoutDBEnt* head) { free_raw_chain(head, &LayoutDBEnt::next); }
void DB_FreePrintItemEntList(PrintItemDBEnt* head) { free_raw_chain(head, &PrintItemDBEnt::next); }
void DB_FreeDesignKeyPrintItemEntList(DesignKeyPrintItemDBEnt* head) {
  free_raw_chain(head, &DesignKeyPrintItemDBEnt::next);
}
void DB_FreeDesignStyleEntList(DesignStyleDBEnt* head) {
  free_raw_chain(head, &DesignStyleDBEnt::next);
}
void DB_FreeMachineEntList(MachineDBEnt* head) { free_raw_chain(head, &MachineDBEnt::next); }

void DB_FreeDesignStyleTree(DesignStyleTreeDBEnt* root) {
  if (root == nullptr) return;
  // Everything below the root, without recursion or a stack, so that neither
  // a deep tree nor a long level can exhaust memory: while a node has a first
  // child, the child is rotated above it (the node becomes the child's next
  // sibling, the child's old siblings the node's first children); a node
  // without children is freed and its next sibling taken.
  DesignStyleTreeDBEnt* node = root->firstChild;
  while (node != nullptr) {
    DesignStyleTreeDBEnt* child = node->firstChild;
    if (child != nullptr) {
      node->firstChild = child->nextSibling;
      child->nextSibling = node;
      node = child;
    } else {
      DesignStyleTreeDBEnt* next = node->nextSibling;
      std::free(node);
      node = next;
    }
  }
  std::free(root);
}

// ---------------------------------------------------------------------------
// Objects.

void DB_NewEmbDesignEnt(EmbDesignDBEnt*& embDesign) {
  embDesign = make_object<EmbDesignDBEnt>(init_emb_design);
}
void DB_NewDesignKeyEnt(DesignKeyDBEnt*& key) {
  key = make_object<DesignKeyDBEnt>(zero_record<DesignKeyDBEnt>);
}
void DB_NewBlobEnt(BlobDBEnt*& blob) { blob = make_object<BlobDBEnt>(init_blob); }

void DB_FreeEmbDesignEnt(EmbDesignDBEnt* embDesign) { delete embDesign; }
void DB_FreeDesignKeyEnt(DesignKeyDBEnt* key) { delete key; }
void DB_FreeBlobEnt(BlobDBEnt* blob) { delete blob; }

void DB_FreeEmbDesignEntList(std::vector<EmbDesignDBEnt*>& list) { delete_all(list); }
void DB_FreeDesignKeyEntList(std::vector<DesignKeyDBEnt*>& list) { delete_all(list); }
void DB_FreeBlobEntList(std::vector<BlobDBEnt*>& list) { delete_all(list); }

// ---------------------------------------------------------------------------
// Copy. A record copied onto itself stays as it is.

void DB_CopyDesignKeyEnt(DesignKeyDBEnt* src, DesignKeyDBEnt* dst) {
  if (src != nullptr && dst != nullptr && src != dst) copy_fields(kDesignKeyFields, src, dst);
}

void DB_CopyDesignKeyEntList(std::vector<DesignKeyDBEnt*>& src, std::vector<DesignKeyDBEnt*>& dst) {
  // The copies are made aside first: running out of memory leaves dst as it
  // was, and a vector copied onto itself receives copies of its own records.
  std::vector<DesignKeyDBEnt*> copies;
  try {
    copies.reserve(src.size());
    for (DesignKeyDBEnt* key : src) {
      DesignKeyDBEnt* copy = nullptr;
      if (key != nullptr) {
        copy = new DesignKeyDBEnt;
        copy_fields(kDesignKeyFields, key, copy);
      }
      copies.push_back(copy);
    }
  } catch (...) {
    delete_all(copies);
    throw;
  }
  dst.swap(copies);
}

void DB_CopyPrintItemEnt(PrintItemDBEnt* src, PrintItemDBEnt* dst) {
  if (src != nullptr && dst != nullptr && src != dst) copy_fields(kPrintItemFields, src, dst);
}

void DB_CopyDesignKeyPrintItemEnt(DesignKeyPrintItemDBEnt* src, DesignKeyPrintItemDBEnt* dst) {
  if (src == nullptr || dst == nullptr) return;
  if (src == dst) {
    // Onto itself: only the links the copy clears change.
    dst->printItem.next = nullptr;
    dst->next = nullptr;
    return;
  }
  copy_design_key_print_item(src, dst);
}

void DB_CopyDesignKeyPrintItemEntList(DesignKeyPrintItemDBEnt* src,
                                      DesignKeyPrintItemDBEnt** dstHead) {
  if (dstHead == nullptr) return;
  *dstHead = nullptr;
  DesignKeyPrintItemDBEnt* head = nullptr;
  DesignKeyPrintItemDBEnt** tail = &head;
  try {
    for (; src != nullptr; src = src->next) {
      DesignKeyPrintItemDBEnt* copy = allocate_raw<DesignKeyPrintItemDBEnt>();
      copy_design_key_print_item(src, copy);
      *tail = copy;
      tail = &copy->next;
    }
  } catch (...) {
    DB_FreeDesignKeyPrintItemEntList(head);
    throw;
  }
  *dstHead = head;
}

void DB_CopyDesignStyleEnt(DesignStyleDBEnt* src, DesignStyleDBEnt* dst) {
  if (src == nullptr || dst == nullptr) return;
  if (src == dst) {
    dst->next = nullptr;
    return;
  }
  zero_record(dst);
  copy_fields(kDesignStyleFields, src, dst);
}

// ---------------------------------------------------------------------------
// Compare.

int DB_CompareMachineEnt(MachineDBEnt* first, MachineDBEnt* second) {
  if (first == nullptr || second == nullptr) return 0;
  using zurav::text::equal_trimmed_ci;
  return equal_trimmed_ci(field_text(first->shortDesc, sizeof first->shortDesc),
                          field_text(second->shortDesc, sizeof second->shortDesc)) &&
                 equal_trimmed_ci(field_text(first->longDesc, sizeof first->longDesc),
                                  field_text(second->longDesc, sizeof second->longDesc))
             ? 1
             : 0;
}
