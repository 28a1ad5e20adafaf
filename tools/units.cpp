// zurav units: lists the unit types of the site (the units numeric user
// fields are measured in), reading them through the database control as the
// library does.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "contract/classes/unit_type.h"
#include "zurav/automation.h"
#include "zurav/zurav.h"

namespace zurav::cli {
namespace {

namespace u = contract::unit_type;

constexpr const char* kHelp =
    "usage: zurav units\n"
    "\n"
    "Connects to the site of the settings file and lists its unit types: id, name,\n"
    "factor (the metric value of one imperial unit), fuzz, and the metric and\n"
    "imperial symbols. Exit status 0 when the list was read, 1 otherwise.\n"
    "\n"
    "  --help   show this text\n";

// One call of a member; the result in *out (cleared by the caller).
HRESULT call(IDispatch* object, DISPID id, uint16_t flags, std::vector<VARIANT> args,
             VARIANT* out) {
  DISPPARAMS params{args.empty() ? nullptr : args.data(), static_cast<uint32_t>(args.size())};
  const HRESULT hr = object->Invoke(id, flags, &params, out);
  for (VARIANT& a : args) VariantClear(&a);
  return hr;
}

VARIANT number(int16_t value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

// A member's value as text ("?" when it cannot be read).
std::string text_of(IDispatch* object, DISPID id) {
  VARIANT got;
  VariantInit(&got);
  VARIANT text;
  VariantInit(&text);
  std::string answer = "?";
  if (SUCCEEDED(call(object, id, DISPATCH_PROPERTYGET, {}, &got)) &&
      SUCCEEDED(VariantChangeType(&text, &got, 0, VT_BSTR))) {
    answer.clear();
    for (uint32_t i = 0; i < SysStringLen(text.bstrVal); ++i) {
      const OLECHAR c = text.bstrVal[i];
      answer += c < 0x80 ? static_cast<char>(c) : '?';
    }
  }
  VariantClear(&got);
  VariantClear(&text);
  return answer;
}

int16_t status_of(IDispatch* object, DISPID id, std::vector<VARIANT> args) {
  VARIANT got;
  VariantInit(&got);
  int16_t status = -1;
  if (SUCCEEDED(call(object, id, DISPATCH_METHOD, std::move(args), &got)) && got.vt == VT_I2) {
    status = got.iVal;
  }
  VariantClear(&got);
  return status;
}

// Prints the unit types; false when they could not be read.
bool list_units(IDispatch* login) {
  IDispatch* units = nullptr;
  if (FAILED(automation::create_object(u::kClass.clsid, &units)) || units == nullptr) {
    std::printf("the database control gave no unit type object\n");
    return false;
  }
  status_of(units, u::Reset.id, {});
  VARIANT handle;
  VariantInit(&handle);
  handle.vt = VT_DISPATCH;
  handle.pdispVal = login;
  login->AddRef();
  VARIANT none;
  VariantInit(&none);
  call(units, u::Login.id, DISPATCH_PROPERTYPUT, {handle}, &none);
  bool read = true;
  int16_t s = status_of(units, u::Execute.id, {number(4)});
  if (s == 11) {
    std::printf("the site has no unit types\n");
  } else if (s != 0) {
    std::printf("the unit types could not be read (status %d): %s\n", s,
                text_of(units, u::ErrorText.id).c_str());
    read = false;
  } else {
    std::printf("%-4s %-20s %-14s %-10s %-8s %s\n", "id", "name", "factor", "fuzz", "metric",
                "imperial");
    while (s == 0) {
      std::printf("%-4s %-20s %-14s %-10s %-8s %s\n", text_of(units, u::Id.id).c_str(),
                  text_of(units, u::Name.id).c_str(), text_of(units, u::Factor.id).c_str(),
                  text_of(units, u::Fuzz.id).c_str(), text_of(units, u::MetricCode.id).c_str(),
                  text_of(units, u::ImperialCode.id).c_str());
      s = status_of(units, u::Next.id, {});
    }
    if (s != 12) {
      std::printf("the list stopped early (status %d): %s\n", s,
                  text_of(units, u::ErrorText.id).c_str());
      read = false;
    }
  }
  units->Release();
  return read;
}

}  // namespace

int run_units(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    std::fprintf(stderr, "zurav units: unexpected argument '%s'\n\n%s", arg.c_str(), kHelp);
    return 2;
  }
  DB_LoadDataBaseDll(true);
  bool read = false;
  if (IDispatch* login = DBC_CreateLoginObject()) {
    read = list_units(login);
    DBC_FreeLoginObject(login);
  } else {
    std::printf("the site does not accept the login of the settings file; run `zurav status`\n");
  }
  DB_UnLoadDataBaseDll(true);
  return read ? 0 : 1;
}

}  // namespace zurav::cli
