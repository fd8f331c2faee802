#include "platform/qthost/qt_door.h"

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

// Every member of the host's interface is handed on, the ones that do not reach Qt as
// well: then no way out of Qt can be missed. The screen and the printed pages are
// handed out through the door too.
class DoorHost final : public ForwardingHost<Settle> {
 public:
  explicit DoorHost(std::unique_ptr<Host> host) : ForwardingHost(std::move(host)) {}
  ~DoorHost() override {
    dropInner();
    settleVectorState();
  }

  Device& screen() override {
    screen_.point(ForwardingHost::screen());
    return screen_;
  }
  std::unique_ptr<PageDevice> openPrinter(const std::string& name, const PageSetup& page,
                                          std::string& error) override {
    std::unique_ptr<PageDevice> opened = ForwardingHost::openPrinter(name, page, error);
    if (!opened) return nullptr;
    return std::make_unique<DoorDevice>(std::move(opened));
  }

 private:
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
