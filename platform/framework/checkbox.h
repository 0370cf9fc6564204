#pragma once
// A check box with its caption to the right of the box.
#include <functional>
#include <string>

#include "platform/framework/control.h"

namespace platform {

class CheckBox : public Control {
 public:
  CheckBox(Window& owner, std::string name);

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Value() const;
  // Setting the value the box already has raises nothing.
  void SetValue(bool value);

  // Raised whenever the value changes, by a click or by code, before the
  // change returns.
  std::function<void()> Action;
  virtual void Event_Action();
};

}  // namespace platform
