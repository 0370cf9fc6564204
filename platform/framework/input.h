#pragma once
// The global input seam: pointer and key state of the whole desktop,
// whichever application has the focus. The real one reads the X server;
// logic tests install a fake.
#include <bitset>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// The keys the program asks about, named after what they are, not after a
// keyboard layout.
enum class Key { Escape, KeypadDivide, V };

// Option is Alt, Command is Super on an X desktop.
enum class Modifier { Option, Control, Command, Shift };

// Device input anywhere on the desktop, as the window system reports it;
// Recorded: states taken in before are now given by ChangesAfter.
enum class InputEvent { PointerMoved, ButtonDown, ButtonUp, KeyDown, KeyUp, Recorded };

struct PointerState {
  int x = 0;
  int y = 0;
  bool buttonDown = false;  // the primary button
  bool operator==(const PointerState&) const = default;
};

// The primary button and the keys the program asks about at one moment,
// with the pointer where it was when the program took that moment in.
struct InputState {
  PointerState pointer;
  std::bitset<3> keys;       // by Key
  std::bitset<4> modifiers;  // by Modifier
  bool Down(Key key) const { return keys[static_cast<size_t>(key)]; }
  bool Down(Modifier modifier) const { return modifiers[static_cast<size_t>(modifier)]; }
  bool operator==(const InputState&) const = default;
};

class GlobalInput {
 public:
  virtual ~GlobalInput() = default;
  // One query of the pointer: position in the window system's own
  // coordinates (the X root window's, as the toolkit's windows use them;
  // System::MouseX and MouseY turn it into global ones) and button.
  virtual PointerState Pointer() = 0;
  virtual bool KeyDown(Key key) = 0;
  // True when any key that carries the modifier is down.
  virtual bool ModifierDown(Modifier modifier) = 0;
  // Starts reporting device input to `report` on the GUI thread, input
  // taken in while answering a query included. False when this seam cannot
  // report input.
  virtual bool Report(std::function<void(InputEvent)> report);
  // The states the input went through, one for each press or release of
  // the primary button or of a key asked about, numbered in order from 1
  // on: those after the number `seen`, the latest last. Only the latest
  // few are kept. A state is given once its position is known: the
  // pointer's where the button went down or up, when the window system
  // tells that with the program's own windows' events, which the program
  // may take in later than the state. A seam that keeps no record of them
  // gives none.
  virtual std::vector<InputState> ChangesAfter(unsigned long seen);
  // The number of the latest state given so far; 0 before any.
  virtual unsigned long LatestChange();
};

// The installed seam. Until one is installed, a seam that reports nothing
// pressed and the pointer at 0, 0 answers.
GlobalInput& Input();
void SetInput(std::unique_ptr<GlobalInput> input);

namespace detail {
// Whether the installed seam reports device input.
bool InputReported();
// The device input events reported so far.
unsigned long InputEventCount();
}  // namespace detail

}  // namespace platform
