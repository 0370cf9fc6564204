#pragma once
// Primary-button events the X server dropped from the master pointer while a
// window manager held it with a synchronous click grab.
//
// Window managers that raise or focus on a click (openbox, fluxbox) take
// each press on a client window with a synchronous grab and replay it to the
// client. Clicks that come faster than the window manager answers queue up
// meanwhile, and now and then the X server drops a release and the next
// press of that queue: the window sees one long press where two clicks were
// made. The slave pointer's own events, which the toolkit also asks for,
// reach the window whatever the grabs; what the master pointer skipped
// between a press and its release is read off them.
#include <deque>
#include <vector>

namespace platform::x11 {

struct ButtonEvent {
  bool press = false;
  unsigned long time = 0;  // the X server's milliseconds
  unsigned long window = 0;
  double x = 0;  // in the window
  double y = 0;
  double rootX = 0;
  double rootY = 0;
  // As the device reports it: a slave device its physical button, the
  // master pointer the logical button the pointer's button map makes of it.
  unsigned button = 1;
  // The keyboard's modifiers when the event was made, in X's mask (Shift 1,
  // Lock 2, Control 4, Mod1 to Mod5 8 to 128).
  unsigned modifiers = 0;
};

// Only the primary button's clicks are followed: logical button 1.
class LostClicks {
 public:
  // The pointer's button map as the server holds it: physical button n is
  // logical button map[n - 1]; a button the map leaves out is itself. A
  // left-handed map makes the primary button physical button 3.
  void MapButtons(std::vector<unsigned char> map);
  // One of the slave pointer's events, as it arrives.
  void Slave(const ButtonEvent& event);
  // One of the master pointer's events, as it arrives: the events the master
  // pointer dropped just before it, oldest first, to be delivered before it,
  // each with its own position and modifiers and with the logical button 1;
  // they leave the button as it was (release, press, ..., press while the
  // window holds a press; press, release before a press). Empty when none
  // were dropped.
  std::vector<ButtonEvent> Master(const ButtonEvent& event);

 private:
  std::vector<unsigned char> map_;
  // The slave pointer's events the master pointer has not yet delivered.
  std::deque<ButtonEvent> slave_;
  // A release matched the oldest of several slave releases of its
  // millisecond: the clicks between it and the newest may be dropped ones,
  // known once the master pointer's next event shows whether it delivers
  // them.
  std::vector<ButtonEvent> undecided_;
  bool held_ = false;
};

}  // namespace platform::x11
