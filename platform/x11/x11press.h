#pragma once
// Mouse button presses among the events of the toolkit's X connection.
#include <optional>

#include "platform/x11/lostclicks.h"

class QByteArray;

namespace platform::x11 {

// The window that a native event of the toolkit reports a mouse button
// press in, whether the X server sent it as a core event or as an XInput 2
// one (the toolkit asks for the latter where the server has it); 0 for any
// other event.
unsigned long PressedWindow(const QByteArray& eventType, const void* message);

struct PointerButton {
  bool master = false;  // the master pointer's, or a slave device's own
  ButtonEvent event;
};
// The primary button's XInput 2 press or release that a native event of the
// toolkit is, from the master pointer or from one of its slave devices.
std::optional<PointerButton> PrimaryButton(const QByteArray& eventType, const void* message);

}  // namespace platform::x11
