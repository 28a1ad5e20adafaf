// The class registry: class id text to factory. Classes of the database
// control register themselves when its library is loaded; tests register them
// in-process.
#include <dlfcn.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "zurav/automation.h"

namespace zurav::automation {
namespace {

std::string normalise(const char* clsid) {
  std::string key(clsid);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

struct Registry {
  std::mutex lock;
  std::map<std::string, ClassFactory> classes;
  bool load_tried = false;
  void* control_library = nullptr;
};

Registry& registry() {
  static Registry* instance = new Registry;  // lives until process end
  return *instance;
}

// The folder of the library that holds this code, with a trailing slash.
std::string own_folder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&load_control_library), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  std::string path(info.dli_fname);
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool register_class(const char* clsid, ClassFactory factory) {
  if (clsid == nullptr || factory == nullptr) return false;
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.classes[normalise(clsid)] = factory;
  return true;
}

void unregister_class(const char* clsid) {
  if (clsid == nullptr) return;
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.classes.erase(normalise(clsid));
}

bool load_control_library(std::string* error) {
  Registry& r = registry();
  {
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.control_library != nullptr) return true;
  }
  std::string path;
  if (const char* configured = std::getenv("ZURAV_CONTROL_LIBRARY");
      configured != nullptr && *configured != '\0') {
    path = configured;
  } else {
    path = own_folder() + "libzurav-control.so";
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (error) *error = std::string("cannot load the database control: ") + dlerror();
    return false;
  }
  using Entry = int (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, "zurav_control_register"));
  if (entry == nullptr || entry() != 0) {
    if (error) *error = "the database control library " + path + " has no working registration entry";
    dlclose(handle);
    return false;
  }
  std::lock_guard<std::mutex> guard(r.lock);
  r.control_library = handle;  // kept loaded until process end
  return true;
}

HRESULT create_object(const char* clsid, IDispatch** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (clsid == nullptr) return E_INVALIDARG;
  Registry& r = registry();
  const std::string key = normalise(clsid);
  ClassFactory factory = nullptr;
  bool try_load = false;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.classes.find(key);
    if (it != r.classes.end()) {
      factory = it->second;
    } else if (!r.load_tried && r.classes.empty()) {
      // Classes registered in-process (tests, a host that links the control)
      // mean the control is already here: only an empty registry loads it.
      r.load_tried = true;
      try_load = true;
    }
  }
  if (factory == nullptr && try_load && load_control_library(nullptr)) {
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.classes.find(key);
    if (it != r.classes.end()) factory = it->second;
  }
  if (factory == nullptr) return REGDB_E_CLASSNOTREG;
  IDispatch* made = factory();
  if (made == nullptr) return E_FAIL;
  *object = made;
  return S_OK;
}

}  // namespace zurav::automation
