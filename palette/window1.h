#pragma once
// The palette window: the floating window at the edge of the main screen
// with the Unicode block list, the character grid and the font list.
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/window.h"

class Info;

class Window1 : public platform::Window {
 public:
  Window1();

  int ColumnClicked = 0;
  int RowClicked = 0;
  std::string CurrentFont = "System";
  double Currentpointer = 33;
  std::vector<std::string_view> lignes;
  platform::Ref<Info> nFo;

  void Event_Open() override;
};
