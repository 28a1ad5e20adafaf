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
  // The credentials as last seen: VerifyLogin checks them against the
  // settings file as it is now. Only a refusal makes the library look at the
  // file itself, for credentials that changed or for what is wrong with it.
  const Credentials used = library_credentials(false);
  if (used.ok && verify(login.get(), used.name.c_str(), used.key.c_str()) == 0) return login;
  const Credentials now = library_credentials(true);
  if (!now.ok) {
    // Without usable settings the login is refused; the message (which
    // file, which fix) is what the user can act on.
    login.reset();
    throw_error("Login", CODE_LOGIN_REFUSED, "dbLogin->VerifyLogin", now.error.c_str());
  }
  if (now.from != used.from && verify(login.get(), now.name.c_str(), now.key.c_str()) == 0) {
    return login;
  }
  login.reset();
  throw_error("Login", CODE_LOGIN_REFUSED, "dbLogin->VerifyLogin", "");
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
