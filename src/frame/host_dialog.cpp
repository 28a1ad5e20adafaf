/*
 * Keeps the host dialog as plain data, with a vector of items, two visibility flags and a list of
 * log lines, and draws nothing. Dialogs are made through create_host_dialog, which appends them to
 * one process-wide list, and the last entry is the one that log_message writes to. A message
 * logged before the first dialog exists is dropped, so a dialog has to be created before anything
 * is logged. Each log line is put together from time_text and the message, then stored in the
 * dialog.
 */
#include "frame/host_dialog.h"

#include <cstdio>
#include <memory>

namespace zurav::frame {

HostDialog::HostDialog()
    : caption_("Database DLL"),
      font_name_("MS Shell Dlg"),
      font_size_(8),
      style_(style::kPopup | style::kCaption | style::kModalFrame | style::kSetFont),
      rect_{0, 0, 242, 146} {
  items_.push_back(DialogItem{kHideButtonId, "button", "HIDE",
                              style::kPushButton | style::kVisible | style::kTabStop,
                              DialogRect{190, 126, 48, 16}});
  items_.push_back(DialogItem{kLogListId, "listbox", "",
                              style::kVisible | style::kBorder | style::kVerticalScroll |
                                  style::kTabStop | style::kNotify | style::kNoIntegralHeight,
                              DialogRect{4, 2, 232, 118}});
}

// The pointer leads into items_, so attaching or detaching a child can invalidate it. Look the
// item up again after such a change.
const DialogItem* HostDialog::item(int id) const {
  for (const DialogItem& i : items_) {
    if (i.id == id) return &i;
  }
  return nullptr;
}

void HostDialog::show_topmost() {
  shown_ = true;
  topmost_ = true;
}

// Only shown_ is cleared; topmost_ keeps its value after a hide.
void HostDialog::hide() { shown_ = false; }

void HostDialog::click(int id) {
  if (id == kHideButtonId) hide();
}

void HostDialog::attach_child(int id, const std::string& class_id, const std::string& window_name) {
  // Removing an earlier child first keeps the id unique, which item() relies on because it stops
  // at the first match.
  detach_child(id);
  // A child window with an empty rectangle: the control shows nothing.
  items_.push_back(DialogItem{id, class_id, window_name, style::kChild, DialogRect{0, 0, 0, 0}});
}

void HostDialog::detach_child(int id) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->id == id) {
      items_.erase(it);
      // The erase invalidates the iterator, so the loop must end here.
      return;
    }
  }
}

namespace {

// Every dialog made, released at process end. A namespace-scope object is
// made when the library is loaded, so it outlives the static objects of the
// host, whose destructors may still unload the library.
std::vector<std::unique_ptr<HostDialog>> g_dialogs;

std::vector<std::unique_ptr<HostDialog>>& dialogs() { return g_dialogs; }

}  // namespace

HostDialog& create_host_dialog() {
  // The vector holds pointers, so references handed out earlier stay valid when it grows.
  dialogs().push_back(std::make_unique<HostDialog>());
  return *dialogs().back();
}

HostDialog* latest_host_dialog() { return dialogs().empty() ? nullptr : dialogs().back().get(); }

std::string time_text(const std::tm& local) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* day = local.tm_wday >= 0 && local.tm_wday < 7 ? kDays[local.tm_wday] : "???";
  const char* month = local.tm_mon >= 0 && local.tm_mon < 12 ? kMonths[local.tm_mon] : "???";
  char buffer[64];
  // tm_year counts from 1900, so 80 is printed as 1980.
  std::snprintf(buffer, sizeof buffer, "%s %s %02d %02d:%02d:%02d %d", day, month, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
  return buffer;
}

std::string log_line(const std::tm& local, const std::string& message) {
  return time_text(local) + "\n " + message;
}

void log_message(const std::string& message) {
  HostDialog* dialog = latest_host_dialog();
  if (dialog == nullptr) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  dialog->add_line(log_line(local, message));
}

}  // namespace zurav::frame
