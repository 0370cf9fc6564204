#include "platform/framework/input.h"

namespace platform {
namespace {

class NoInput final : public GlobalInput {
 public:
  PointerState Pointer() override { return {}; }
  bool KeyDown(Key) override { return false; }
  bool ModifierDown(Modifier) override { return false; }
};

std::unique_ptr<GlobalInput>& Installed() {
  static std::unique_ptr<GlobalInput> input = std::make_unique<NoInput>();
  return input;
}

}  // namespace

GlobalInput& Input() { return *Installed(); }

void SetInput(std::unique_ptr<GlobalInput> input) {
  Installed() = input ? std::move(input) : std::make_unique<NoInput>();
}

}  // namespace platform
