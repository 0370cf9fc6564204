/*
 * Both calls queue a closure on Pastes() instead of sending at once. Injector() is looked up only
 * when the key's turn comes.
 */
#include "platform/kit/remotecontrol.h"

#include "platform/kit/keyinjector.h"
#include "platform/kit/pastequeue.h"

namespace RemoteControlMBS {

bool MacPressCommandKey(bool down) {
  platform::Pastes().Key([down] { platform::Injector().ModifierKey(platform::Modifier::Control, down); });
  return true;
}

bool MacPressKey(int /*charCode*/, int virtualKey) {
  constexpr int kVirtualKeyV = 9;
  // For any other code, nothing is queued.
  if (virtualKey != kVirtualKeyV) return false;
  platform::Pastes().Key([] { platform::Injector().Tap(platform::Key::V); });
  return true;
}

}  // namespace RemoteControlMBS
