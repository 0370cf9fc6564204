#pragma once
// A push button whose window handles the press and the release itself.
#include <functional>
#include <string>

#include "platform/framework/control.h"

namespace platform {

class PushButton : public Control {
 public:
  PushButton(Window& owner, std::string name);
  std::string Caption() const;
  void SetCaption(const std::string& caption);

  // True asks for the MouseUp of the same press; x and y are in the
  // button's own coordinates.
  std::function<bool(int x, int y)> MouseDown;
  std::function<void(int x, int y)> MouseUp;
  virtual bool Event_MouseDown(int x, int y);
  virtual void Event_MouseUp(int x, int y);
};

}  // namespace platform
