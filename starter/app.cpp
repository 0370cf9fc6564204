/*
 * Starts Tovalith at login when asked. On open it reads the OpenAuto preference from Tovalith's
 * domain, launches Tovalith if the value is True in any case, and then quits. LaunchApp first
 * walks the running processes and does nothing if one of them is named Tovalith.app.
 */
#include "starter/app.h"

#include "platform/framework/folderitem.h"
#include "platform/framework/specialfolder.h"
#include "platform/framework/system.h"
#include "platform/framework/text.h"
#include "platform/kit/delay.h"
#include "platform/kit/preferences.h"
#include "platform/kit/process.h"

App::App() = default;

void App::Event_Open() { LecturePrefs(); }

void App::LecturePrefs() {
  const std::string v = LoadPrefs("OpenAuto");
  // The line reads the preference afresh.
  platform::System::DebugLog("--TL-- Helper : " + LoadPrefs("OpenAuto"));
  if (!v.empty() && platform::EqualsIgnoreCase(v, "True")) LaunchApp();
  Quit();
}

std::string App::LoadPrefs(const std::string& key) {
  const platform::CFPreferences preferences("com.orvelsoftware.tovalith");
  return preferences.CopyAppValue(key).value_or("");
}

void App::LaunchApp() {
  platform::ProcessMBS process;
  process.GetFirstProcess();
  // A do-while, so the first process is checked before GetNextProcess moves on.
  do {
    if (platform::EqualsIgnoreCase(process.Name(), "Tovalith.app")) return;
  } while (process.GetNextProcess());

  platform::DelayMBS(0.1);
  const platform::Ref<platform::FolderItem> f = platform::SpecialFolder::Applications()->Child("Tovalith.app");
  if (f && f->Exists()) f->Launch("Helper-launched", true);
  Quit();
}
