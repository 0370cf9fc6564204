#pragma once
// The global input seam: pointer and key state of the whole desktop,
// whichever application has the focus. The real one reads the X server;
// logic tests install a fake.
#include <memory>

namespace platform {

// The keys the program asks about, named after what they are, not after a
// keyboard layout.
enum class Key { Escape, KeypadDivide, V };

// Option is Alt, Command is Super on an X desktop.
enum class Modifier { Option, Control, Command, Shift };

struct PointerState {
  int x = 0;
  int y = 0;
  bool buttonDown = false;  // the primary button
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
};

// The installed seam. Until one is installed, a seam that reports nothing
// pressed and the pointer at 0, 0 answers.
GlobalInput& Input();
void SetInput(std::unique_ptr<GlobalInput> input);

}  // namespace platform
