#include "palette/window1.h"

#include "platform/framework/screen.h"
#include "platform/framework/text.h"
#include "shell/mainmenubar.h"
#include "shell/module1.h"
#include "shell/pictures.h"

Window1::Window1() {
  SetBackdrop(Pictures::Toolbar1());
  SetMenuBar(MainMenuBar::Instance());
  SetFrame(platform::WindowFrame::GlobalFloating);
  SetWidth(320);
  SetHeight(717);
  SetTitle("Tovalith");
  SetCloseButton(false);
  SetResizable(false);
  SetBackColor(platform::RGB(220, 220, 220));
}

void Window1::Event_Open() {
  SetHeight(695);
  SetLevel(platform::WindowLevel::Floating);
  SetTop(platform::Screen(0).AvailableTop);
  if (platform::EqualsIgnoreCase(Module1::Corner(), "Right")) {
    SetLeft(platform::Screen(0).AvailableLeft + platform::Screen(0).AvailableWidth - Width());
  } else {
    SetLeft(platform::Screen(0).AvailableLeft);
  }
}
