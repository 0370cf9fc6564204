#pragma once
// A picture button: a canvas that shows its backdrop picture, darkens while
// the mouse button is held on it and raises Action for a release inside it.
#include <functional>

#include "platform/framework/control.h"

class ButtonCanvas : public platform::Canvas {
 public:
  ButtonCanvas(platform::Window& owner, std::string name);

  // The mouse button is held on the canvas: the pressed overlay is drawn.
  bool ClickedButton = false;

  // The instance's events, beside the canvas's Paint, MouseDown and MouseUp.
  std::function<void()> Action;

  bool Event_MouseDown(int x, int y) override;
  void Event_MouseUp(int x, int y) override;
  void Event_Paint(platform::Graphics& g) override;
};
