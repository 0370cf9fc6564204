#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/screen.h"
#include "platform/framework/timer.h"
#include "shell/module1.h"
#include "tests/trigger/monitor_fixture.h"
#include "trigger/windowtrigger.h"

namespace {

using TriggerBoxTest = MonitorTest;

struct CornerCase {
  std::string corner;
  bool right;
};

TEST_F(TriggerBoxTest, OpensAtTheTopOfTheScreenOnTheSideItsOwnRuleNames) {
  // The setter knows only "Right"; the box's own rule only "left" and empty.
  const std::vector<CornerCase> cases = {
      {"", false}, {"left", false}, {"Left", false}, {"lEFT", false},
      {"Right", true}, {"right", true}, {"Top", true}, {"lefty", true},
  };
  platform::OverrideScreen(platform::ScreenInfo{0, 0, 1000, 700, 40, 25, 900, 675});
  for (const CornerCase& c : cases) {
    SCOPED_TRACE("corner \"" + c.corner + "\"");
    Module1::SetCorner(c.corner);
    WindowTrigger::Instance()->Close();
    const platform::Ref<WindowTrigger> box = WindowTrigger::Instance();
    EXPECT_EQ(box->Left(), c.right ? 40 + 900 - 11 : 40);
    EXPECT_EQ(box->Top(), 0) << "over the menu bar, not at the available top";
    EXPECT_EQ(box->Width(), 11);
    EXPECT_EQ(box->Height(), 11);
    EXPECT_TRUE(box->Visible());
  }
}

TEST_F(TriggerBoxTest, IsAPlainBoxTitledT) {
  const platform::Ref<WindowTrigger> box = WindowTrigger::Instance();
  EXPECT_EQ(box->Frame(), platform::WindowFrame::PlainBox);
  EXPECT_EQ(box->Title(), "T");
}

TEST_F(TriggerBoxTest, CarriesItsControlOutOfSightWithAnIdle20MsTimer) {
  const platform::Ref<WindowTrigger> box = WindowTrigger::Instance();
  ASSERT_TRUE(box->GetKeyState1);
  EXPECT_EQ(box->GetKeyState1->Left(), 55);
  EXPECT_EQ(box->GetKeyState1->Top(), -30);
  EXPECT_EQ(box->GetKeyState1->Width(), 44);
  EXPECT_EQ(box->GetKeyState1->Height(), 41);
  EXPECT_GE(box->GetKeyState1->Left(), box->Width()) << "wholly right of the box";
  ASSERT_TRUE(box->GetKeyState1->TimerMonitorMouse);
  EXPECT_EQ(box->GetKeyState1->TimerMonitorMouse->Period(), 20);
  EXPECT_EQ(box->GetKeyState1->TimerMonitorMouse->Mode(), platform::Timer::kModeMultiple);
}

TEST_F(TriggerBoxTest, PlainPressIsLeftToTheMonitor) {
  const platform::Ref<WindowTrigger> box = WindowTrigger::Instance();
  EXPECT_FALSE(box->Event_MouseDown(3, 3));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(app.MainWindow->Visible());
}

TEST_F(TriggerBoxTest, MouseEnterTakesTheFrontWindowFromTheHook) {
  Module1::FrontHandle = 77;
  WindowTrigger::Instance()->Event_MouseEnter();
  EXPECT_EQ(Module1::FrontHandle, 0);
}

TEST_F(TriggerBoxTest, AStoredCornerMovesTheBoxThatOpenedOnTheLeft) {
  // The box opens before the palette restores the corner.
  const platform::Ref<WindowTrigger> box = WindowTrigger::Instance();
  EXPECT_EQ(box->Left(), 0);
  Module1::SetCorner("Right");
  EXPECT_EQ(box->Left(), 889);
  EXPECT_EQ(box->Top(), 0);
  app.MainWindow->SetVisible(false);
  EXPECT_TRUE(box->Visible()) << "hiding the palette never touches the box";
}

}  // namespace
