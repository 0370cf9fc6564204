// Global coordinates on a desktop whose primary monitor does not sit at the
// window system's origin: screens, windows and the pointer all count from
// the primary monitor's top-left corner, so the trigger box, the palette and
// the menu-bar zone are where the program puts them, and a press that the
// X server reports in its own coordinates lands on them.
#include "platform/framework/screen.h"
#include "shell/windowsplash.h"
#include "tests/trigger/monitor_fixture.h"
#include "trigger/windowtrigger.h"

namespace {

// Where the primary monitor lies in the window system's coordinates
// (two_monitors.json).
constexpr int kRootX = 1280;
constexpr int kRootY = 224;

class PrimaryAwayFromTheOrigin : public MonitorTest {
 protected:
  PrimaryAwayFromTheOrigin() : MonitorTest(true) {}
  // The pointer as the X server reports it.
  void PointAtGlobal(int x, int y) { PointAt(kRootX + x, kRootY + y); }
  void Click() {
    Button(true);
    Run(20);
    Button(false);
    Run(200);
  }
};

void ExpectScreen(const platform::ScreenInfo& screen, int left, int top, int width, int height) {
  EXPECT_EQ(screen.Left, left);
  EXPECT_EQ(screen.Top, top);
  EXPECT_EQ(screen.Width, width);
  EXPECT_EQ(screen.Height, height);
  EXPECT_EQ(screen.AvailableLeft, left);
  EXPECT_EQ(screen.AvailableTop, top);
  EXPECT_EQ(screen.AvailableWidth, width);
  EXPECT_EQ(screen.AvailableHeight, height);
}

TEST_F(PrimaryAwayFromTheOrigin, ScreensCountFromThePrimaryMonitorsCorner) {
  ExpectScreen(platform::Screen(0), 0, 0, 1280, 800);
  ExpectScreen(platform::Screen(1), -1280, -224, 1024, 768);
}

TEST_F(PrimaryAwayFromTheOrigin, BoxAndPaletteSitAtThePrimaryMonitorsCornersAndAPressTogglesThePalette) {
  for (const std::string corner : {"Left", "Right"}) {
    SCOPED_TRACE(corner);
    Module1::SetCorner(corner);
    const platform::Ref<WindowTrigger> box = WindowTrigger::Instance();
    EXPECT_EQ(box->Left(), corner == "Left" ? 0 : 1269);
    EXPECT_EQ(box->Top(), 0);
    EXPECT_EQ(app.MainWindow->Left(), corner == "Left" ? 0 : 960);
    EXPECT_EQ(app.MainWindow->Top(), 11);

    PointAtGlobal(box->Left() + 5, box->Top() + 5);
    Click();
    EXPECT_FALSE(app.MainWindow->Visible());
    Click();
    EXPECT_TRUE(app.MainWindow->Visible());
  }
  Module1::SetCorner("");
}

TEST_F(PrimaryAwayFromTheOrigin, PointerAndWindowsShareTheOrigin) {
  PointAtGlobal(app.MainWindow->Left() + 17, app.MainWindow->Top() + 23);
  // The program reads the pointer in its poll, once per firing.
  Poll();
  EXPECT_EQ(platform::System::MouseX() - app.MainWindow->Left(), 17);
  EXPECT_EQ(platform::System::MouseY() - app.MainWindow->Top(), 23);
}

TEST_F(PrimaryAwayFromTheOrigin, MenuBarZoneIsTheTopRowOfThePrimaryMonitor) {
  PointAtGlobal(100, 0);
  Poll();
  EXPECT_TRUE(Module1::AppMenuClicked);
  Module1::AppMenuClicked = false;
  Run(5000);
  // With no top panel the zone is that one row.
  PointAtGlobal(100, 1);
  Run(5000);
  EXPECT_FALSE(Module1::AppMenuClicked);
}

TEST_F(PrimaryAwayFromTheOrigin, SplashIsCentredOnThePrimaryMonitor) {
  const platform::Ref<WindowSplash> splash = platform::ImplicitInstance<WindowSplash>();
  EXPECT_EQ(splash->Left(), 498);
  EXPECT_EQ(splash->Top(), 239);
  PointAtGlobal(498, 239);
  EXPECT_EQ(platform::System::MouseX(), splash->Left());
  EXPECT_EQ(platform::System::MouseY(), splash->Top());
  splash->Close();
}

}  // namespace
