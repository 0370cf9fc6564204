#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/listbox.h"
#include "tests/support/widgetdriver.h"
#include "tests/trigger/monitor_fixture.h"

namespace {

using platform::Timer;

// The palette opens at the left edge, its top at the available top (25):
// grid at y 52 to 692, title strip y 25 to 52, button row from y 693. The
// menu-bar zone takes y 25, so presses on the strip are made below it.
class PressTest : public MonitorTest {
 protected:
  PressTest() {
    EXPECT_EQ(P().Left(), 0);
    EXPECT_EQ(P().Top(), 25);
  }
  Window1& P() { return *app.MainWindow; }
  platform::Listbox& Blocks() { return *P().LbxCharts; }

  void PressAt(int x, int y) {
    PointAt(x, y);
    Button(true);
  }
};

// --- Grid press -------------------------------------------------------------

struct GridCase {
  const char* what;
  int x;
  int y;
  bool taken;
};

TEST_F(PressTest, GridPressTakesItsRectangleWithAllFourEdges) {
  const std::vector<GridCase> cases = {
      {"inside", 45, 52 + 85, true},        {"left edge", 0, 300, true},
      {"right edge", 320, 300, true},       {"top edge", 100, 52, true},
      {"bottom edge", 100, 692, true},      {"right of it", 321, 300, false},
      {"above it", 30, 51, false},         {"below it", 319, 693, false},
  };
  // "below it" lies right of both buttons under the grid: a press on the
  // font button would open the font list over the grid.
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.what);
    Module1::Click.clear();
    Module1::InvertListBox1 = false;
    Module1::laRow = Module1::laColumn = -1;
    app.TimerMonitorMouseUp->SetMode(Timer::kModeOff);
    PressAt(c.x, c.y);
    Poll();
    EXPECT_EQ(Module1::InvertListBox1, c.taken);
    EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), c.taken ? Timer::kModeMultiple : Timer::kModeOff);
    if (!c.taken) continue;
    EXPECT_EQ(Module1::Click, "ListBox1");
    // In the grid's own coordinates, whose left edge is the palette's.
    EXPECT_EQ(Module1::laRow, P().Listbox1->RowFromXY(c.x, c.y - 52));
    EXPECT_EQ(Module1::laColumn, P().Listbox1->ColumnFromXY(c.x, c.y - 52));
  }
  PressAt(45, 52 + 85);
  Poll();
  EXPECT_EQ(Module1::laRow, 2);
  EXPECT_EQ(Module1::laColumn, 1);
}

TEST_F(PressTest, GridPressIsIgnoredOverAListOrAHiddenPaletteOrRightAfterAFontPick) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"block list shown", [&] { Blocks().SetVisible(true); }, false},
      {"font list shown", [&] { P().LbxFonts->SetVisible(true); }, false},
      {"palette hidden", [&] { P().SetVisible(false); }, false},
      {"font picked 60 ticks ago", [&] { Module1::ListBoxUp = static_cast<double>(Ticks() - 60); }, false},
      {"font picked 61 ticks ago", [&] { Module1::ListBoxUp = static_cast<double>(Ticks() - 61); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Blocks().SetVisible(false);
    P().LbxFonts->SetVisible(false);
    P().SetVisible(true);
    Module1::ListBoxUp = 0;
    Module1::InvertListBox1 = false;
    Module1::Click.clear();
    c.arrange();
    PressAt(200, 400);
    Poll();
    EXPECT_EQ(Module1::InvertListBox1, c.taken);
    EXPECT_EQ(Module1::Click, c.taken ? "ListBox1" : "");
  }
}

TEST_F(PressTest, DragAcrossTheGridMovesTheHighlightAndTheReleaseClearsIt) {
  PressAt(10, 60);
  Run(10);
  EXPECT_EQ(Module1::laRow, 0);
  EXPECT_EQ(Module1::laColumn, 0);
  // Sampled in a cell's corner, clear of its character.
  EXPECT_EQ(testing_support::PixelAt(*P().Listbox1, 2, 2), platform::RGB(0, 0, 255));
  for (int column = 1; column < 8; ++column) {
    PointAt(column * 40 + 10, 52 + column * 40 + 10);
    Poll();
    EXPECT_EQ(Module1::laRow, column) << "every poll follows the pointer";
    EXPECT_EQ(Module1::laColumn, column);
  }
  EXPECT_TRUE(Module1::InvertListBox1);

  Button(false);
  Run(10);
  EXPECT_FALSE(Module1::InvertListBox1);
  EXPECT_EQ(Module1::laRow, -1);
  EXPECT_EQ(Module1::laColumn, -1);
  EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), Timer::kModeOff);
  EXPECT_EQ(testing_support::PixelAt(*P().Listbox1, 7 * 40 + 2, 7 * 40 + 2), platform::RGB(255, 255, 255));
  EXPECT_TRUE(P().Visible()) << "a grid release toggles nothing";
}

// --- Press chain --------------------------------------------------------------

// What a poll did, told apart by the actions' effects: the font and
// bring-to-front actions hide the block list, the page buttons step its
// selection, the block-name press records itself in Click.
enum class Did { Nothing, HidLists, SteppedBack, SteppedOn, RecordedBlockName };

struct Trace {
  std::vector<int64_t> ticks;
  std::vector<Did> did;
};

class ChainTest : public PressTest {
 protected:
  // Holds the button at a point for the given number of polls.
  Trace Hold(int x, int y, int polls) {
    Blocks().SetListIndex(100);
    Trace trace;
    PressAt(x, y);
    for (int i = 0; i < polls; ++i) {
      Blocks().SetVisible(true);
      Module1::Click.clear();
      const int before = Blocks().ListIndex();
      Run(5);
      const int after = Blocks().ListIndex();
      trace.ticks.push_back(Ticks());
      trace.did.push_back(after < before                               ? Did::SteppedBack
                          : after > before                             ? Did::SteppedOn
                          : Module1::Click == "ButtonUnicodePage11"    ? Did::RecordedBlockName
                          : !Blocks().Visible()                        ? Did::HidLists
                                                                       : Did::Nothing);
    }
    Button(false);
    Run(20);
    return trace;
  }
};

struct RhythmCase {
  const char* what;
  int x;
  int y;
  Did own;
  int minTicks;  // between two of the arm's own actions
  Did between;   // what the polls in between do
};

TEST_F(ChainTest, HeldButtonsRepeatAtTheirOwnRhythm) {
  const std::vector<RhythmCase> cases = {
      {"block-name button", 160, 40, Did::RecordedBlockName, 3, Did::HidLists},
      {"bring-to-front button", 240, 705, Did::HidLists, 11, Did::Nothing},
      {"page-before button", 80, 40, Did::SteppedBack, 31, Did::HidLists},
      {"page-after button", 248, 40, Did::SteppedOn, 31, Did::HidLists},
  };
  for (const RhythmCase& c : cases) {
    SCOPED_TRACE(c.what);
    Run(2000);  // well past any earlier press of the same button
    const Trace trace = Hold(c.x, c.y, 400);  // two seconds, 120 ticks
    int64_t last = -1000;
    int own = 0;
    for (size_t i = 0; i < trace.did.size(); ++i) {
      // The arm acts on the first poll that is far enough from its last action.
      const bool due = trace.ticks[i] - last >= c.minTicks;
      SCOPED_TRACE("poll " + std::to_string(i) + " at tick " + std::to_string(trace.ticks[i] - trace.ticks[0]));
      EXPECT_EQ(trace.did[i], due ? c.own : c.between);
      if (due) {
        last = trace.ticks[i];
        ++own;
      }
    }
    const int64_t span = trace.ticks.back() - trace.ticks.front();
    EXPECT_EQ(own, span / c.minTicks + 1);
  }
}

// The font button toggles its list: it acts once a press, on the poll that
// sees the button go down over it, however long the press lasts.
TEST_F(PressTest, FontButtonActsOncePerPressWhateverItsLength) {
  platform::Listbox& fonts = *P().LbxFonts;
  fonts.SetVisible(false);
  int toggles = 0;
  bool shown = false;
  auto poll = [&] {
    Run(5);
    if (fonts.Visible() != shown) ++toggles;
    shown = fonts.Visible();
  };
  for (int ms : {5, 50, 100, 150, 300, 2000}) {
    SCOPED_TRACE(std::to_string(ms) + " ms press");
    for (int press = 0; press < 3; ++press) {
      toggles = 0;
      const bool before = shown;
      PressAt(80, 705);
      poll();
      EXPECT_EQ(toggles, 1) << "the first poll of the press acts";
      for (int held = 5; held < ms; held += 5) poll();
      Button(false);
      for (int i = 0; i < 10; ++i) poll();
      EXPECT_EQ(toggles, 1);
      EXPECT_NE(shown, before);
    }
  }
}

TEST_F(PressTest, FontButtonTakesNoPressThatWentDownElsewhere) {
  platform::Listbox& fonts = *P().LbxFonts;
  fonts.SetVisible(false);
  // Down beside the button, then dragged onto it.
  PressAt(200, 705);
  Run(50);
  PointAt(80, 705);
  Run(200);
  EXPECT_FALSE(fonts.Visible());
  // Down while the menu-bar pause lasts, held on past its end.
  Button(false);
  PointAt(100, 10);
  Poll();
  ASSERT_TRUE(Module1::AppMenuClicked);
  PressAt(80, 705);
  Run(5000);
  ASSERT_FALSE(Module1::AppMenuClicked);
  EXPECT_FALSE(fonts.Visible());
  // The next press is taken.
  Button(false);
  Run(20);
  PressAt(80, 705);
  Run(5);
  EXPECT_TRUE(fonts.Visible());
}

TEST_F(ChainTest, TitleStripActsOnEveryPollOutsideTheInformationIcon) {
  struct Case {
    int x;
    int y;
    bool strip;
  };
  // The icon spans x 272 to 298: its two edge columns belong to the strip.
  const std::vector<Case> cases = {
      {272, 40, true},  {273, 40, false}, {285, 30, false}, {297, 51, false}, {298, 40, true},
      {0, 40, true},    {320, 40, true},  {321, 40, false}, {30, 26, true},   {30, 52, true},
      {30, 53, false},  {285, 52, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const Trace trace = Hold(c.x, c.y, 10);
    for (Did did : trace.did) EXPECT_EQ(did, c.strip ? Did::HidLists : Did::Nothing);
  }
}

TEST_F(PressTest, PressOnTheGridsTopRowIsAGridAndAStripPressAtOnce) {
  Blocks().SetVisible(false);
  PressAt(30, 52);
  Poll();
  EXPECT_TRUE(Module1::InvertListBox1);
  EXPECT_EQ(Module1::laRow, 0);
  Blocks().SetVisible(true);
  Poll();
  EXPECT_FALSE(Blocks().Visible()) << "the strip's bring-to-front hid the list";
}

TEST_F(PressTest, HiddenPalettesButtonsStillAnswer) {
  P().SetVisible(false);
  Blocks().SetVisible(true);
  PressAt(80, 705);  // the font button's place
  Poll();
  EXPECT_FALSE(Blocks().Visible());
  Button(false);
  Run(20);
  Blocks().SetVisible(true);
  PressAt(30, 40);  // the title strip's place
  Poll();
  EXPECT_FALSE(Blocks().Visible());
  EXPECT_FALSE(P().Visible());
}

TEST_F(PressTest, BlockNamePressRecordsTheBlockListCellAndItsReleaseOnlyStopsTheTimer) {
  Module1::InvertListBox1 = false;
  PressAt(200, 40);
  Poll();
  EXPECT_EQ(Module1::Click, "ButtonUnicodePage11");
  // In the block list's coordinates, where the button lies above its rows.
  EXPECT_EQ(Module1::laRow, Blocks().RowFromXY(200 - 54, 40 - 52));
  EXPECT_EQ(Module1::laColumn, Blocks().ColumnFromXY(200 - 54, 40 - 52));
  EXPECT_EQ(Module1::laRow, -1);
  EXPECT_FALSE(Module1::InvertListBox1);
  EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), Timer::kModeMultiple);

  Module1::laRow = 4;
  Module1::laColumn = 1;
  Button(false);
  Run(10);
  EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), Timer::kModeOff);
  EXPECT_EQ(Module1::laRow, 4);
  EXPECT_EQ(Module1::laColumn, 1);
  EXPECT_FALSE(Module1::InvertListBox1);
  EXPECT_TRUE(P().Visible());
}

TEST_F(PressTest, MenuBarPauseHoldsBackPalettePressesButNotTheTriggers) {
  PointAt(100, 10);
  Poll();
  ASSERT_TRUE(Module1::AppMenuClicked);
  const int64_t leftZone = Ticks();
  Blocks().SetVisible(true);
  PressAt(240, 705);
  SetTicks(leftZone + 240);
  Poll();
  EXPECT_TRUE(Blocks().Visible()) << "the bring-to-front button waits for the pause to end";
  PressAt(100, 400);
  Poll();
  EXPECT_FALSE(Module1::InvertListBox1) << "so does the grid";
  SetTicks(leftZone + 241);
  PressAt(240, 705);
  Poll();
  EXPECT_TRUE(Blocks().Visible()) << "the poll that ends the pause tests nothing";
  Poll();
  EXPECT_FALSE(Blocks().Visible());
}

}  // namespace
