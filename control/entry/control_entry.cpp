// The entries of libzurav-control.so: the automation registry calls
// zurav_control_register once after loading the library, and it registers
// every class of the control; `zurav init` calls zurav_control_create_site
// to create the site of the settings, the one way a site comes to be; and
// `zurav schema` calls zurav_control_schema to print the site's tables.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "objects/registration.h"
#include "objects/class_tables.h"
#include "site/schema_listing.h"
#include "site/site.h"

extern "C" __attribute__((visibility("default"))) int zurav_control_register() {
  return zurav::control::register_classes() ? 0 : 1;
}

// Creates the store, schema and site row that the settings name where none
// is (an existing site is left as it is), then closes the connection.
// Answers 0, or 1 with a message (never a password) in `text`.
extern "C" __attribute__((visibility("default"))) int zurav_control_create_site(char* text,
                                                                               int capacity) {
  std::string message;
  try {
    zurav::control::Site& site = zurav::control::Site::instance();
    site.create();
    site.close();
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "the site could not be created";
  }
  if (text != nullptr && capacity > 0) {
    const std::size_t length = std::min<std::size_t>(message.size(), capacity - 1);
    std::memcpy(text, message.data(), length);
    text[length] = '\0';
  }
  return message.empty() ? 0 : 1;
}

// Writes, through `write`, the tables and columns of the store the settings
// name, read from the store as it is (nothing is migrated or written); or,
// with a class name, the table a first migration would make for that class
// (class_tables.h). Answers 0, or 1 with a message (never a password)
// written instead.
extern "C" __attribute__((visibility("default"))) int zurav_control_schema(
    const char* class_name, void (*write)(const char* text, void* context), void* context) {
  std::string text;
  int answer = 0;
  try {
    if (class_name != nullptr && *class_name != '\0') {
      answer = 1;
      text = std::string("no class of the control named ") + class_name + " has a store table";
      for (const zurav::control::ClassDef* def : zurav::control::all_classes()) {
        if (std::strcmp(def->name(), class_name) == 0 && def->outline().table != nullptr) {
          text = zurav::control::first_migration_text(*def);
          answer = 0;
        }
      }
    } else {
      text = zurav::control::schema_listing(*zurav::control::Site::instance().open_to_read());
    }
  } catch (const std::exception& e) {
    text = e.what();
    answer = 1;
  } catch (...) {
    text = "the schema could not be read";
    answer = 1;
  }
  if (write != nullptr) write(text.c_str(), context);
  return answer;
}
