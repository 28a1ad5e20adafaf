// Loading and unloading the library, and the debug log exports.
#include <exception>
#include <memory>
#include <string>

#include "cache/cache.h"
#include "frame/host_dialog.h"
#include "frame/module.h"
#include "settings/settings.h"
#include "text/text.h"
#include "zurav/frame.h"

namespace zurav::frame {
namespace {

// The host's code page from the settings; an absent or unknown value keeps
// the current one.
void apply_code_page_setting() {
  settings::Settings values;
  std::string error;
  // Settings that cannot be read do not stop the load; the error text is dropped and the current
  // code page stays.
  if (!settings::load(&values, &error)) return;
  const int code_page = values.get_int_or(settings::kCodePage, 0);
  if (code_page != 0) text::set_code_page(code_page);
}

}  // namespace
}  // namespace zurav::frame

using zurav::frame::module;

void DB_LoadDataBaseDll(bool openConnection) {
  namespace frame = zurav::frame;
  frame::ModuleState& m = module();
  // The dialog must exist before the first log_message, which writes to the latest dialog and
  // drops the line when there is none.
  frame::HostDialog& dialog = frame::create_host_dialog();
  dialog.hide();
  frame::log_message("Starting the database dll");
  frame::apply_code_page_setting();

  // A repeated load keeps the existing control, which stays on the dialog it was created with.
  if (!m.control) {
    HRESULT result = S_OK;
    m.control = frame::CVorbinCADdb::create(&dialog, &result);
    // The caller gets no status from a failed creation. The log holds the result, and the load
    // goes on without a control.
    if (!m.control) {
      frame::log_message("Unable to create the active X Control");
      frame::log_message("Last Error = " + std::to_string(result));
    } else {
      frame::log_message("Created the active X control");
    }
  }
  if (m.control && openConnection) frame::open_control_connection(*m.control);

  frame::reread_database_id();

  // This connection is separate from the control's own and is tried even when the control could
  // not be created.
  if (openConnection && !m.connection_open) {
    m.connection_open = frame::open_persistent_connection();
  }
}

void DB_UnLoadDataBaseDll(bool closeConnection) {
  namespace frame = zurav::frame;
  frame::ModuleState& m = module();
  // Every step runs also when closing the control's connection fails; that
  // failure passes on afterwards.
  std::exception_ptr failure;
  if (m.control) {
    // Moving the control out empties m.control before CloseConnection can throw. The control
    // itself is destroyed at the end of this block, before the persistent connection is closed.
    std::unique_ptr<frame::CVorbinCADdb> control = std::move(m.control);
    try {
      if (closeConnection && control->window_exists()) control->CloseConnection();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (closeConnection && m.connection_open) {
    try {
      frame::close_persistent_connection();
    } catch (...) {
      // The first failure is the one rethrown; a later one does not replace it.
      if (!failure) failure = std::current_exception();
    }
  }
  zurav::cache::unload();
  if (failure) std::rethrow_exception(failure);
}

void DB_ShowDebugDlg() {
  if (zurav::frame::HostDialog* dialog = zurav::frame::latest_host_dialog()) dialog->show_topmost();
}

int zurav_debug_log_line(int index, char* buffer, int capacity) {
  const zurav::frame::HostDialog* dialog = zurav::frame::latest_host_dialog();
  // The sign is tested before the cast, since -1 as std::size_t would become a huge index.
  if (dialog == nullptr || index < 0 || static_cast<std::size_t>(index) >= dialog->lines().size()) {
    return -1;
  }
  const std::string& line = dialog->lines()[static_cast<std::size_t>(index)];
  if (buffer != nullptr && capacity > 0) {
    zurav::text::bounded_copy(buffer, static_cast<std::size_t>(capacity), line);
  }
  // The full length is returned even when the copy was cut, so a call with a null buffer tells the
  // caller to provide this many bytes plus one for the terminator.
  return static_cast<int>(line.size());
}
