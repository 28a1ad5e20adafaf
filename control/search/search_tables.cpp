// The searches of designs and layouts: which (category, property) compares
// which column. The categories are those of the host's search dialogs:
//   2  dimensions and numbers of the document
//   3  the document itself (3/1, the name, is the condition's default)
//   4  customer, 5 owner (companies), 6 designer, 7 salesperson (persons)
//   8  the value of the user field named by param1
//   9  a style code, 10 a print-item name (of the design, or of a design
//      placed in the layout)
//   11 the machines of a layout
//   12 a design placed in the layout (its name)
// Companies and persons are searched by their own categories (4 and 5, 6
// and 7), property 1 the name.
// control/README.md ("Search filters") holds the same table for readers.
#include "search/search_filter.h"

namespace zurav::control {
namespace {

SearchEntry text(int32_t category, int32_t property, const char* what, const char* column,
                 const char* folded = nullptr) {
  SearchEntry e{category, property, SearchKind::Text, what, column};
  e.folded = folded;
  return e;
}

SearchEntry scalar(int32_t category, int32_t property, SearchKind kind, const char* what,
                   const char* column) {
  return SearchEntry{category, property, kind, what, column};
}

// A party of the document: property 1 its key pair, property 2 its name.
void party(std::vector<SearchEntry>* entries, int32_t category, const char* role,
           const char* id, const char* pub_id, bool company) {
  SearchEntry key{category, 1, SearchKind::PartyId, role, id};
  key.pub_column = pub_id;
  entries->push_back(key);
  SearchEntry name{category, 2, SearchKind::PartyName, role, "name"};
  name.join_table = company ? "zv_company o" : "zv_person o";
  name.party_id = id;
  name.party_pub_id = pub_id;
  entries->push_back(name);
}

void parties(std::vector<SearchEntry>* entries) {
  party(entries, 4, "customer", "customer_id", "customer_pub_id", true);
  party(entries, 5, "owner", "owner_id", "owner_pub_id", true);
  party(entries, 6, "designer", "designer_id", "designer_pub_id", false);
  party(entries, 7, "salesperson", "salesperson_id", "salesperson_pub_id", false);
}

SearchEntry child(int32_t category, int32_t property, SearchKind kind, const char* what,
                  const char* table, const char* key, const char* column,
                  const char* folded = nullptr) {
  SearchEntry e{category, property, kind, what, column};
  e.folded = folded;
  e.join_table = table;
  e.join_key = key;
  return e;
}

// What designs and layouts share: the document's texts, key and dates.
void document(std::vector<SearchEntry>* e, const char* name) {
  e->push_back(text(3, 1, name, "name", "name_folded"));
  e->push_back(text(3, 2, "description", "description"));
  e->push_back(text(3, 3, "author", "author"));
  e->push_back(text(3, 4, "revision description", "revision_description"));
  e->push_back(scalar(3, 8, SearchKind::Int, "resource id", "resource_id"));
  e->push_back(scalar(3, 9, SearchKind::Int, "revision", "revision"));
  e->push_back(scalar(3, 10, SearchKind::Date, "revision date", "revision_date"));
  e->push_back(scalar(3, 11, SearchKind::Date, "save date", "save_date"));
  e->push_back(scalar(2, 9, SearchKind::Int, "grain direction", "grain_direction"));
}

SearchTable make_design_table() {
  SearchTable t{"zv_design", "d", "designs", {}};
  std::vector<SearchEntry>& e = t.entries;
  document(&e, "design name");
  e.push_back(text(3, 5, "short description 1", "short_description1"));
  e.push_back(text(3, 6, "short description 2", "short_description2"));
  e.push_back(text(3, 7, "short description 3", "short_description3"));
  e.push_back(scalar(3, 12, SearchKind::Int, "board id", "board_id"));
  e.push_back(scalar(2, 1, SearchKind::Real, "length", "length"));
  e.push_back(scalar(2, 2, SearchKind::Real, "width", "width"));
  e.push_back(scalar(2, 3, SearchKind::Real, "depth", "depth"));
  e.push_back(scalar(2, 4, SearchKind::Real, "caliper", "caliper"));
  e.push_back(scalar(2, 5, SearchKind::Real, "blank length", "blank_length"));
  e.push_back(scalar(2, 6, SearchKind::Real, "blank height", "blank_height"));
  e.push_back(scalar(2, 7, SearchKind::Real, "area", "area"));
  e.push_back(scalar(2, 8, SearchKind::Real, "rule length", "rule_length"));
  parties(&e);
  e.push_back(child(8, 1, SearchKind::UserField, "user field", "zv_design_user_field o",
                    "o.design_id", "value"));
  e.push_back(child(9, 1, SearchKind::ChildText, "style code", "zv_design_style o",
                    "o.design_id", "code", "code_folded"));
  e.push_back(child(10, 1, SearchKind::ChildText, "print item", "zv_design_print_item o",
                    "o.design_id", "name"));
  return t;
}

SearchTable make_layout_table() {
  SearchTable t{"zv_layout", "l", "layouts", {}};
  std::vector<SearchEntry>& e = t.entries;
  document(&e, "layout name");
  e.push_back(scalar(2, 1, SearchKind::Real, "sheet length", "sheet_length"));
  e.push_back(scalar(2, 2, SearchKind::Real, "sheet width", "sheet_width"));
  e.push_back(scalar(2, 10, SearchKind::Int, "run length", "run_length"));
  parties(&e);
  e.push_back(child(8, 1, SearchKind::UserField, "user field", "zv_layout_user_field o",
                    "o.layout_id", "value"));
  // Styles and print items of the designs placed in the layout.
  e.push_back(child(9, 1, SearchKind::ChildText, "style code",
                    "zv_layout_design_style o JOIN zv_layout_design p ON p.id = o.placement_id",
                    "p.layout_id", "code", "code_folded"));
  e.push_back(child(10, 1, SearchKind::ChildText, "print item",
                    "zv_layout_design_print_item o JOIN zv_layout_design p ON p.id = "
                    "o.placement_id",
                    "p.layout_id", "name"));
  e.push_back(scalar(11, 1, SearchKind::Int, "printing press", "print_press_id"));
  e.push_back(scalar(11, 2, SearchKind::Int, "die cutter", "die_cutter_id"));
  e.push_back(scalar(11, 3, SearchKind::Int, "step and repeat", "step_repeat_id"));
  e.push_back(child(12, 1, SearchKind::ChildText, "placed design", "zv_layout_design o",
                    "o.layout_id", "design_name", "design_name_folded"));
  return t;
}

SearchTable make_party_table(bool company) {
  SearchTable t{company ? "zv_company" : "zv_person", "c", company ? "companies" : "persons", {}};
  for (int32_t category : company ? std::vector<int32_t>{4, 5} : std::vector<int32_t>{6, 7}) {
    t.entries.push_back(text(category, 1, "name", "name"));
    if (company) {
      t.entries.push_back(text(category, 2, "number", "number"));
      t.entries.push_back(text(category, 3, "city", "city"));
    } else {
      t.entries.push_back(text(category, 2, "first name", "first_name"));
      t.entries.push_back(text(category, 3, "short name", "short_name"));
    }
  }
  return t;
}

}  // namespace

const SearchTable& company_search_table() {
  static const SearchTable table = make_party_table(true);
  return table;
}

const SearchTable& person_search_table() {
  static const SearchTable table = make_party_table(false);
  return table;
}

const SearchTable& design_search_table() {
  static const SearchTable table = make_design_table();
  return table;
}

const SearchTable& layout_search_table() {
  static const SearchTable table = make_layout_table();
  return table;
}

}  // namespace zurav::control
