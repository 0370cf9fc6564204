#include "platform/kit/keyinjector.h"

namespace platform {
namespace {

class NoInjector final : public KeyInjector {
 public:
  void ModifierKey(Modifier, bool) override {}
  void Tap(Key) override {}
};

std::unique_ptr<KeyInjector>& Installed() {
  static std::unique_ptr<KeyInjector> injector = std::make_unique<NoInjector>();
  return injector;
}

}  // namespace

KeyInjector& Injector() { return *Installed(); }

void SetInjector(std::unique_ptr<KeyInjector> injector) {
  Installed() = injector ? std::move(injector) : std::make_unique<NoInjector>();
}

}  // namespace platform
