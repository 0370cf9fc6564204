// The layer's controls as the palette uses them: the list's cells, rows,
// geometry, events and keyboard; the text area's selection styling; the
// clipboard; the remote control's keys.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/framework/clipboard.h"
#include "platform/framework/control.h"
#include "platform/framework/listbox.h"
#include "platform/framework/runtime.h"
#include "platform/framework/snapshot.h"
#include "platform/framework/textarea.h"
#include "platform/framework/window.h"
#include "platform/kit/remotecontrol.h"
#include "tests/support/fakes.h"
#include "tests/support/widgetdriver.h"

namespace {

using platform::Listbox;

// The fixture window holds a 200 by 100 list with a vertical scroll bar; its 20-pixel rows show
// five at a time, and its three columns are 50, 30 and the rest. Beside it sit a canvas, a text
// area, a bevel button and up-down arrows.
class ListWindow : public platform::Window {
 public:
  ListWindow() {
    SetWidth(400);
    SetHeight(400);
    list = AddControl<Listbox>("List");
    list->SetBounds(10, 20, 200, 100);
    list->SetColumnCount(3);
    list->SetColumnWidths("50,30,*");
    list->SetDefaultRowHeight(20);
    list->SetScrollBarVertical(true);
    other = AddControl<platform::Canvas>("Other");
    other->SetBounds(250, 20, 50, 50);
    area = AddControl<platform::TextArea>("Area");
    // Wholly left of the window, from -100 to -60; the test uses the text area only through its
    // methods.
    area->SetBounds(-100, 0, 40, 40);
    button = AddControl<platform::BevelButton>("Button");
    button->SetBounds(250, 100, 26, 26);
    // A triangle with a variation selector; the button test checks that this caption comes back
    // unchanged.
    button->SetCaption("\u25C0\uFE0E");
    arrows = AddControl<platform::UpDownArrows>("Arrows");
    arrows->SetBounds(300, 100, 13, 23);
  }
  platform::Ref<Listbox> list;
  platform::Ref<platform::Canvas> other;
  platform::Ref<platform::TextArea> area;
  platform::Ref<platform::BevelButton> button;
  platform::Ref<platform::UpDownArrows> arrows;
};

// Each test builds a fresh window and closes it in the destructor; seams is declared before
// window, so the fakes exist before the window is built.
class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() : window(platform::New<ListWindow>()) {}
  ~ControlsTest() override { window->Close(); }
  Listbox& list() { return *window->list; }
  // One-cell rows named r0, r1 and so on.
  void AddRows(int count) {
    for (int row = 0; row < count; ++row) list().AddRow({"r" + std::to_string(row)});
  }

  testing_support::FakeSeams seams;
  platform::Ref<ListWindow> window;
};

// Column -1 stands for the whole row, split at tabs: "x\ty" on a, b, c gives x, y, c, and "\t\tz"
// empties the first two cells.
TEST_F(ControlsTest, WholeRowSetterSplitsAtTabsAndKeepsTheCellsItDoesNotReach) {
  list().AddRow({"a", "b", "c"});
  list().SetCell(0, -1, "x\ty");
  EXPECT_EQ(list().Cell(0, 0), "x");
  EXPECT_EQ(list().Cell(0, 1), "y");
  EXPECT_EQ(list().Cell(0, 2), "c");
  list().SetCell(0, -1, "\t\tz");
  EXPECT_EQ(list().Cell(0, 0), "");
  EXPECT_EQ(list().Cell(0, 1), "");
  EXPECT_EQ(list().Cell(0, 2), "z");
  list().SetCell(0, 1, "one");
  EXPECT_EQ(list().Cell(0, 1), "one");
  // Outside the rows nothing is there, and nothing is written.
  list().SetCell(5, -1, "q");
  EXPECT_EQ(list().ListCount(), 1);
  EXPECT_EQ(list().Cell(5, 0), "");
  EXPECT_EQ(list().Cell(-1, 0), "");
}

// With no rows, the star column takes 200 - 50 - 30 = 120.
TEST_F(ControlsTest, ColumnWidthsTakeFixedPixelsAndTheStarTheRest) {
  EXPECT_EQ(list().ColumnWidth(0), 50);
  EXPECT_EQ(list().ColumnWidth(1), 30);
  EXPECT_EQ(list().ColumnWidth(2), 200 - 80);
  AddRows(10);  // more rows than fit: the scroll bar takes its share
  // Ten rows of 20 need 200 pixels in a list 100 high, so the scroll bar narrows the star column
  // below 120 but leaves it above 90.
  EXPECT_LT(list().ColumnWidth(2), 200 - 80);
  EXPECT_GT(list().ColumnWidth(2), 90);
}

TEST_F(ControlsTest, AFitColumnIsAsWideAsItsWidestTextInTheListsFont) {
  list().SetColumnCount(2);
  list().SetColumnWidths("fit,*");
  list().SetTextSize(16);
  for (const char* range : {"0021-007F", "FF04", "100000-10FFFD", "1E900-1E95F"}) list().AddRow({range, "name"});
  const int width16 = list().ColumnWidth(0);
  // The star column takes exactly what the fit column leaves of the 200 pixels, so no scroll bar
  // takes width here.
  EXPECT_EQ(list().ColumnWidth(1), 200 - width16);
  for (int row = 0; row < 4; ++row) {
    // Every cell shows ink and none reaches the right edge, so no text is cut.
    EXPECT_TRUE(testing_support::InkOf(list(), row, 0).any) << row;
    EXPECT_FALSE(testing_support::InkOf(list(), row, 0).atRightEdge) << "cut: " << list().Cell(row, 0);
  }
  // Measured, not guessed: a larger size or a longer text widens it.
  list().SetTextSize(20);
  EXPECT_GT(list().ColumnWidth(0), width16);
  for (int row = 0; row < 4; ++row)
    EXPECT_FALSE(testing_support::InkOf(list(), row, 0).atRightEdge) << "cut: " << list().Cell(row, 0);
  list().SetTextSize(16);
  // Back at 16 the width returns to its first value: it follows the current size, not the largest
  // one seen.
  EXPECT_EQ(list().ColumnWidth(0), width16);
  list().AddRow({"100000-10FFFD-10FFFD", "name"});
  EXPECT_GT(list().ColumnWidth(0), width16);
}

TEST_F(ControlsTest, TextsTooWideForTheirCellEndInAnEllipsisAndShowWholeInATooltip) {
  list().SetTextSize(16);
  list().AddRow({"Ab", "x", "Combining Diacritical Marks for Symbols"});
  list().AddRow({"Combining Diacritical Marks", "ok", "Adlam"});
  list().AddRow({"Miscellaneous Symbols And Pictographs", "Supplementary", "Arabic Presentation Forms-A"});
  list().AddRow({"\U0001F600", "W", "Latin (ASCII)"});
  struct Case {
    int row;
    int column;
    bool cut;
  };
  // cut is true where the text is wider than its cell; only those cells show their whole text as a
  // tooltip.
  const std::vector<Case> cases = {{0, 0, false}, {0, 1, false}, {0, 2, true},  {1, 0, true},
                                   {1, 1, false}, {1, 2, false}, {2, 0, true},  {2, 1, true},
                                   {2, 2, true},  {3, 0, false}, {3, 1, false}, {3, 2, false}};
  for (const Case& c : cases) {
    const std::string text = list().Cell(c.row, c.column);
    SCOPED_TRACE(text);
    const testing_support::CellInk ink = testing_support::InkOf(list(), c.row, c.column);
    EXPECT_TRUE(ink.any);
    // Cut short inside the cell, the ellipsis included.
    EXPECT_FALSE(ink.atRightEdge);
    int left = 0;
    // The cell's left edge is the sum of the columns before it: for column 2 that is 50 + 30 = 80.
    for (int column = 0; column < c.column; ++column) left += list().ColumnWidth(column);
    const int x = left + list().ColumnWidth(c.column) / 2;
    // With 20-pixel rows, the middle of row 2 is 2 * 20 + 10 = 50.
    const int y = c.row * list().RowHeight() + list().RowHeight() / 2;
    EXPECT_EQ(testing_support::TooltipAt(list(), x, y), c.cut ? text : "");
  }
}

TEST_F(ControlsTest, SortOrdersRowsIgnoringCaseKeepingEqualOnesInOrderWithTheirTags) {
  const std::vector<std::string> names = {"beta", "Alpha", "alpha", "Gamma"};
  for (const std::string& name : names) list().AddRow({name});
  // The tags record each row's first position; the sort must move each tag with its row.
  for (int row = 0; row < 4; ++row) list().SetRowTag(row, "tag" + std::to_string(row));
  list().SetListIndex(0);
  list().Sort(0);
  // Alpha (row 1) stays before alpha (row 2): they are equal when case is ignored, so they keep
  // their first order.
  const std::vector<std::string> sorted = {"Alpha", "alpha", "beta", "Gamma"};
  const std::vector<std::string> tags = {"tag1", "tag2", "tag0", "tag3"};
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(list().Cell(row, 0), sorted[row]);
    EXPECT_EQ(list().RowTag(row), tags[row]);
  }
  // The selection follows its row: beta, selected at index 0, ends at index 2.
  EXPECT_EQ(list().ListIndex(), 2);
}

TEST_F(ControlsTest, RowAndColumnFromAPointCountFromTheFirstRowShown) {
  AddRows(20);
  // (49, 19) is the last pixel of cell 0,0, and (50, 20) is the first of row 1, column 1. (80, 99)
  // is row 4, column 2. A point left of, above or below the 100-pixel list gives -1 for both.
  const std::vector<std::tuple<int, int, int, int>> cases = {
      // x, y, row, column
      {0, 0, 0, 0}, {49, 19, 0, 0}, {50, 20, 1, 1}, {80, 99, 4, 2}, {-1, 5, -1, -1}, {5, -1, -1, -1}, {5, 100, -1, -1}};
  for (const auto& [x, y, row, column] : cases) {
    EXPECT_EQ(list().RowFromXY(x, y), row) << x << "," << y;
    EXPECT_EQ(list().ColumnFromXY(x, y), column) << x << "," << y;
  }
  list().SetScrollPosition(3);
  EXPECT_EQ(list().ScrollPosition(), 3);
  // Scrolled by three rows, y = 25 falls in the second row shown, so the row is 3 + 1 = 4.
  EXPECT_EQ(list().RowFromXY(5, 25), 4);
  // The scroll position stops where the last row reaches the bottom.
  list().SetScrollPosition(100);
  // Twenty rows with five shown leave 20 - 5 = 15 as the last position.
  EXPECT_EQ(list().ScrollPosition(), 15);
}

TEST_F(ControlsTest, SelectingARowScrollsItIntoView) {
  AddRows(20);
  // Row 12 ends up as the lowest of the five rows shown, so the list scrolls to 12 - 4 = 8; row 2,
  // above the view, becomes the top one.
  list().SetListIndex(12);
  EXPECT_EQ(list().ListIndex(), 12);
  EXPECT_TRUE(list().Selected(12));
  EXPECT_EQ(list().ScrollPosition(), 8);
  list().SetListIndex(2);
  EXPECT_EQ(list().ScrollPosition(), 2);
  list().SetListIndex(-1);
  EXPECT_EQ(list().ListIndex(), -1);
}

TEST_F(ControlsTest, AnUnhandledPressRaisesCellClickAndSelectsTheRow) {
  AddRows(3);
  std::vector<std::string> events;
  list().MouseDown = [&](int x, int y) {
    events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    return false;
  };
  list().CellClick = [&](int row, int column, int x, int y) {
    events.push_back("cell " + std::to_string(row) + "," + std::to_string(column) + " at " + std::to_string(x) + "," +
                     std::to_string(y));
    return false;
  };
  list().MouseUp = [&](int, int) { events.push_back("up"); };
  // (60, 45) is row 45 / 20 = 2 and column 1, which spans 50 to 80. The unhandled press leads to
  // CellClick, and no MouseUp is raised for it.
  testing_support::Click(list(), 60, 45);
  EXPECT_EQ(events, (std::vector<std::string>{"down 60,45", "cell 2,1 at 60,45"}));
  EXPECT_EQ(list().ListIndex(), 2);
}

TEST_F(ControlsTest, AHandledCellClickSelectsNothing) {
  AddRows(3);
  list().CellClick = [](int, int, int, int) { return true; };
  testing_support::Click(list(), 60, 45);
  EXPECT_EQ(list().ListIndex(), -1);
}

TEST_F(ControlsTest, AHandledPressSelectsNothingRaisesNoCellClickAndGetsItsRelease) {
  AddRows(3);
  std::vector<std::string> events;
  list().MouseDown = [&](int, int) {
    events.push_back("down");
    return true;
  };
  list().CellClick = [&](int, int, int, int) {
    events.push_back("cell");
    return false;
  };
  list().MouseUp = [&](int x, int y) { events.push_back("up " + std::to_string(x) + "," + std::to_string(y)); };
  // The release comes at other coordinates, and the MouseUp handler receives those, not the
  // press's.
  testing_support::Press(list(), 10, 5);
  testing_support::Release(list(), 12, 7);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up 12,7"}));
  EXPECT_EQ(list().ListIndex(), -1);
}

TEST_F(ControlsTest, WheelStepsArePositiveTowardsTheLaterRowsAndAnUnhandledStepScrolls) {
  AddRows(20);
  std::vector<std::pair<int, int>> deltas;
  bool handled = false;
  list().MouseWheel = [&](int, int, int deltaX, int deltaY) {
    deltas.emplace_back(deltaX, deltaY);
    return handled;
  };
  // The driver's -2 reaches the handler as +2 and scrolls two rows down; its +1 arrives as -1 and
  // scrolls back one.
  testing_support::Wheel(list(), 10, 10, 0, -2);  // towards the user
  EXPECT_EQ(list().ScrollPosition(), 2);
  testing_support::Wheel(list(), 10, 10, 0, 1);
  EXPECT_EQ(list().ScrollPosition(), 1);
  // Once the handler returns true the list no longer scrolls, but the handler still sees every
  // step; horizontal steps are flipped too, so -1 arrives as 1.
  handled = true;
  testing_support::Wheel(list(), 10, 10, 0, -1);
  EXPECT_EQ(list().ScrollPosition(), 1);
  testing_support::Wheel(list(), 10, 10, -1, 0);
  EXPECT_EQ(deltas, (std::vector<std::pair<int, int>>{{0, 2}, {0, -1}, {0, 1}, {1, 0}}));
}

TEST_F(ControlsTest, APaintHandlerPaintsTheCellOrLeavesItToTheList) {
  list().AddRow({"", "", ""});
  // Returning true claims the cell; false leaves it to the list, whose background for an
  // unselected row is white.
  list().CellBackgroundPaint = [](platform::Graphics& g, int, int column) {
    if (column != 1) return false;
    g.SetForeColor(platform::RGB(0, 200, 0));
    g.FillRect(0, 0, g.Width(), g.Height());
    return true;
  };
  // x = 60 lies in column 1 (50 to 80), and x = 20 lies in column 0.
  EXPECT_EQ(testing_support::PixelAt(list(), 60, 10), platform::RGB(0, 200, 0));
  EXPECT_EQ(testing_support::PixelAt(list(), 20, 10), platform::RGB(255, 255, 255));
  // The list's own background shows a selected row.
  list().SetListIndex(0);
  EXPECT_NE(testing_support::PixelAt(list(), 20, 10), platform::RGB(255, 255, 255));
}

TEST_F(ControlsTest, TextPaintSetsTheColourTheListDrawsTheTextIn) {
  list().AddRow({"\u2588\u2588\u2588"});  // full blocks: ink all over
  list().SetTextSize(16);
  // Returning false still lets the list draw the text, in the colour set here.
  list().CellTextPaint = [](platform::Graphics& g, int, int, int, int) {
    g.SetForeColor(platform::RGB(255, 0, 0));
    return false;
  };
  const platform::Color ink = testing_support::PixelAt(list(), 25, 10);
  EXPECT_GT(ink.red, 200);
  EXPECT_LT(ink.green, 60);
}

// Two lists, the second over part of the first.
class TwoListsWindow : public platform::Window {
 public:
  // Over covers under from (30, 20) to (180, 80); both lists have 20-pixel rows.
  TwoListsWindow() {
    SetWidth(300);
    SetHeight(200);
    under = AddControl<Listbox>("Under");
    under->SetBounds(10, 10, 200, 100);
    over = AddControl<Listbox>("Over");
    over->SetBounds(30, 20, 150, 60);
    for (Listbox* list : {&*under, &*over}) list->SetDefaultRowHeight(20);
  }
  platform::Ref<Listbox> under;
  platform::Ref<Listbox> over;
};

// Each list with a row of full blocks, which the desktop's font lacks:
// their cells wait for a frame of their own, and a list over another one
// paints with it.
class OverlappingListsWindow : public TwoListsWindow {
 public:
  // paints counts the text paints of both lists together.
  OverlappingListsWindow() {
    for (Listbox* list : {&*under, &*over}) {
      list->AddRow({"\u2588\u2588\u2588"});
      list->CellTextPaint = [this](platform::Graphics&, int, int, int, int) {
        ++paints;
        return false;
      };
    }
  }
  int paints = 0;
};

TEST_F(ControlsTest, ListsOverEachOtherGoIdleOnceTheirCellsNeedingOtherFontsAreDrawn) {
  const platform::Ref<OverlappingListsWindow> lists = platform::New<OverlappingListsWindow>();
  // The first 300 ms must draw something; the next 300 ms, with nothing changed, must draw
  // nothing, so drawing comes to rest.
  platform::Runtime::Current().RunFor(300);
  EXPECT_GT(lists->paints, 0);
  lists->paints = 0;
  platform::Runtime::Current().RunFor(300);
  EXPECT_EQ(lists->paints, 0);
  lists->Close();
}

// The list under the other one with rows the desktop's font has.
class ListOverPlainRowsWindow : public TwoListsWindow {
 public:
  // Five plain rows of 20 fill the whole 100-pixel height of the lower list.
  ListOverPlainRowsWindow() {
    for (int row = 0; row < 5; ++row) under->AddRow({"abc"});
    under->CellTextPaint = [this](platform::Graphics&, int, int, int, int) {
      ++underPaints;
      return false;
    };
  }
  int underPaints = 0;
};

// The frame that draws the cells needing other fonts draws those cells
// only, not the list under them once more.
TEST_F(ControlsTest, CellsNeedingOtherFontsCostTheListUnderThemNoFrameOfItsOwn) {
  const platform::Ref<ListOverPlainRowsWindow> lists = platform::New<ListOverPlainRowsWindow>();
  platform::Runtime::Current().RunFor(300);
  // This is the baseline: how many paints of the lower list a plain row added to over costs.
  lists->underPaints = 0;
  lists->over->AddRow({"abc"});
  platform::Runtime::Current().RunFor(300);
  const int plainRow = lists->underPaints;
  EXPECT_GT(plainRow, 0);
  lists->underPaints = 0;
  lists->over->AddRow({"\u2588\u2588\u2588"});
  platform::Runtime::Current().RunFor(300);
  // A block row, drawn in a later frame of its own, must cost the lower list exactly as many
  // paints as the plain row did.
  EXPECT_EQ(lists->underPaints, plainRow);
  lists->Close();
}

// Whether the process has a file mapped whose path ends in the name: the
// font files the toolkit draws with are.
bool Mapped(const std::string& name) {
  // Each line of /proc/self/maps ends with the path of the mapped file, when there is one.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    // The callers pass names with a leading slash, so only whole file names match:
    // /DejaVuSerif.ttf does not match a path ending in XDejaVuSerif.ttf.
    if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0) return true;
  }
  return false;
}

// A list of fonts, each row in its own: their fonts go when it hides, and
// come back when it shows again.
TEST_F(ControlsTest, TheFontsTheRowsWereDrawnInGoWhenTheListHides) {
  const std::vector<std::pair<std::string, std::string>> fonts = {{"DejaVu Serif", "/DejaVuSerif.ttf"},
                                                                  {"DejaVu Sans Mono", "/DejaVuSansMono.ttf"}};
  list().SetColumnCount(1);
  list().SetColumnWidths("");
  for (const auto& font : fonts) list().AddRow({font.first});
  // Row i is drawn in fonts[i], so each font's file gets mapped once its row is drawn.
  list().CellTextPaint = [&](platform::Graphics& g, int row, int, int, int) {
    g.SetTextFont(fonts[row].first);
    return false;
  };
  platform::Runtime::Current().RunFor(300);
  // An assertion, because if a font was never mapped, its going away later would prove nothing.
  for (const auto& font : fonts) ASSERT_TRUE(Mapped(font.second)) << font.first << " drawn";
  list().SetVisible(false);
  platform::Runtime::Current().RunFor(300);
  for (const auto& font : fonts) EXPECT_FALSE(Mapped(font.second)) << font.first << " still held";
  list().SetVisible(true);
  platform::Runtime::Current().RunFor(300);
  for (const auto& font : fonts) EXPECT_TRUE(Mapped(font.second)) << font.first << " drawn again";
}

// Latin letters in a font for another script: the row is drawn in two
// frames, and what shows in the end is what one drawing of it all gives.
TEST_F(ControlsTest, LettersTheRowsFontLacksAreDrawnInTheEndAsInOneDrawing) {
  const std::string family = testing_support::FamilyWithoutLatin();
  // The test needs a family that lacks Latin letters; without one it is skipped rather than
  // failed.
  if (family.empty()) GTEST_SKIP() << "no font without the Latin script is installed";
  list().SetColumnCount(1);
  list().SetColumnWidths("");
  list().AddRow({family});
  list().AddRow({"abc"});
  int familyRowPaints = 0;
  list().CellTextPaint = [&](platform::Graphics& g, int row, int, int, int) {
    if (row == 0) {
      ++familyRowPaints;
      g.SetTextFont(family);
    }
    return false;
  };
  platform::Runtime::Current().RunFor(300);
  EXPECT_GE(familyRowPaints, 2) << "the row's text waits for a frame of its own";
  // shown is what the list shows after its frames; drawn is the whole window drawn at once, read
  // at the list's offset inside it.
  const std::vector<platform::Color> shown = testing_support::ShownPixels(list());
  const platform::Snapshot drawn(*window);
  // Asserted first, since the loop indexes shown by y * width + x.
  ASSERT_EQ(static_cast<int>(shown.size()), list().Width() * list().Height());
  int differing = 0;
  int ink = 0;
  for (int y = 0; y < list().Height(); ++y) {
    for (int x = 0; x < list().Width(); ++x) {
      const platform::Color pixel = shown[y * list().Width() + x];
      differing += pixel != drawn.Pixel(list().Left() + x, list().Top() + y);
      // ink counts the first-row pixels that differ from the list's top-left pixel, which is taken
      // as the background.
      ink += y < list().RowHeight() && pixel != shown[0];
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(ink, 50) << "the family's name shows";
}

TEST_F(ControlsTest, TheListTakesTheKeyboardUntilItHidesOrAPressLandsOutsideIt) {
  AddRows(3);
  std::vector<std::string> events;
  list().KeyDown = [&](const std::string& key) {
    events.push_back("key " + key);
    return true;
  };
  list().GotFocus = [&] { events.push_back("got"); };
  list().LostFocus = [&] { events.push_back("lost"); };
  list().SetFocus();
  EXPECT_TRUE(list().HasFocus());
  testing_support::Type("k");
  // A press inside the list keeps the focus.
  seams.desktop.pointer = {window->Left() + 20, window->Top() + 30, true};
  platform::Runtime::Current().RunFor(20);
  EXPECT_TRUE(list().HasFocus());
  // Another control of the program.
  testing_support::Press(*window->other, 5, 5);
  EXPECT_FALSE(list().HasFocus());
  testing_support::Release(*window->other, 5, 5);
  // Hiding gives the keyboard back as well.
  list().SetFocus();
  list().SetVisible(false);
  EXPECT_FALSE(list().HasFocus());
  // The first lost comes from the press on the canvas, the second from hiding.
  EXPECT_EQ(events, (std::vector<std::string>{"got", "key k", "lost", "got", "lost"}));
}

TEST_F(ControlsTest, AHiddenListTakesNoKeyboard) {
  list().SetVisible(false);
  list().SetFocus();
  EXPECT_FALSE(list().HasFocus());
}

TEST_F(ControlsTest, UnhandledArrowKeysMoveTheSelection) {
  AddRows(3);
  list().SetListIndex(0);
  list().SetFocus();
  // Only x is handled, so the typed key falls through to the list and moves the selection from row
  // 0 to row 1.
  list().KeyDown = [](const std::string& key) { return key == "x"; };
  testing_support::Type("\x1f");
  EXPECT_EQ(list().ListIndex(), 1);
}

TEST_F(ControlsTest, TextAreaStylesTheSelectionAndASizeSetOnAnEmptySelectionGoesToTheFirstRun) {
  platform::TextArea& area = *window->area;
  area.SetText("\u00e9t\u00e9");
  // SetText leaves the caret at the end, counted in characters: é t é is 3, though its UTF-8 form
  // is 5 bytes.
  EXPECT_EQ(area.SelStart(), 3);
  area.SetSelStart(0);
  // Set while the selection is empty at 0; the RTF shows it applied to the first run as \fs56,
  // which is 28 points in RTF's half-points.
  area.SetSelTextSize(28);
  area.SetSelLength(3);
  EXPECT_EQ(area.SelLength(), 3);
  area.SetSelTextFont("Lucida Grande");
  EXPECT_EQ(area.StyledText().RTFData(),
            "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Lucida Grande;}}{\\colortbl\\red0\\green0\\blue0;}"
            "\\uc0 \\f0\\rtlch\\af0\\ltrch\\dbch\\af0\\hich\\af0\\loch\\fs56 \\u233 t\\u233 }");
  // A selection reaching past the end is cut to the text.
  area.SetSelStart(2);
  area.SetSelLength(10);
  // From 2, only one character is left, so a length of 10 becomes 3 - 2 = 1.
  EXPECT_EQ(area.SelLength(), 1);
  testing_support::ProcessEvents();
  EXPECT_EQ(area.Text(), "\u00e9t\u00e9");
}

TEST_F(ControlsTest, ClipboardWritesOneEntryOfAllItsRepresentationsOnClose) {
  {
    platform::Clipboard c;
    c.SetText("before");
    c.Close();
  }
  platform::Clipboard c;
  // One RTF representation with an HTML form, plus a plain text: Close writes them all as one
  // entry.
  c.AddRawData(platform::RichTextData("{\\rtf1 x}", "<b>x</b>"), "public.rtf");
  c.SetText("x");
  // Nothing is written before Close.
  EXPECT_EQ(platform::Clipboard().Text(), "before");
  c.Close();
  const platform::Clipboard now;
  EXPECT_EQ(now.Text(), "x");
  EXPECT_EQ(now.RawData("public.rtf"), "{\\rtf1 x}");
  // The same RTF can be read under public.rtf, text/rtf and text/richtext, and the HTML under
  // text/html.
  EXPECT_EQ(now.RawData("text/rtf"), "{\\rtf1 x}");
  EXPECT_EQ(now.RawData("text/richtext"), "{\\rtf1 x}");
  EXPECT_EQ(now.RawData("text/html"), "<b>x</b>");
  EXPECT_EQ(now.RawData("text/plain;charset=utf-8"), "x");
}

TEST_F(ControlsTest, RemoteControlPressesControlForCommandAndVForVirtualKeyNine) {
  // Command is pressed as Control: the injected list shows Control down and up around the V tap.
  EXPECT_TRUE(RemoteControlMBS::MacPressCommandKey(true));
  EXPECT_TRUE(RemoteControlMBS::MacPressKey(118, 9));
  EXPECT_TRUE(RemoteControlMBS::MacPressCommandKey(false));
  // This call returns false and must inject nothing, since only three entries are recorded.
  EXPECT_FALSE(RemoteControlMBS::MacPressKey(120, 7));
  EXPECT_EQ(seams.desktop.injected, (std::vector<std::string>{"Control down", "tap V", "Control up"}));
}

TEST_F(ControlsTest, BevelButtonActsOnAReleaseInsideItOnly) {
  int actions = 0;
  window->button->Action = [&] { ++actions; };
  testing_support::Click(*window->button, 10, 10);
  EXPECT_EQ(actions, 1);
  testing_support::Press(*window->button, 10, 10);
  // Released at (100, 100), outside the 26 by 26 button, so actions stays 1.
  testing_support::Release(*window->button, 100, 100);
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(window->button->Caption(), "\u25C0\uFE0E");
}

TEST_F(ControlsTest, AHeldArrowRepeatsAndEachHalfIsItsOwnArrow) {
  int ups = 0;
  int downs = 0;
  window->arrows->Up = [&] { ++ups; };
  window->arrows->Down = [&] { ++downs; };
  // The arrows are 13 by 23: y = 3 is in the upper half and gives Up, and y = 20 is in the lower
  // half and gives Down.
  testing_support::Click(*window->arrows, 6, 3);
  EXPECT_EQ(ups, 1);
  testing_support::Press(*window->arrows, 6, 20);
  platform::Runtime::Current().RunFor(700);
  testing_support::Release(*window->arrows, 6, 20);
  // Held for 700 ms, the lower arrow fires at least three times; after the release, 200 ms more
  // add none.
  EXPECT_GE(downs, 3);
  const int held = downs;
  platform::Runtime::Current().RunFor(200);
  EXPECT_EQ(downs, held);
  EXPECT_EQ(ups, 1);
}

}  // namespace
