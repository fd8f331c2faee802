// What the kit needs from the system it runs on: the Qt host for the program, the
// recording host for tests. A host knows pixels, windows and system dialogs only;
// the kit's units, palette, event records and error numbers stay in the kit.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/formats/device.h"
#include "platform/formats/picturefile.h"
#include "platform/formats/rtf.h"
#include "platform/kit/dialogres.h"
#include "platform/kit/hardcopy.h"
#include "platform/kit/kit.h"
#include "platform/kit/sound.h"
#include "platform/runtime/runtime.h"

namespace kit {

// An event as the host sees it. The kit turns it into the event record.
struct RawEvent {
  int type = 0;      // the kit's event types (kit.h)
  int win = 0;       // 0 the main window
  int value1 = 0;    // key code, mouse button, control id; -1 for a move or a close request
  int value2 = 0;    // mouse events: modifier and button bits
  bool hasPosition = false;  // the mouse position below is known
  float x = 0, y = 0;        // mouse position in client pixels (y down)
  int width = 0, height = 0; // resize: the new client size
  // Test feeds may hand the whole record: it is delivered as it is.
  bool literal = false;
  EventRecord record;
  // The host has no event and nobody can send one (an unattended run): the kit
  // delivers this one (a close request of the main window) whatever is enabled.
  bool exhausted = false;
};

// Bit (1 << type) set: events of that type are delivered.
using EventMask = uint32_t;
constexpr EventMask eventBit(int type) { return type >= 0 && type < 32 ? EventMask{1} << type : 0; }

// One pair of the file dialog's filter: "QWK Files|*.qwk|" gives {"QWK Files", "*.qwk"}.
struct FileFilter {
  std::string description;
  std::string pattern;
};

struct FileDialogRequest {
  std::string filterText;           // as the program passed it
  std::vector<FileFilter> filters;  // the same, split into pairs
  int flags = 0;                    // FileDialogFlags
  std::string title;
  std::string name;                 // the name buffer as passed, trailing blanks removed
};

// Bits of the file dialog's flags.
enum FileDialogFlags : int {
  FileSave = 1,       // a save dialog (else an open dialog)
  FilePrompt = 2,     // open: ask before taking a name that does not exist; save: before overwriting
  FileKeepFolder = 8, // the chosen file's folder becomes the working directory
};

// Formats of the window's saved picture (IGrSaveImage), from the file's extension.
enum class ImageFormat : int { Pcx, Png, Bmp };

class Host {
 public:
  virtual ~Host() = default;

  virtual void startUp() = 0;
  virtual void shutDown() = 0;  // closes the windows; boxes may still be shown afterwards
  // Someone can answer boxes and send events.
  virtual bool interactive() const = 0;
  virtual SizePx screenSize() const = 0;

  virtual void openMainWindow(int width, int height, const std::string& title) = 0;
  virtual bool mainWindowOpen() const = 0;
  virtual SizePx clientSize() const = 0;
  // The main window's client area; valid while the window is open.
  virtual Device& screen() = 0;
  // Shows what has been drawn so far.
  virtual void present() = 0;

  // Which event types the kit delivers; the host may drop the others at once.
  virtual void setEventMask(EventMask mask) = 0;
  // Blocks until the next event of a type in the mask.
  virtual RawEvent nextEvent(EventMask mask) = 0;

  // Modal message box; returns the exit word (1 confirmed).
  virtual int messageBox(int buttons, int icon, int defButton, const std::string& text,
                         const std::string& caption) = 0;
  // Modal file dialog; true and `chosen` the full name when confirmed.
  virtual bool fileDialog(const FileDialogRequest& request, std::string& chosen) = 0;

  // Child windows: opened (shown at once) under the kit's handle, false when the
  // host cannot. Closing the window from outside sends a close request with the
  // handle as its window and leaves the window open.
  virtual bool openChild(int handle, int flags, const std::string& title) {
    (void)handle, (void)flags, (void)title;
    return true;
  }
  virtual void closeChild(int handle) { (void)handle; }
  // Brings a child to the top without the keyboard: that stays where it was.
  virtual void raiseChild(int handle) { (void)handle; }
  // The main window back on top with the keyboard, after a child was brought before it.
  virtual void raiseMain() {}
  // Shows the document read-only in the child; `path` the file it was read from.
  virtual void showDocument(int handle, const std::string& path, const rtf::Document& doc) {
    (void)handle, (void)path, (void)doc;
  }
  // Plays the samples of the WAV file at `path`, laid out as `format` says. wait:
  // returns once it has played, and in any case after sound::kLongestWait; else
  // returns at once while it plays.
  virtual void playSound(const std::string& path, const sound::WavFormat& format, bool wait) {
    (void)path, (void)format, (void)wait;
  }

  // The system printer's page (DriverPrinter; `name` is the output name, "prn" for the
  // printer chosen last). Nullptr, with the reason in `error`, when there is none.
  virtual std::unique_ptr<PageDevice> openPrinter(const std::string& name, const PageSetup& page,
                                                  std::string& error) {
    (void)name;
    (void)page;
    error = "no printer";
    return nullptr;
  }

  // ---- dialogs: the kit checks numbers and ids, the host only builds and shows ----
  // Builds the dialog from its resource, hidden; it replaces the one built before.
  virtual void dialogLoad(const DialogResource& res) { (void)res; }
  // x, y screen pixels, or -1, -1 centred; focus a control id or 0.
  virtual void dialogShow(int x, int y, int focus) {
    (void)x;
    (void)y;
    (void)focus;
  }
  virtual void dialogHide() {}
  virtual void dialogPut(int id, const std::string& text) {
    (void)id;
    (void)text;
  }
  // The control's text as it stands now; nullopt when the host builds no dialogs
  // (the kit then answers with the text put last).
  virtual std::optional<std::string> dialogGet(int id) {
    (void)id;
    return std::nullopt;
  }

  // The system's print dialog on the printer that openPrinter("prn") draws on, so
  // that what the user picks there is used by the next printed copy. True when
  // confirmed, with `driver` the driver chosen (DriverPrinter, the system printer). Where
  // nobody can answer it the dialog counts as cancelled.
  virtual bool hardcopyOptions(int& driver) {
    (void)driver;
    return false;
  }

  // Writes the main window's picture to `path` in the format; on failure `error`
  // names the file and the reason.
  virtual ImageSave saveScreenImage(const std::string& path, ImageFormat format, std::string& error) {
    (void)format;
    error = path + ": this host keeps no window picture";
    return ImageSave::NotWritten;
  }
};

// A host that hands every call on to another host as it is; a host that treats some
// of them otherwise overrides just those. An `Around` is made before each call is
// handed on and dropped after it returns or throws, for a host that must set something
// right after every call into the other one.
template <class Around = NothingAround>
class ForwardingHost : public Host {
 public:
  explicit ForwardingHost(std::unique_ptr<Host> to) : to_(std::move(to)) {}
  Host& inner() { return *to_; }

  void startUp() override {
    [[maybe_unused]] Around around;
    to_->startUp();
  }
  void shutDown() override {
    [[maybe_unused]] Around around;
    to_->shutDown();
  }
  bool interactive() const override {
    [[maybe_unused]] Around around;
    return to_->interactive();
  }
  SizePx screenSize() const override {
    [[maybe_unused]] Around around;
    return to_->screenSize();
  }
  void openMainWindow(int width, int height, const std::string& title) override {
    [[maybe_unused]] Around around;
    to_->openMainWindow(width, height, title);
  }
  bool mainWindowOpen() const override {
    [[maybe_unused]] Around around;
    return to_->mainWindowOpen();
  }
  SizePx clientSize() const override {
    [[maybe_unused]] Around around;
    return to_->clientSize();
  }
  Device& screen() override {
    [[maybe_unused]] Around around;
    return to_->screen();
  }
  void present() override {
    [[maybe_unused]] Around around;
    to_->present();
  }
  void setEventMask(EventMask mask) override {
    [[maybe_unused]] Around around;
    to_->setEventMask(mask);
  }
  RawEvent nextEvent(EventMask mask) override {
    [[maybe_unused]] Around around;
    return to_->nextEvent(mask);
  }
  int messageBox(int buttons, int icon, int defButton, const std::string& text,
                 const std::string& caption) override {
    [[maybe_unused]] Around around;
    return to_->messageBox(buttons, icon, defButton, text, caption);
  }
  bool fileDialog(const FileDialogRequest& request, std::string& chosen) override {
    [[maybe_unused]] Around around;
    return to_->fileDialog(request, chosen);
  }
  bool openChild(int handle, int flags, const std::string& title) override {
    [[maybe_unused]] Around around;
    return to_->openChild(handle, flags, title);
  }
  void closeChild(int handle) override {
    [[maybe_unused]] Around around;
    to_->closeChild(handle);
  }
  void raiseChild(int handle) override {
    [[maybe_unused]] Around around;
    to_->raiseChild(handle);
  }
  void raiseMain() override {
    [[maybe_unused]] Around around;
    to_->raiseMain();
  }
  void showDocument(int handle, const std::string& path, const rtf::Document& doc) override {
    [[maybe_unused]] Around around;
    to_->showDocument(handle, path, doc);
  }
  void playSound(const std::string& path, const sound::WavFormat& format, bool wait) override {
    [[maybe_unused]] Around around;
    to_->playSound(path, format, wait);
  }
  std::unique_ptr<PageDevice> openPrinter(const std::string& name, const PageSetup& page,
                                          std::string& error) override {
    [[maybe_unused]] Around around;
    return to_->openPrinter(name, page, error);
  }
  void dialogLoad(const DialogResource& res) override {
    [[maybe_unused]] Around around;
    to_->dialogLoad(res);
  }
  void dialogShow(int x, int y, int focus) override {
    [[maybe_unused]] Around around;
    to_->dialogShow(x, y, focus);
  }
  void dialogHide() override {
    [[maybe_unused]] Around around;
    to_->dialogHide();
  }
  void dialogPut(int id, const std::string& text) override {
    [[maybe_unused]] Around around;
    to_->dialogPut(id, text);
  }
  std::optional<std::string> dialogGet(int id) override {
    [[maybe_unused]] Around around;
    return to_->dialogGet(id);
  }
  bool hardcopyOptions(int& driver) override {
    [[maybe_unused]] Around around;
    return to_->hardcopyOptions(driver);
  }
  ImageSave saveScreenImage(const std::string& path, ImageFormat format, std::string& error) override {
    [[maybe_unused]] Around around;
    return to_->saveScreenImage(path, format, error);
  }

 protected:
  // For a host that must see the other one gone before it ends itself.
  void dropInner() { to_.reset(); }

 private:
  std::unique_ptr<Host> to_;
};

// Installs the host (the kit takes it over and starts afresh: not started, no
// window, default events and units). nullptr leaves the kit without a host: boxes
// then go to standard error and file dialogs are cancelled.
void setHost(std::unique_ptr<Host> host);
Host* host();

// The box as written where nobody can answer it, as the runtime writes its own.
using rt::boxLines;
using rt::writeBox;

// For the kit's routine groups outside kit.cpp: the exit word that
// WDialogInfo(InfoExitWord) answers next, the kit error that WErrorNumber(LatestError)
// answers next, and whether the main window is open (kit error ErrNotStarted or
// ErrNoWindow set when not).
void setDialogExitWord(int word);
void setKitError(int number);
bool kitWindowReady();

// "Name|*.ext|Other|*.a;*.b|" as pairs; an odd trailing description gets pattern "*".
std::vector<FileFilter> splitFilter(const std::string& filterText);

}  // namespace kit
