#pragma once
// Tovalith's application object: starts the system, answers the re-open
// request and handles the File menu's commands.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/framework/application.h"
#include "platform/framework/ref.h"
#include "platform/framework/timer.h"

class Window1;

class App : public platform::Application {
 public:
  App();

  // The product web site, opened by the About box and the information
  // window.
  static constexpr const char* WebSite = "https://tovalith.org";
  // Opens the web site in the default browser, or tells the user, with the
  // address, that no browser could be started.
  static void ShowWebSite();

  // The 5 ms poll of the input monitor.
  platform::Ref<platform::Timer> TimerMonitorKeys;
  // The palette, or nil while none exists; never set back to nil.
  platform::Ref<Window1> MainWindow;
  std::string Version;
  // The release polls armed by the input monitor.
  platform::Ref<platform::Timer> TimerMonitorMouseUp;
  platform::Ref<platform::Timer> TimerMonitorKeyUp;

  void Event_Open() override;
  void Event_Close() override;
  bool Event_HandleAppleEvent(const std::string& eventClass, const std::string& eventID) override;

  // Menu handlers, bound to their items by name.
  bool FileAboutTovalith_Action();
  bool FileSaveState_Action();
  bool FileLoadState_Action();
  bool FilePreferences_Action();

  void TimerMonitorKeys_Action(platform::Timer& sender);
  // The Ticks at which the running menu-bar pause ends unless input comes
  // first; none while no pause runs, or while it lasts until input comes.
  static std::optional<int64_t> MenuBarPauseEnd();
  void TimerMonitorMouseUp_Action(platform::Timer& sender);
  void FileLoadStateMethod();
  void FileSaveStateMethod();
  void FileAboutTovalithMethod();
  void TimerMonitorKeyUp_Action(platform::Timer& sender);

  // Binds the four File handlers to the items of the application's menu
  // bar, before Open.
  void BindMenuHandlers();

  static App& Instance();
};
