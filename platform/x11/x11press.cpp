#include "platform/x11/x11press.h"

// Qt before Xlib: Xlib's macros clash with Qt's names.
#include <QByteArray>

#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>
#include <xcb/xcb.h>

#include <cstdint>

#include "platform/x11/x11connection.h"

namespace platform::x11 {
namespace {

// The head of an XInput 2 device event as the server sends it; the build
// has no xcb header for the extension.
struct DeviceEventHead {
  std::uint8_t responseType;
  std::uint8_t extension;
  std::uint16_t sequence;
  std::uint32_t length;
  std::uint16_t eventType;
  std::uint16_t deviceId;
  std::uint32_t time;
  std::uint32_t detail;
  std::uint32_t root;
  std::uint32_t event;
  std::uint32_t child;
};
static_assert(sizeof(DeviceEventHead) == 32, "an X event's head is 32 bytes");

// XInput's major opcode on Qt's connection; 0 without the extension.
int InputOpcode() {
  static const int opcode = [] {
    Display* display = QtX11Display();
    int major = 0;
    int event = 0;
    int error = 0;
    return display != nullptr && XQueryExtension(display, "XInputExtension", &major, &event, &error) ? major : 0;
  }();
  return opcode;
}

}  // namespace

unsigned long PressedWindow(const QByteArray& eventType, const void* message) {
  if (eventType != "xcb_generic_event_t") return 0;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & 0x7F) {
    case XCB_BUTTON_PRESS: return static_cast<const xcb_button_press_event_t*>(message)->event;
    case XCB_GE_GENERIC: {
      const auto* device = static_cast<const DeviceEventHead*>(message);
      const int opcode = InputOpcode();
      return opcode != 0 && device->extension == opcode && device->eventType == XI_ButtonPress ? device->event : 0;
    }
    default: return 0;
  }
}

}  // namespace platform::x11
