// The main control's document members: the row protocol (OpenQuery,
// EndQuery), the readers of designs, layouts and placed designs, and their
// attached lists (user fields, styles, print items, machines), gathered
// from the files that serve them.
#include "documents/main_control_documents.h"

#include "objects/classes.h"

namespace zurav::control {

std::vector<Member> main_control_document_members() {
  std::vector<Member> all;
  for (const std::vector<Member>& part : {document_reader_members(), document_list_members(),
                                          machine_members(), document_action_members()}) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

}  // namespace zurav::control
