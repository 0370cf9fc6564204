#pragma once
// Tovalith-Starter's application object. The desktop session starts the
// starter at login; it starts Tovalith, hidden, when the user chose so in
// Tovalith's Preferences and no Tovalith runs yet, and quits in every case.
#include <string>

#include "platform/framework/application.h"

class App : public platform::Application {
 public:
  App();

  void Event_Open() override;
  void LecturePrefs();
  // The text under the key in Tovalith's preference domain; "" when the
  // key is missing or holds no text.
  std::string LoadPrefs(const std::string& key);
  void LaunchApp();
};
