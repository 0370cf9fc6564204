#include "platform/x11/x11press.h"

// Qt before Xlib: Xlib's macros clash with Qt's names.
#include <QByteArray>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/x11/x11connection.h"

namespace platform::x11 {
namespace {

// An XInput 2 device event as xcb hands it over (the server's event with
// the full sequence number put in after the first 32 bytes); the build has
// no xcb header for the extension.
struct DeviceEvent {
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
  std::uint32_t fullSequence;
  std::int32_t rootX;  // 16.16 fixed point
  std::int32_t rootY;
  std::int32_t eventX;
  std::int32_t eventY;
  std::uint16_t buttonsLength;
  std::uint16_t valuatorsLength;
  std::uint16_t sourceId;
  std::uint16_t pad;
  std::uint32_t flags;
  std::uint32_t baseModifiers;
  std::uint32_t latchedModifiers;
  std::uint32_t lockedModifiers;
  std::uint32_t effectiveModifiers;
};
static_assert(offsetof(DeviceEvent, rootX) == 36, "xcb puts the full sequence number after the first 32 bytes");
static_assert(offsetof(DeviceEvent, effectiveModifiers) == 76, "the modifiers follow the flags");

double FromFixed(std::int32_t value) { return value / 65536.0; }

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
      const auto* device = static_cast<const DeviceEvent*>(message);
      const int opcode = InputOpcode();
      return opcode != 0 && device->extension == opcode && device->eventType == XI_ButtonPress ? device->event : 0;
    }
    default: return 0;
  }
}

std::optional<PointerButton> DeviceButton(const QByteArray& eventType, const void* message) {
  if (eventType != "xcb_generic_event_t") return std::nullopt;
  const auto* generic = static_cast<const xcb_generic_event_t*>(message);
  if ((generic->response_type & 0x7F) != XCB_GE_GENERIC) return std::nullopt;
  const auto* device = static_cast<const DeviceEvent*>(message);
  const int opcode = InputOpcode();
  if (opcode == 0 || device->extension != opcode) return std::nullopt;
  if (device->eventType != XI_ButtonPress && device->eventType != XI_ButtonRelease) return std::nullopt;
  // Presses made up from touches follow the touch, not the pointer.
  if ((device->flags & XIPointerEmulated) != 0) return std::nullopt;
  PointerButton button;
  // A slave device reports itself as the source; the master pointer names
  // the slave it passes on.
  button.master = device->deviceId != device->sourceId;
  button.event = {device->eventType == XI_ButtonPress,
                  device->time,
                  device->event,
                  FromFixed(device->eventX),
                  FromFixed(device->eventY),
                  FromFixed(device->rootX),
                  FromFixed(device->rootY),
                  device->detail,
                  device->effectiveModifiers};
  return button;
}

bool PointerMapChanged(const QByteArray& eventType, const void* message) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  return (event->response_type & 0x7F) == XCB_MAPPING_NOTIFY &&
         static_cast<const xcb_mapping_notify_event_t*>(message)->request == XCB_MAPPING_POINTER;
}

std::vector<unsigned char> PointerMap() {
  Display* display = QtX11Display();
  if (display == nullptr) return {};
  // The core protocol allows at most 255 buttons.
  std::vector<unsigned char> map(255);
  map.resize(static_cast<std::size_t>(XGetPointerMapping(display, map.data(), static_cast<int>(map.size()))));
  return map;
}

Qt::KeyboardModifiers ToolkitModifiers(unsigned state) {
  Display* display = QtX11Display();
  const auto mask = [&](std::initializer_list<KeySym> keysyms) {
    unsigned bits = 0;
    if (display != nullptr) {
      for (const KeySym keysym : keysyms) bits |= XkbKeysymToModifiers(display, keysym);
    }
    return bits;
  };
  // The modifier each key sets, found as the toolkit finds it: Meta is the
  // Meta keys' modifier unless Alt has it too, else Super's, else Hyper's.
  const unsigned alt = mask({XK_Alt_L, XK_Alt_R});
  unsigned meta = mask({XK_Meta_L, XK_Meta_R});
  if (meta == alt) meta = 0;
  if (meta == 0) meta = mask({XK_Super_L, XK_Super_R});
  if (meta == 0) meta = mask({XK_Hyper_L, XK_Hyper_R});
  const unsigned groupSwitch = mask({XK_Mode_switch});

  Qt::KeyboardModifiers modifiers;
  if ((state & ShiftMask) != 0) modifiers |= Qt::ShiftModifier;
  if ((state & ControlMask) != 0) modifiers |= Qt::ControlModifier;
  if ((state & alt) != 0) modifiers |= Qt::AltModifier;
  if ((state & meta) != 0) modifiers |= Qt::MetaModifier;
  if ((state & groupSwitch) != 0) modifiers |= Qt::GroupSwitchModifier;
  return modifiers;
}

}  // namespace platform::x11
