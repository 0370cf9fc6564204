#pragma once
// The key injection seam: synthetic key presses that reach whichever
// application has the keyboard focus. The real one uses XTest; logic tests
// install a fake that records the calls.
#include <cstdint>
#include <memory>

#include "platform/framework/input.h"

namespace platform {

class KeyInjector {
 public:
  virtual ~KeyInjector() = default;
  virtual void ModifierKey(Modifier modifier, bool down) = 0;
  // Presses and releases the key.
  virtual void Tap(Key key) = 0;
  // The application that has the keyboard focus, which the keys reach: the
  // same number as for the application that asks for the clipboard's
  // content (see PasteQueue); 0 when it cannot be told.
  virtual std::uint64_t Focus() = 0;
};

KeyInjector& Injector();
void SetInjector(std::unique_ptr<KeyInjector> injector);

}  // namespace platform
