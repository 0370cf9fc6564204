#pragma once
// The clipboard as the toolkit's X connection sees it: which X client has
// the keyboard focus, which one asks for the clipboard's content, and when
// another one takes the clipboard.
//
// An X client is told by the resource-id base of its windows: the server
// gives every client a range of ids of its own, so a window id with the
// server's resource-id mask cleared names the client that made it, as the
// focused window does the application that gets the keys and a
// SelectionRequest's requestor the one that asks.
#include <cstdint>
#include <optional>

class QByteArray;

namespace platform::x11 {

// The client that owns the window with the keyboard focus; 0 without an X
// display, or while the focus is on no window or follows the pointer.
std::uint64_t FocusedClient();

struct ClipboardEvent {
  // Another client asks for the clipboard's content in some type (or for
  // the list of its types), or took the clipboard from this program.
  enum class Kind { Requested, Taken } kind;
  std::uint64_t requestor;  // the client that asks
};
// What a native event of the toolkit says about the CLIPBOARD selection
// this program owns.
std::optional<ClipboardEvent> ClipboardEventOf(const QByteArray& eventType, const void* message);

}  // namespace platform::x11
