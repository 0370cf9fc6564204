/*
 * Reads two things on the toolkit's own xcb connection: which client has the keyboard focus, and
 * what a native event says about CLIPBOARD. FocusedClient and ClipboardEventOf both reduce a
 * window id to its client by clearing the server's resource-id mask, so their results can be
 * compared directly. The CLIPBOARD atom is interned once and reused.
 */
#include "platform/x11/x11selection.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/x11/x11connection.h"

namespace platform::x11 {
namespace {

// xcb allocates each reply with malloc, so std::free releases it when the pointer goes.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Clipboard(xcb_connection_t* connection) {
  // Interned on the first call with that call's connection and kept for the program's life; a
  // failed round trip leaves XCB_ATOM_NONE for good.
  static const xcb_atom_t atom = [connection] {
    static constexpr char kName[] = "CLIPBOARD";
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(kName), kName), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  }();
  return atom;
}

// With a mask of 0x001FFFFF, window 0x04600007 gives 0x04600000, as does any other window of that
// client.
std::uint64_t ClientOf(xcb_connection_t* connection, xcb_window_t window) {
  return window & ~xcb_get_setup(connection)->resource_id_mask;
}

}  // namespace

std::uint64_t FocusedClient() {
  xcb_connection_t* connection = QtXcbConnection();
  if (connection == nullptr) return 0;
  const Reply<xcb_get_input_focus_reply_t> reply(
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
  // None and PointerRoot name no window, so they have no client to report.
  if (!reply || reply->focus == XCB_NONE || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return 0;
  return ClientOf(connection, reply->focus);
}

std::optional<ClipboardEvent> ClipboardEventOf(const QByteArray& eventType, const void* message) {
  if (eventType != "xcb_generic_event_t") return std::nullopt;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks an event sent through SendEvent; masking it lets those match too.
  const int type = event->response_type & 0x7F;
  if (type != XCB_SELECTION_REQUEST && type != XCB_SELECTION_CLEAR) return std::nullopt;
  xcb_connection_t* connection = QtXcbConnection();
  if (connection == nullptr) return std::nullopt;
  if (type == XCB_SELECTION_CLEAR) {
    const auto* clear = static_cast<const xcb_selection_clear_event_t*>(message);
    // A clear of PRIMARY or any other selection is not the clipboard's.
    if (clear->selection != Clipboard(connection)) return std::nullopt;
    return ClipboardEvent{ClipboardEvent::Kind::Taken, 0};
  }
  const auto* request = static_cast<const xcb_selection_request_event_t*>(message);
  if (request->selection != Clipboard(connection)) return std::nullopt;
  return ClipboardEvent{ClipboardEvent::Kind::Requested, ClientOf(connection, request->requestor)};
}

}  // namespace platform::x11
