// Designs in the entity conformance suite: the behaviour every entity class
// shares, run through the design exports on both stores. A design is
// inserted and updated by one export, is deleted through the main control
// (so the suite has no delete to run for it), and is listed as a linked list
// that holds only the key, the resource name and the description.
#include <string>
#include <vector>

#include "documents/fields.h"
#include "documents/documents_test_util.h"
#include "frame/entity_conformance.h"

namespace zurav::documents::test {
namespace {

using frame::test::as;
using frame::test::EntityUnderTest;

DesignDBEnt* as_design(void* rec) { return as<DesignDBEnt>(rec); }

// A design of a resource of its own, with every written field set for `n`.
void make_design_for(void* rec, int n) {
  static int resources = 0;
  const std::string r = std::to_string(++resources);
  const ServerDBEnt server = config::test::add_server("Host " + r, "/srv/host" + r);
  const ResourceDBEnt resource =
      config::test::add_resource("Designs " + r, "designs/" + r, server.id);

  DesignDBEnt* d = as_design(rec);
  DB_InitDesignEnt(d);
  const std::string s = std::to_string(n);
  DT_SET(d->name, "Tray " + s);
  d->resourceId = resource.id;
  DT_SET(d->resourceName, resource.name);
  d->revNum = n;
  DT_SET(d->description, "Folding tray " + s);
  DT_SET(d->author, "Author " + s);
  DT_SET(d->shortDesc1, "One " + s);
  DT_SET(d->shortDesc2, "Two " + s);
  DT_SET(d->shortDesc3, "Three " + s);
  DT_SET(d->revDescription, "Revision " + s);
  const float f = static_cast<float>(n);
  d->length = 100.5f + f;
  d->width = 50.25f + f;
  d->depth = 20.0f + f;
  d->blankLength = 300.0f + f;
  d->blankHeight = 200.0f + f;
  d->area = 0.125f * f;
  d->caliper = 0.5f + f / 8;
  d->grainDir = 1 + n % 2;
  d->ruleLength = 1200.0f + f;
  d->ownerPubId = 1;
  d->ownerId = 10 + n;
  d->customerPubId = 2;
  d->customerId = 20 + n;
  d->designerPubId = 3;
  d->designerId = 30 + n;
  d->salespersonPubId = 4;
  d->salespersonId = 40 + n;
  d->boardId = 50 + n;
}

const EntityUnderTest kDesignCase = {
    "Design",
    &kDesign,
    sizeof(DesignDBEnt),
    &make_design_for,
    [](void* rec) {
      unsigned char found = 0;
      DB_GetDesignEntity(nullptr, 1, as_design(rec), &found);
      return found == 1;
    },
    [](void* rec) { DB_SetDesignEntity(nullptr, 1, 0, as_design(rec)); },
    [](void* rec) { DB_SetDesignEntity(nullptr, 1, 1, as_design(rec)); },
    {},
    {},
    {},
    [](std::vector<void*>& list) {
      DesignDBEnt* head = nullptr;
      DB_GetAllDesigns(1, nullptr, &head);
      // Each row becomes a record of its own, released one by one.
      while (head != nullptr) {
        DesignDBEnt* next = head->next;
        head->next = nullptr;
        list.push_back(head);
        head = next;
      }
    },
    [](std::vector<void*>& list) {
      for (void* rec : list) DB_FreeDesignEntList(as_design(rec));
      list.clear();
    },
    {"DB_GetDesignEntity", "DB_SetDesignEntity", nullptr, "DB_SetDesignEntity", nullptr, nullptr},
    "the design record is null",
    /*missing_delete_fails*/ true,
    &kDesignList,
};

ZURAV_ENTITY_CONFORMANCE(Documents, &kDesignCase);

}  // namespace
}  // namespace zurav::documents::test
