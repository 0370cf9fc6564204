#pragma once
// Mouse button presses among the events of the toolkit's X connection.
class QByteArray;

namespace platform::x11 {

// The window that a native event of the toolkit reports a mouse button
// press in, whether the X server sent it as a core event or as an XInput 2
// one (the toolkit asks for the latter where the server has it); 0 for any
// other event.
unsigned long PressedWindow(const QByteArray& eventType, const void* message);

}  // namespace platform::x11
