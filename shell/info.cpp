#include "shell/info.h"

#include "palette/window1.h"
#include "shell/app.h"

Info::Info() {
  SetFrame(platform::WindowFrame::GlobalFloating);
  SetWidth(530);
  SetHeight(732);
  SetTitle("Info");
  SetBackColor(platform::RGB(255, 255, 255));
}

void Info::Event_Close() { App::Instance().MainWindow->nFo = nullptr; }
