#pragma once
// The information window: the help page beside the palette.
#include "platform/framework/window.h"

class Info : public platform::Window {
 public:
  Info();
  void Event_Close() override;
};
