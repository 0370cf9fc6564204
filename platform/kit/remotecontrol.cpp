#include "platform/kit/remotecontrol.h"

#include "platform/kit/keyinjector.h"

namespace RemoteControlMBS {

bool MacPressCommandKey(bool down) {
  platform::Injector().ModifierKey(platform::Modifier::Control, down);
  return true;
}

bool MacPressKey(int /*charCode*/, int virtualKey) {
  constexpr int kVirtualKeyV = 9;
  if (virtualKey != kVirtualKeyV) return false;
  platform::Injector().Tap(platform::Key::V);
  return true;
}

}  // namespace RemoteControlMBS
