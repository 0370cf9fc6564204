#pragma once
// Mouse button presses among the events of the toolkit's X connection.
#include <QtCore/qnamespace.h>

#include <optional>
#include <vector>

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
// The XInput 2 button press or release that a native event of the toolkit
// is, from the master pointer or from one of its slave devices.
std::optional<PointerButton> DeviceButton(const QByteArray& eventType, const void* message);

// Whether a native event of the toolkit tells that the pointer's button map
// changed.
bool PointerMapChanged(const QByteArray& eventType, const void* message);
// The pointer's button map (physical button n is logical button map[n - 1]),
// read from the server on the toolkit's connection.
std::vector<unsigned char> PointerMap();

// The toolkit's modifiers for an X modifier mask, as the toolkit reads the
// mask of its own mouse events.
Qt::KeyboardModifiers ToolkitModifiers(unsigned state);

}  // namespace platform::x11
