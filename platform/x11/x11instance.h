#pragma once
// The place of a program's one instance on an X display, claimed as window
// managers and settings daemons claim a screen (WM_S0, _XSETTINGS_S0): a
// selection owned by a window of the running instance, on which that
// instance also writes where it can be reached. Every start on one display
// sees the same selection, whatever its environment and folders.
#include <chrono>
#include <memory>
#include <string>

namespace platform {

class X11InstanceSelection {
 public:
  // Connects to the display in DISPLAY on a connection of its own, which
  // holds the selection for as long as this object lives.
  X11InstanceSelection(const std::string& selection, const std::string& addressProperty);
  ~X11InstanceSelection();
  X11InstanceSelection(const X11InstanceSelection&) = delete;
  X11InstanceSelection& operator=(const X11InstanceSelection&) = delete;

  // False when no display answers.
  bool Connected() const;

  // Takes the selection when nobody owns it, or finds its owner: true when
  // it is now this object's. The look and the take are one step for the X
  // server, so of starts at the same moment exactly one takes it.
  bool TryTake();

  enum class Owner {
    // The owner TryTake found wrote its address, given in `address`.
    Wrote,
    // It went, or let the selection go: try to take it again.
    Gone,
    // It wrote nothing by the deadline.
    Silent,
  };
  // Waits until the owner TryTake found has written its address.
  Owner OwnersAddress(std::chrono::steady_clock::time_point deadline, std::string& address);

  // Writes where this instance can be reached (empty: nowhere), once the
  // selection is this object's.
  void Publish(const std::string& address);

  // The connection's descriptor, to be watched for events while the
  // selection is held.
  int Descriptor() const;
  // Answers what came on the connection; false once another client took
  // the selection.
  bool HandleEvents();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
