// A host for tests: no window system. What the kit shows is written to a log, one
// line per call; what a user would do comes from queues that the test fills.
//
// The log, one line each (numbers are pixels of the client area, written in the
// shortest form that reads back the same; colours as #rrggbb; texts in double
// quotes with \\, \", \r, \n, \t and other control characters as \xNN escaped):
//
//   StartUp
//   ShutDown
//   WindowOpen <width> <height> "<title>"          (the size the program asked for)
//   Clear <x1> <y1> <x2> <y2> <#colour>
//   Pen <#colour> <width> <dash 0-4>                 (when the pen changes)
//   Xor on | Xor off                                 (when the mode changes)
//   Polyline <n> <x>,<y> <x>,<y> ...
//   Polygon filled|outline <n> <x>,<y> ...
//   Ellipse <cx> <cy> <rx> <ry> filled|outline
//   Text <x> <y> <height> <width> <l|c|r> <baseline|bottom|middle|top> <angle> "<text>"
//   WindowTextStyle <#fg> <#bg> <pixel height>      (before a window text whose colours or size differ from the last)
//   WindowTextAt <x> <y> "<text>"
//   WMessageBox <buttons> <icon> <default> "<text>" "<caption>"
//   WSelectFile <flags> "<filter>" "<title>" "<name passed>" -> "<name chosen>" | -> cancel
//   WindowOpenChild <handle> <flags> "<title>"
//   WindowCloseChild <handle>
//   WindowMakeCurrent <handle>                       (a child window brought to the top)
//   WEditFile <handle> "<path>"                      (the text shown: childText)
//   WPlaySound "<path>" <1 wait | 0>
//   CloseRequest (no more events)                   (the queue was empty: a close request was delivered)
//   WDialogLoad <id> "<caption>"
//   WDialogShow <id> <x> <y> <focus>                (the kit delivers the mode's behaviour itself)
//   WDialogHide <id>
//   WDialogPut <control> "<text>"                   (the text as it stands in the field)
//   WDialogGet <control> "<text>"                   (the text the kit read from the field)
//   DialogField <control> "<text>"                  (a test's typing reached a shown dialog;
//                                                    " (no dialog shown)" or " (no such control)"
//                                                    after it when it was dropped, " (N bytes
//                                                    taken)" when the field's limit cut it)
//   WHardcopyOptions -> 10 | -> cancel               (the print dialog, confirmed with the system printer)
//   SaveImage <pcx|png|bmp> "<path>"                 (the window's picture asked for; no file is written)
//   PageOpen "<name>" <width pt> <height pt>         (openPrinter; the page is 1 unit per point)
//   PageTitle "<title>"                              (after PageOpen, when the job has a title)
//   PageRefused "<reason>"                           (after PageOpen, when setPrinterError holds a reason)
//   Page Clear ... | Page Pen ... | Page Polyline ... (the printer page's primitives, logged as the screen's)
//   PageFinish                                       (the page was finished and handed to the printer)
//
// With the default client size of 10000 x 10000 pixels the window-text units map
// one to one, so a text at (7700, 330) logs as `WindowTextAt 7700 330 "..."`.
// The client size stays what the test set, whatever size the program opens the
// window with.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/kithost.h"

namespace kit {

class RecordingDevice final : public Device {
 public:
  // `prefix` starts each of the device's lines ("Page " for the printer's page).
  RecordingDevice(std::vector<std::string>& log, SizePx size, std::string prefix = {})
      : log_(log), size_(size), prefix_(std::move(prefix)) {}
  void resize(SizePx size) { size_ = size; }

  SizePx size() const override { return size_; }
  void clearRect(float x1, float y1, float x2, float y2, Rgb colour) override;
  void setPen(const Pen& pen) override;
  void setXor(bool on) override;
  void polyline(std::span<const PointF> points) override;
  void polygon(std::span<const PointF> points, bool filled) override;
  void ellipse(float cx, float cy, float rx, float ry, bool filled) override;
  void text(float x, float y, const std::string& text, const TextStyle& style) override;
  void windowText(float x, float y, const std::string& text, Rgb fg, Rgb bg,
                  int pixelHeight) override;

 private:
  std::vector<std::string>& log_;
  SizePx size_;
  std::string prefix_;
  std::optional<Pen> pen_;
  bool xor_ = false;
  std::optional<std::string> textStyle_;
};

class RecordingHost : public Host {
 public:
  explicit RecordingHost(SizePx client = {10000, 10000}, SizePx screen = {1920, 1080});

  // ---- what the test feeds ----
  void pushKey(int code);
  // Mouse events at client pixels (y down); `mods` the bits of word 3.
  void pushMouseDown(int button, float x, float y, int mods = 0);
  void pushMouseMove(float x, float y, int mods = 0);
  // Resize: the client size becomes w x h when the event is delivered.
  void pushResize(int w, int h);
  // Any event by type and values (no mouse position).
  void pushEvent(int type, int win = 0, int value1 = 0, int value2 = 0);
  // A whole record, delivered word for word (words 10 and 11 as given).
  void pushEvent(int type, const EventRecord& record);
  void pushEvent(const RawEvent& ev);
  // The user's typing: the control's text becomes `text` (as much of it as the field
  // takes, when it has a limit), in its turn among the queued events (so it follows
  // whatever the program puts into the field after showing the dialog, and comes
  // before the button pushed after it). It is not an event; it is dropped when no
  // dialog is shown then.
  void pushDialogField(int control, const std::string& text);
  // The close box of a child window (or of the main window, 0) pressed.
  void pushCloseRequest(int win) { pushEvent(CloseRequest, win, -1, 0); }
  // Answers of the next message boxes (exit word; 1 when none is queued).
  void pushBoxAnswer(int exitWord);
  // Answers of the next file dialogs (cancelled when none is queued).
  void pushFileAnswer(const std::string& name);
  void pushFileCancel();
  // Answers of the next hardcopy options dialogs: confirmed (DriverPrinter) or
  // cancelled; cancelled when none is queued.
  void pushOptionsAnswer(bool confirmed);
  // From now on openPrinter refuses with this reason ("" opens again).
  void setPrinterError(const std::string& error) { printerError_ = error; }
  // From now on a printer page fails to finish with this reason ("" finishes again).
  void setPageFinishError(const std::string& error) { finishError_ = error; }
  // From now on saved pictures fail with this result and reason (Saved: they succeed).
  void failImages(ImageSave result, const std::string& error);
  void setInteractive(bool on) { interactive_ = on; }
  // From now on child windows are refused (logged all the same), as a system short of
  // windows would.
  void refuseChildren(bool on) { refuseChildren_ = on; }
  void setScreenSize(SizePx s) { screen_ = s; }

  // ---- what the test reads ----
  const std::vector<std::string>& log() const { return log_; }
  void clearLog() { log_.clear(); }
  std::size_t pendingEvents() const { return events_.size(); }  // typing included
  int shownDialog() const { return dialogShown_ ? dialogId_ : 0; }  // 0 none
  // The control's text in the dialog built last ("" when it has no such control).
  std::string dialogField(int control) const;
  EventMask eventMask() const { return mask_; }
  const std::string& title() const { return title_; }
  bool childOpen(int handle) const { return children_.contains(handle); }
  // The text that WEditFile last showed in the child (paragraphs joined by "\n").
  std::string childText(int handle) const;
  // How often the main window was brought back with the keyboard. Counted, not logged:
  // it moves the keyboard, and the log keeps what the windows show.
  int mainRaises() const { return mainRaises_; }

  // ---- Host ----
  void startUp() override;
  void shutDown() override;
  bool interactive() const override { return interactive_; }
  SizePx screenSize() const override { return screen_; }
  void openMainWindow(int width, int height, const std::string& title) override;
  bool mainWindowOpen() const override { return open_; }
  SizePx clientSize() const override { return device_.size(); }
  Device& screen() override { return device_; }
  void present() override {}
  void setEventMask(EventMask mask) override { mask_ = mask; }
  RawEvent nextEvent(EventMask mask) override;
  int messageBox(int buttons, int icon, int defButton, const std::string& text,
                 const std::string& caption) override;
  bool fileDialog(const FileDialogRequest& request, std::string& chosen) override;
  void dialogLoad(const DialogResource& res) override;
  void dialogShow(int x, int y, int focus) override;
  void dialogHide() override;
  void dialogPut(int id, const std::string& text) override;
  std::optional<std::string> dialogGet(int id) override;
  bool openChild(int handle, int flags, const std::string& title) override;
  void closeChild(int handle) override;
  void raiseChild(int handle) override;
  void raiseMain() override { ++mainRaises_; }
  void showDocument(int handle, const std::string& path, const rtf::Document& doc) override;
  void playSound(const std::string& path, const sound::WavFormat& format, bool wait) override;
  // The page logs into this host's log; it must be finished or dropped before the host goes.
  std::unique_ptr<PageDevice> openPrinter(const std::string& name, const PageSetup& page,
                                          std::string& error) override;
  bool hardcopyOptions(int& driver) override;
  // Logs the request and writes no file.
  ImageSave saveScreenImage(const std::string& path, ImageFormat format, std::string& error) override;

 private:
  struct Typing {
    int control = 0;
    std::string text;
  };
  struct Queued {
    RawEvent ev;
    std::optional<Typing> typing;  // set: the user types instead of an event
  };
  void type(const Typing& t);

  std::vector<std::string> log_;
  RecordingDevice device_;
  SizePx screen_;
  bool interactive_ = true;
  bool open_ = false;
  std::string title_;
  EventMask mask_ = 0;
  std::deque<Queued> events_;
  std::deque<int> boxAnswers_;
  std::deque<std::optional<std::string>> fileAnswers_;
  std::map<int, std::string> children_;  // open child windows and their text
  int mainRaises_ = 0;
  bool refuseChildren_ = false;
  std::deque<bool> optionsAnswers_;
  std::string printerError_;
  std::string finishError_;
  ImageSave imageResult_ = ImageSave::Saved;
  std::string imageError_;
  bool mouseSeen_ = false;
  float mouseX_ = 0, mouseY_ = 0;
  int dialogId_ = 0;  // the dialog built last, 0 none
  bool dialogShown_ = false;
  std::map<int, std::string> fields_;
  std::map<int, int> limits_;  // the most bytes a field takes, for fields with a limit
};

// The log's quoting of a text, for tests that build expected lines.
std::string logQuote(const std::string& text);

}  // namespace kit
