// Stand-in until the X11 seam lands.
#include "platform/x11/x11input.h"
#include "platform/x11/x11keyinjector.h"
namespace platform {
namespace {
// Reports the pointer at its default state, with no key and no modifier ever down.
class NullInput final : public GlobalInput {
 public:
  PointerState Pointer() override { return {}; }
  bool KeyDown(Key) override { return false; }
  bool ModifierDown(Modifier) override { return false; }
};
// Accepts every modifier press and tap and sends nothing.
class NullInjector final : public KeyInjector {
 public:
  void ModifierKey(Modifier, bool) override {}
  void Tap(Key) override {}
};
}  // namespace
// Both makers always return an object, never null.
std::unique_ptr<GlobalInput> MakeX11GlobalInput() { return std::make_unique<NullInput>(); }
std::unique_ptr<KeyInjector> MakeX11KeyInjector() { return std::make_unique<NullInjector>(); }
}  // namespace platform
