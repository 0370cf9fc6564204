#pragma once
// The Preferences window: the trigger corner as a pair of check boxes that
// act as radio buttons, and the start-at-login choice, which the login
// item's starter reads. Badges in both top corners show where the trigger
// box can sit.
#include <string>

#include "platform/framework/checkbox.h"
#include "platform/framework/control.h"
#include "platform/framework/window.h"

class WindowPreferences : public platform::Window {
 public:
  WindowPreferences();

  // The right-corner badge.
  platform::Ref<platform::Canvas> Canvas1;
  platform::Ref<platform::CheckBox> CkbxLeft;
  // Captionless; Label1 to its left names it, so the box sits at the
  // corner it stands for.
  platform::Ref<platform::CheckBox> CkbxRight;
  platform::Ref<platform::Label> Label1;
  platform::Ref<platform::CheckBox> CkbxStartOnLogin;

  void Canvas1_Paint(platform::Graphics& g);
  void CkbxLeft_Action();
  void CkbxRight_Action();
  void CkbxStartOnLogin_Action();
  void Event_Open() override;
  // The left-corner badge.
  void Event_Paint(platform::Graphics& g) override;

  static platform::Ref<WindowPreferences> Instance();

 private:
  // After a failed store: the box shows the choice that is stored, and the
  // user learns why the new one is not.
  void ShowStoredChoice(const std::string& whyNotStored);
  bool showingStoredChoice_ = false;
};
