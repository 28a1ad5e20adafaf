// The library's hidden host dialog (template 129), as a model that needs no
// window toolkit: its items with their ids, texts, styles and positions in
// dialog units, whether it is shown and topmost, and the list of log lines
// that makes it the library's debug log. The main control sits on it as
// child 1002.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace zurav::frame {

// Ids of the template and its items.
constexpr int kDialogId = 129;
constexpr int kHideButtonId = 1000;
constexpr int kLogListId = 1001;
constexpr int kControlChildId = 1002;

// Style bits of the template's items.
namespace style {
constexpr uint32_t kPopup = 0x80000000u;
constexpr uint32_t kChild = 0x40000000u;
constexpr uint32_t kVisible = 0x10000000u;
constexpr uint32_t kCaption = 0x00C00000u;
constexpr uint32_t kBorder = 0x00800000u;
constexpr uint32_t kVerticalScroll = 0x00200000u;
constexpr uint32_t kTabStop = 0x00010000u;
constexpr uint32_t kModalFrame = 0x00000080u;  // dialog
constexpr uint32_t kSetFont = 0x00000040u;     // dialog: the template names its font
constexpr uint32_t kPushButton = 0x00000000u;  // button
constexpr uint32_t kNotify = 0x00000001u;      // list: tells the dialog of clicks
constexpr uint32_t kNoIntegralHeight = 0x00000100u;  // list
}  // namespace style

// A rectangle in dialog units.
struct DialogRect {
  int x;
  int y;
  int width;
  int height;
};

struct DialogItem {
  int id;
  std::string kind;  // "button", "listbox" or the class id of a hosted control
  std::string text;
  uint32_t style;
  DialogRect rect;
};

class HostDialog {
 public:
  // Builds the dialog from template 129, hidden.
  HostDialog();
  HostDialog(const HostDialog&) = delete;
  HostDialog& operator=(const HostDialog&) = delete;

  int id() const { return kDialogId; }
  const std::string& caption() const { return caption_; }
  const std::string& font_name() const { return font_name_; }
  int font_size() const { return font_size_; }
  uint32_t style() const { return style_; }
  const DialogRect& rect() const { return rect_; }

  // The items in creation order; null when there is no item with the id.
  const std::vector<DialogItem>& items() const { return items_; }
  const DialogItem* item(int id) const;

  bool shown() const { return shown_; }
  bool topmost() const { return topmost_; }
  // Shows the dialog and puts it above every other window, keeping its place
  // and size.
  void show_topmost();
  void hide();
  // A click on an item: the HIDE button hides the dialog.
  void click(int id);

  // Places a hosted control on the dialog; a child of that id is replaced.
  void attach_child(int id, const std::string& class_id, const std::string& window_name);
  void detach_child(int id);

  // The list box's lines, in the order added.
  const std::vector<std::string>& lines() const { return lines_; }
  void add_line(const std::string& line) { lines_.push_back(line); }

 private:
  std::string caption_;
  std::string font_name_;
  int font_size_;
  uint32_t style_;
  DialogRect rect_;
  std::vector<DialogItem> items_;
  std::vector<std::string> lines_;
  bool shown_ = false;
  bool topmost_ = false;
};

// A new hidden host dialog; every dialog made is kept until process end.
HostDialog& create_host_dialog();
// The dialog made last, or null before the first load.
HostDialog* latest_host_dialog();

// The 24-character form of a local time, e.g. "Wed Jan 02 02:03:55 1980".
std::string time_text(const std::tm& local);
// A log line: the time text, a line feed, one space, the message.
std::string log_line(const std::tm& local, const std::string& message);
// Appends a line stamped with the current local time to the latest host
// dialog; dropped when there is none.
void log_message(const std::string& message);

}  // namespace zurav::frame
