/*
 * Starts Tovalith: the factory builds the App, hands it the shared menu bar, and then binds the
 * File handlers to that bar's items.
 */
#include <memory>

#include "platform/framework/application.h"
#include "shell/app.h"
#include "shell/mainmenubar.h"

int main(int argc, char** argv) {
  return platform::Run(argc, argv, [] {
    auto app = std::make_unique<App>();
    app->SetMenuBar(MainMenuBar::Instance());
    app->BindMenuHandlers();
    return app;
  });
}
