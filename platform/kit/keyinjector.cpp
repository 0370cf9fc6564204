#include "platform/kit/keyinjector.h"

#include <QTimer>
#include <chrono>

#include "platform/framework/system.h"
#include "platform/kit/pastequeue.h"

namespace platform {
namespace {

class NoInjector final : public KeyInjector {
 public:
  void ModifierKey(Modifier, bool) override {}
  void Tap(Key) override {}
  std::uint64_t Focus() override { return 0; }
};

std::unique_ptr<KeyInjector>& Installed() {
  static std::unique_ptr<KeyInjector> injector = std::make_unique<NoInjector>();
  return injector;
}

// The queue of the keys for the installed injector, with the entries they
// paste; its wake-ups come from the event loop.
struct Queue {
  QTimer wake;
  PasteQueue pastes{{
      [this](int milliseconds) {
        if (milliseconds < 0) {
          wake.stop();
        } else {
          wake.start(milliseconds);
        }
      },
      [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
      },
      [] { return Injector().Focus(); },
      [](const std::string& line) { System::DebugLog(line); },
  }};
  Queue() {
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, [this] { pastes.Wake(); });
  }
};

std::unique_ptr<Queue>& InstalledQueue() {
  static std::unique_ptr<Queue> queue;
  return queue;
}

}  // namespace

KeyInjector& Injector() { return *Installed(); }

void SetInjector(std::unique_ptr<KeyInjector> injector) {
  Installed() = injector ? std::move(injector) : std::make_unique<NoInjector>();
  // What waited was meant for the desktop of the injector before.
  InstalledQueue().reset();
}

PasteQueue& Pastes() {
  if (!InstalledQueue()) InstalledQueue() = std::make_unique<Queue>();
  return InstalledQueue()->pastes;
}

}  // namespace platform
