#include "platform/qt_door.h"

#include <utility>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace kit {

namespace {

#if defined(__x86_64__)
// vzeroupper is an AVX instruction: the processor must have it and the system must
// save the upper register halves (XCR0 bits 1 and 2), else it faults.
bool avxUsable() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  if (!(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
  unsigned lo = 0, hi = 0;
  asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (lo & 6u) == 6u;
}
#endif

// Put back on every way out, a return value or an exception alike.
struct Settle {
  Settle() = default;
  Settle(const Settle&) = delete;
  Settle& operator=(const Settle&) = delete;
  ~Settle() { settleVectorState(); }
};

// A device of the host (its screen or a printed page) through the door.
class DoorDevice final : public ForwardingPage<Settle> {
 public:
  explicit DoorDevice(Device* device = nullptr) : ForwardingPage(device) {}
  explicit DoorDevice(std::unique_ptr<PageDevice> page) : ForwardingPage(page.get()), page_(std::move(page)) {}
  ~DoorDevice() override {
    page_.reset();
    settleVectorState();
  }
  void point(Device& device) { forwardTo(device); }

  // Only a page is ever finished: the screen is handed out as a plain device.
  bool finish(std::string& error) override {
    Settle s;
    return page_ ? page_->finish(error) : true;
  }

 private:
  std::unique_ptr<PageDevice> page_;
};

// Every member of the host's interface is handed on here, the ones that do not
// reach Qt as well: then no way out of Qt can be missed.
class DoorHost final : public Host {
 public:
  explicit DoorHost(std::unique_ptr<Host> host) : host_(std::move(host)) {}
  ~DoorHost() override {
    host_.reset();
    settleVectorState();
  }
  Host& inner() { return *host_; }

  void startUp() override {
    Settle s;
    host_->startUp();
  }
  void shutDown() override {
    Settle s;
    host_->shutDown();
  }
  bool interactive() const override {
    Settle s;
    return host_->interactive();
  }
  SizePx screenSize() const override {
    Settle s;
    return host_->screenSize();
  }
  void openMainWindow(int width, int height, const std::string& title) override {
    Settle s;
    host_->openMainWindow(width, height, title);
  }
  bool mainWindowOpen() const override {
    Settle s;
    return host_->mainWindowOpen();
  }
  SizePx clientSize() const override {
    Settle s;
    return host_->clientSize();
  }
  Device& screen() override {
    Settle s;
    screen_.point(host_->screen());
    return screen_;
  }
  void present() override {
    Settle s;
    host_->present();
  }
  void setEventMask(EventMask mask) override {
    Settle s;
    host_->setEventMask(mask);
  }
  RawEvent nextEvent(EventMask mask) override {
    Settle s;
    return host_->nextEvent(mask);
  }
  int messageBox(int buttons, int icon, int defButton, const std::string& text,
                 const std::string& caption) override {
    Settle s;
    return host_->messageBox(buttons, icon, defButton, text, caption);
  }
  bool fileDialog(const FileDialogRequest& request, std::string& chosen) override {
    Settle s;
    return host_->fileDialog(request, chosen);
  }
  bool openChild(int handle, int flags, const std::string& title) override {
    Settle s;
    return host_->openChild(handle, flags, title);
  }
  void closeChild(int handle) override {
    Settle s;
    host_->closeChild(handle);
  }
  void raiseChild(int handle) override {
    Settle s;
    host_->raiseChild(handle);
  }
  void showDocument(int handle, const std::string& path, const rtf::Document& doc) override {
    Settle s;
    host_->showDocument(handle, path, doc);
  }
  void playSound(const std::string& path, const sound::WavFormat& format, bool wait) override {
    Settle s;
    host_->playSound(path, format, wait);
  }
  std::unique_ptr<PageDevice> openPrinter(const std::string& name, const PageSetup& page,
                                          std::string& error) override {
    Settle s;
    std::unique_ptr<PageDevice> opened = host_->openPrinter(name, page, error);
    if (!opened) return nullptr;
    return std::make_unique<DoorDevice>(std::move(opened));
  }
  void dialogLoad(const DialogResource& res) override {
    Settle s;
    host_->dialogLoad(res);
  }
  void dialogShow(int x, int y, int focus) override {
    Settle s;
    host_->dialogShow(x, y, focus);
  }
  void dialogHide() override {
    Settle s;
    host_->dialogHide();
  }
  void dialogPut(int id, const std::string& text) override {
    Settle s;
    host_->dialogPut(id, text);
  }
  std::optional<std::string> dialogGet(int id) override {
    Settle s;
    return host_->dialogGet(id);
  }
  bool hardcopyOptions(int& driver) override {
    Settle s;
    return host_->hardcopyOptions(driver);
  }
  ImageSave saveScreenImage(const std::string& path, ImageFormat format, std::string& error) override {
    Settle s;
    return host_->saveScreenImage(path, format, error);
  }

 private:
  std::unique_ptr<Host> host_;
  DoorDevice screen_;
};

}  // namespace

void settleVectorState() {
#if defined(__x86_64__)
  static const bool avx = avxUsable();
  if (avx) asm volatile("vzeroupper");
#endif
}

std::unique_ptr<Host> throughDoor(std::unique_ptr<Host> host) {
  if (!host) return nullptr;
  return std::make_unique<DoorHost>(std::move(host));
}

Host& behindDoor(Host& host) {
  auto* door = dynamic_cast<DoorHost*>(&host);
  return door ? door->inner() : host;
}

}  // namespace kit
