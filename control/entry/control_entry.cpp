// The entries of libzurav-control.so: the automation registry calls
// zurav_control_register once after loading the library, and it registers
// every class of the control; `zurav init` calls zurav_control_create_site
// to create the site of the settings, the one way a site comes to be.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "objects/registration.h"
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
