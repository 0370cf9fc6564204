#include "shell/windowpreferences.h"

#include <cmath>

#include "platform/framework/color.h"
#include "platform/framework/dialogs.h"
#include "platform/framework/system.h"
#include "platform/framework/text.h"
#include "platform/framework/textstream.h"
#include "platform/kit/loginitem.h"
#include "shell/modglobal.h"
#include "shell/module1.h"

using platform::System::DebugLog;
namespace ServiceManagementModuleMBS = platform::ServiceManagementModuleMBS;

namespace {

// The trigger box's look, at the corner it would take.
void PaintBadge(platform::Graphics& g) {
  g.SetForeColor(platform::ColorFromValue(0x7C7C7C));
  g.FillRect(0, 0, 11, 11);
  g.SetForeColor(platform::ColorFromValue(0xFFFFFF));
  g.SetBold(true);
  g.SetTextSize(9);
  g.DrawString("T", 2, static_cast<int>(std::lround(g.TextAscent() - 1)));
}

}  // namespace

WindowPreferences::WindowPreferences() {
  SetFrame(platform::WindowFrame::MovableModal);
  SetWidth(342);
  SetHeight(130);
  SetTitle("Untitled");

  // Layout values are set before the actions are bound: they are where the
  // window starts, not changes.
  Canvas1 = AddControl<platform::Canvas>("Canvas1");
  Canvas1->SetBounds(331, 0, 11, 11);
  Canvas1->Paint = [this](platform::Graphics& g) { Canvas1_Paint(g); };

  CkbxLeft = AddControl<platform::CheckBox>("CkbxLeft");
  CkbxLeft->SetBounds(20, 23, 123, 20);
  CkbxLeft->SetCaption(Module1::LeftCorner(""));
  CkbxLeft->SetValue(true);
  CkbxLeft->Action = [this] { CkbxLeft_Action(); };

  CkbxRight = AddControl<platform::CheckBox>("CkbxRight");
  CkbxRight->SetBounds(308, 24, 22, 20);
  CkbxRight->Action = [this] { CkbxRight_Action(); };

  Label1 = AddControl<platform::Label>("Label1");
  Label1->SetBounds(189, 24, 115, 20);
  Label1->SetText(Module1::RightCorner(""));
  Label1->SetAlignment(platform::Label::Alignment::Center);

  CkbxStartOnLogin = AddControl<platform::CheckBox>("CkbxStartOnLogin");
  CkbxStartOnLogin->SetBounds(97, 90, 245, 20);
  CkbxStartOnLogin->SetCaption(Module1::StartOnLogin(""));
  CkbxStartOnLogin->Action = [this] { CkbxStartOnLogin_Action(); };
}

void WindowPreferences::Canvas1_Paint(platform::Graphics& g) { PaintBadge(g); }

// Changing the other box runs its action as well, so one click sets the
// corner twice, both times to the same side.
void WindowPreferences::CkbxLeft_Action() {
  if (CkbxLeft->Value()) {
    CkbxRight->SetValue(false);
    Module1::SetCorner("Left");
  } else {
    CkbxRight->SetValue(true);
    Module1::SetCorner("Right");
  }
}

void WindowPreferences::CkbxRight_Action() {
  if (CkbxRight->Value()) {
    CkbxLeft->SetValue(false);
    Module1::SetCorner("Right");
  } else {
    CkbxLeft->SetValue(true);
    Module1::SetCorner("Left");
  }
}

// The login item is always enabled, never withdrawn: at login the starter
// itself reads "OpenAuto" and decides.
void WindowPreferences::CkbxStartOnLogin_Action() {
  if (showingStoredChoice_) return;
  Module1::WillStartOnLOgin = CkbxStartOnLogin->Value();
  std::string whyNotStored;
  try {
    ModGlobal::SavePrefs("OpenAuto", CkbxStartOnLogin->Value() ? "True" : "False");
  } catch (const platform::IOException& e) {
    whyNotStored = e.what();
  }
  DebugLog("---TL-- " + ModGlobal::LoadPrefs("OpenAuto"));
  if (!whyNotStored.empty()) {
    ShowStoredChoice(whyNotStored);
    return;
  }
  if (!ServiceManagementModuleMBS::LoginItemSetEnabled("com.orvelsoftware.tovalith", true)) return;
  DebugLog(" --TL-- ServiceManagementModuleMBS.LoginItemSetEnabled");
  if (!ServiceManagementModuleMBS::RegisterHelperApp("Tovalith-Starter.app", true)) return;
  DebugLog(" --TL-- ServiceManagementModuleMBS.RegisterHelperApp");
}

void WindowPreferences::ShowStoredChoice(const std::string& whyNotStored) {
  const bool stored = platform::EqualsIgnoreCase(ModGlobal::LoadPrefs("OpenAuto"), "True");
  Module1::WillStartOnLOgin = stored;
  showingStoredChoice_ = true;
  CkbxStartOnLogin->SetValue(stored);
  showingStoredChoice_ = false;
  platform::MessageDialog dialog;
  dialog.Icon = 2;
  dialog.Message = "The start at login choice could not be stored.";
  dialog.Explanation = whyNotStored;
  dialog.ShowModal();
}

void WindowPreferences::Event_Open() {
  SetTitledClosableOnly();
  SetHeight(130);
  SetTitle(Module1::Preferences(""));
  // Any corner but the left one, including a text no window writes,
  // ticks the right box, whose action then makes the corner "Right".
  if (platform::EqualsIgnoreCase(Module1::Corner(), "Left") || Module1::Corner().empty()) {
    CkbxLeft->SetValue(true);
  } else {
    CkbxRight->SetValue(true);
  }
  CkbxStartOnLogin->SetValue(Module1::WillStartOnLOgin);
}

void WindowPreferences::Event_Paint(platform::Graphics& g) { PaintBadge(g); }

platform::Ref<WindowPreferences> WindowPreferences::Instance() {
  return platform::ImplicitInstance<WindowPreferences>();
}
