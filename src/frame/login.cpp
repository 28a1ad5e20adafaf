// Logins: the per-operation login of the entity operations and the login
// objects a host holds.
#include <string>

#include "frame/credentials.h"
#include "contract/classes.h"
#include "frame/operation.h"
#include "zurav/transaction.h"

namespace zurav::frame {

using automation::Args;
using automation::Driver;
using automation::Ref;

namespace {

// A new ILogin, or a null Ref when the class cannot be created.
Ref create_login() {
  IDispatch* made = nullptr;
  if (FAILED(automation::create_object(contract::login::kClass.clsid, &made))) return Ref();
  return Ref::adopt(made);
}

int32_t verify(IDispatch* login, const char* name, const char* key) {
  Args args;
  args.text(name).text(key);
  return Driver(login).call_i4(contract::login::VerifyLogin.id, args);
}

}  // namespace

Ref make_login() {
  Ref login = create_login();
  if (!login) throw_error("Login", CODE_CREATE_FAILED, "dbLogin->CreateDispatch", "");
  std::string name;
  std::string key;
  std::string problem;
  if (!library_credentials(&name, &key, &problem)) {
    // Without usable settings the login is refused before the control is
    // asked; the message (which file, which fix) is what the user can act on.
    login.reset();
    throw_error("Login", CODE_LOGIN_REFUSED, "dbLogin->VerifyLogin", problem.c_str());
  }
  if (verify(login.get(), name.c_str(), key.c_str()) != 0) {
    login.reset();
    throw_error("Login", CODE_LOGIN_REFUSED, "dbLogin->VerifyLogin", "");
  }
  return login;
}

}  // namespace zurav::frame

IDispatch* DBC_CreateLoginObject() {
  try {
    return zurav::frame::make_login().detach();
  } catch (const CDBCException&) {
    return nullptr;
  }
}

IDispatch* DBC_CreateAndValidateLoginObject(const char* name, const char* key) {
  zurav::automation::Ref login = zurav::frame::create_login();
  if (!login) return nullptr;
  if (zurav::frame::verify(login.get(), name, key) != 0) return nullptr;
  return login.detach();
}

void DBC_FreeLoginObject(IDispatch* login) {
  if (login != nullptr) login->Release();
}
