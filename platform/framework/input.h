#pragma once
// The global input seam: pointer and key state of the whole desktop,
// whichever application has the focus. The real one reads the X server;
// logic tests install a fake.
#include <functional>
#include <memory>

namespace platform {

// The keys the program asks about, named after what they are, not after a
// keyboard layout.
enum class Key { Escape, KeypadDivide, V };

// Option is Alt, Command is Super on an X desktop.
enum class Modifier { Option, Control, Command, Shift };

// Device input anywhere on the desktop, as the window system reports it.
enum class InputEvent { PointerMoved, ButtonDown, ButtonUp, KeyDown, KeyUp };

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
  // Starts reporting device input to `report` on the GUI thread, input
  // taken in while answering a query included. False when this seam cannot
  // report input.
  virtual bool Report(std::function<void(InputEvent)> report);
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
