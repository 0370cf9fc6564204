#pragma once
// Tovalith's menu bar: the File menu with the application's commands and a
// standard Edit menu. One instance serves the whole run.
#include "platform/framework/menu.h"

class MainMenuBar : public platform::MenuBar {
 public:
  MainMenuBar();
  // Builds the File menu.
  virtual void Untitled0();
  // Builds the Edit menu.
  virtual void Untitled1();

  static platform::Ref<MainMenuBar> Instance();
};
