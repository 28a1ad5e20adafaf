// ILogin: checks the two library credentials against the site's salted
// hash. A verified login is what every action of an entity object needs.
#include <sodium.h>

#include "objects/classes.h"
#include "contract/classes/login.h"
#include "objects/object.h"
#include "site/status.h"

namespace zurav::control {
namespace {

class LoginObject : public Object {
 public:
  explicit LoginObject(const ClassDef& def) : Object(def) {}

  bool verified_login() const override {
    return verified_ && generation_ == Site::instance().generation();
  }
  void set_verified(bool verified) {
    verified_ = verified;
    generation_ = Site::instance().generation();
  }

 private:
  bool verified_ = false;
  uint64_t generation_ = 0;
};

void wipe(std::string& text) {
  if (!text.empty()) sodium_memzero(text.data(), text.size());
}

// VerifyLogin(name, key): one of login_result (0 accepted).
HRESULT verify_login(Object& self, Call& call) {
  std::string name;
  std::string key;
  HRESULT hr = arg_text(call, 0, &name);
  if (SUCCEEDED(hr)) hr = arg_text(call, 1, &key);
  if (FAILED(hr)) {
    wipe(name);
    return hr;
  }
  const int32_t result = Site::instance().verify_login(name, key);
  wipe(name);
  wipe(key);
  static_cast<LoginObject&>(self).set_verified(result == login_result::kAccepted);
  result_i4(call, result);
  return S_OK;
}

}  // namespace

Object* new_login_object(const ClassDef& def) { return new LoginObject(def); }

const ClassDef& login_class() {
  namespace l = contract::login;
  static const ClassOutline outline{&l::kClass, "login", Shape::Login, nullptr, nullptr, nullptr};
  static const ClassDef def(outline, {custom(l::VerifyLogin, &verify_login)});
  return def;
}

}  // namespace zurav::control
