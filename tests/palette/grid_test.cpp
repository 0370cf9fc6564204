// The character grid: its fill, paint rules and geometry, and paging by
// the arrows and the wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/runtime.h"
#include "platform/framework/text.h"
#include "tests/palette/palette_fixture.h"
#include "tests/support/widgetdriver.h"

namespace {

using platform::Chr;
using platform::Timer;

// Shared helpers for the grid tests: the grid is Listbox1, the caption read is
// ButtonUnicodePage11's, and the overlays are the block list and the font list that paging is
// expected to hide.
class GridTest : public PaletteTest {
 protected:
  platform::Listbox& grid() { return *palette->Listbox1; }
  std::string Caption() { return palette->ButtonUnicodePage11->Caption(); }
  // Both overlays are shown first so that a later check can tell the paging call hid them, not
  // some earlier step.
  void ShowOverlays() {
    palette->LbxCharts->SetVisible(true);
    palette->LbxFonts->SetVisible(true);
  }
  // True only when both lists are hidden; one list still showing fails it.
  bool OverlaysHidden() { return !palette->LbxCharts->Visible() && !palette->LbxFonts->Visible(); }
};

// The grid is 16 rows of 8 columns counted from 33: row 0 column 7 is 33 + 7 = 40, "(", row 4
// column 0 is 33 + 32 = 65, "A", and row 15 column 7 is 33 + 127 = 160, U+00A0.
TEST_F(GridTest, NewPaletteShowsOneHundredTwentyEightCodePointsFromExclamationMark) {
  EXPECT_EQ(grid().Cell(0, 0), "!");
  EXPECT_EQ(grid().Cell(0, 7), "(");
  EXPECT_EQ(grid().Cell(4, 0), "A");
  EXPECT_EQ(grid().Cell(15, 7), "\u00A0");
  // Only columns 0 to 7 are filled; the others keep the space of the open.
  EXPECT_EQ(grid().Cell(0, 8), " ");
}

TEST_F(GridTest, FillWritesEveryRowFromThePointer) {
  palette->Currentpointer = 0x1F600;
  palette->FillListBox();
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 8; ++column) {
      // Each cell holds the code point pointer + 8 × row + column; row 1 column 2 at 0x1F600 is
      // 0x1F60A.
      EXPECT_EQ(grid().Cell(row, column), Chr(0x1F600 + 8 * row + column)) << row << "," << column;
    }
  }
  EXPECT_EQ(grid().Cell(0, 0), "\U0001F600");
}

// A case names the pointer and the inclusive range of rows expected empty; cells outside that
// range must hold exactly one code point.
TEST_F(GridTest, NumbersThatAreNoCharacterShowEmptyCells) {
  struct Case {
    double pointer;
    int firstEmptyRow;  // rows from here on are empty
    int lastEmptyRow;
  };
  // The surrogates fill rows 1 to 15 from D7F8; past U+10FFFF everything is
  // empty; far up, at the clamp, too.
  const std::vector<Case> cases = {{0xD7F8, 1, 15}, {0x10FFF8, 1, 15}, {1991376640, 0, 15}};
  // With 0xD7F8, row 0 covers D7F8 to D7FF and row 1 starts at D800, the first surrogate; with
  // 0x10FFF8, row 0 ends at U+10FFFF.
  for (const Case& c : cases) {
    palette->Currentpointer = c.pointer;
    palette->FillListBox();
    for (int row = 0; row < 16; ++row) {
      const bool empty = row >= c.firstEmptyRow && row <= c.lastEmptyRow;
      for (int column = 0; column < 8; ++column) {
        const std::string cell = grid().Cell(row, column);
        if (empty) {
          EXPECT_EQ(cell, "") << c.pointer << " " << row << "," << column;
        } else {
          EXPECT_EQ(platform::CodePointCount(cell), 1u) << c.pointer << " " << row << "," << column;
        }
      }
    }
  }
  // The grid paints such a page without trouble.
  grid().Invalidate();
  testing_support::ProcessEvents();
  EXPECT_EQ(testing_support::PixelAt(grid(), 20, 20), platform::RGB(255, 255, 255));
}

// The scan runs across x 14 to 25 at y 20, the middle third of the first 40-pixel cell, looking
// for any pixel that is not white.
TEST_F(GridTest, CellsAreCentred) {
  // A narrow character drawn centred leaves both edges of its cell white.
  palette->Currentpointer = 0x7C;  // "|"
  palette->FillListBox();
  bool inkNearCentre = false;
  for (int x = 14; x < 26; ++x) {
    if (testing_support::PixelAt(grid(), x, 20) != platform::RGB(255, 255, 255)) inkNearCentre = true;
  }
  EXPECT_TRUE(inkNearCentre);
}

// One paint check: selectedRow becomes the grid's ListIndex (-1 for none), invert and
// laRow/laColumn give the pressed cell, row/column is the cell painted, and the last three are the
// expected return and colours.
struct PaintCase {
  std::string what;
  int selectedRow;
  int columnClicked;
  bool invert;
  int laRow, laColumn;
  int row, column;
  bool handled;
  platform::Color background;
  platform::Color text;
};

TEST_F(GridTest, PaintRulesDecideByTheFirstRuleThatMatches) {
  const platform::Color white = platform::RGB(255, 255, 255);
  const platform::Color blue = platform::RGB(0, 0, 255);
  const platform::Color black = platform::RGB(0, 0, 0);
  // Rule 1 is the selected row, blue on white only in the clicked column; rule 2 is the pressed
  // cell with the flag set; any other cell is left to the list. The fifth case has column 1, not
  // 5, so rule 1 gives white.
  const std::vector<PaintCase> cases = {
      {"selected row, other column", 3, 5, false, -1, -1, 3, 2, true, white, black},
      {"selected row, clicked column", 3, 5, false, -1, -1, 3, 5, true, blue, white},
      {"pressed cell", -1, 5, true, 6, 1, 6, 1, true, blue, white},
      {"pressed cell without the flag", -1, 5, false, 6, 1, 6, 1, false, white, black},
      {"pressed cell in the selected row: rule 1 first", 6, 5, true, 6, 1, 6, 1, true, white, black},
      {"no selection, clicked cell", -1, 5, false, -1, -1, 0, 5, false, white, black},
      {"any other cell", -1, 0, true, 6, 1, 6, 2, false, white, black},
  };
  for (const PaintCase& c : cases) {
    SCOPED_TRACE(c.what);
    grid().SetListIndex(c.selectedRow);
    palette->ColumnClicked = c.columnClicked;
    Module1::InvertListBox1 = c.invert;
    Module1::laRow = c.laRow;
    Module1::laColumn = c.laColumn;
    bool handled = false;
    // The colour PaintInto returns for the 40 × 40 surface is compared as the cell's background.
    const platform::Color background = testing_support::PaintInto(40, 40, [&](platform::Graphics& g) {
      handled = palette->Listbox1_CellBackgroundPaint(g, c.row, c.column);
    });
    EXPECT_EQ(handled, c.handled);
    EXPECT_EQ(background, c.background);
    platform::Color text;
    // Starts true so that the check below proves the text handler returned false; it only sets the
    // fore colour and leaves the drawing to the list.
    bool textHandled = true;
    testing_support::PaintInto(40, 40, [&](platform::Graphics& g) {
      textHandled = palette->Listbox1_CellTextPaint(g, c.row, c.column, 0, 30);
      text = g.ForeColor();
    });
    EXPECT_FALSE(textHandled);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(GridTest, ThePressedCellIsPaintedBlueOnTheGrid) {
  const platform::Color blue = platform::RGB(0, 0, 255);
  Module1::InvertListBox1 = true;
  Module1::laRow = 2;
  Module1::laColumn = 3;
  grid().InvalidateCell(2, 3);
  // The pixel two in from the top left corner of row 2, column 3 is blue; the same spot in column
  // 2 stays white.
  EXPECT_EQ(testing_support::PixelAt(grid(), 3 * 40 + 2, 2 * 40 + 2), blue);
  EXPECT_EQ(testing_support::PixelAt(grid(), 2 * 40 + 2, 2 * 40 + 2), platform::RGB(255, 255, 255));
  // A clicked cell is not painted without a selected row.
  Module1::InvertListBox1 = false;
  palette->ColumnClicked = 3;
  palette->RowClicked = 2;
  EXPECT_EQ(testing_support::PixelAt(grid(), 3 * 40 + 2, 2 * 40 + 2), platform::RGB(255, 255, 255));
}

TEST_F(GridTest, RowAndColumnFromAPointRoundDown) {
  // Rows are 40 pixels and round down, not towards zero: -1 gives -1, and 640 gives 16, one past
  // the last row, with no clamp.
  const std::vector<std::pair<int, int>> rows = {{-1, -1}, {0, 0}, {39, 0}, {40, 1}, {639, 15}, {640, 16}};
  for (const auto& [y, row] : rows) EXPECT_EQ(palette->RowfromY(palette->Listbox1, y), row) << y;
  // -41 rounds down to -2 in the same way.
  const std::vector<std::pair<int, int>> columns = {{-1, -1}, {0, 0}, {39, 0}, {40, 1}, {319, 7}, {-41, -2}};
  for (const auto& [x, column] : columns) {
    EXPECT_EQ(palette->ColumnFromX(palette->Listbox1, x), column) << x;
    // Forty pixels whatever the list.
    EXPECT_EQ(palette->ColumnFromX(palette->LbxCharts, x), column) << x;
  }
}

TEST_F(GridTest, RowFromYAddsTheListsScrollPositionAndUsesItsRowHeight) {
  platform::Listbox& blocks = *palette->LbxCharts;
  blocks.SetScrollPosition(5);
  ASSERT_EQ(blocks.ScrollPosition(), 5);
  // The scroll position is added to the row under y: y 0 with position 5 gives 5, and y -1 gives
  // 4.
  EXPECT_EQ(palette->RowfromY(palette->LbxCharts, 0), 5);
  EXPECT_EQ(palette->RowfromY(palette->LbxCharts, blocks.RowHeight()), 6);
  EXPECT_EQ(palette->RowfromY(palette->LbxCharts, -1), 4);
  // A null list raises NilObjectException rather than returning a row.
  EXPECT_THROW(palette->RowfromY(nullptr, 0), platform::NilObjectException);
}

TEST_F(GridTest, UpMovesOneRowAndRefillsFromTheFourMillisecondTimer) {
  // From 33 one row of 8 gives 41, and the caption and help tag take that page's block name at
  // once.
  palette->Up(0);
  EXPECT_EQ(palette->Currentpointer, 41);
  EXPECT_EQ(Caption(), "ASCII Punctuation");
  EXPECT_EQ(palette->ButtonUnicodePage11->HelpTag(), "ASCII Punctuation");
  // The grid still shows the old page until the timer fires, once.
  EXPECT_EQ(grid().Cell(0, 0), "!");
  EXPECT_EQ(palette->TimerFillListBox->Mode(), Timer::kModeSingle);
  // 41 is ")", so the refill done by the timer is what moves the grid's first cell.
  palette->TimerFillListBox->Fire();
  EXPECT_EQ(grid().Cell(0, 0), ")");
  EXPECT_EQ(palette->TimerFillListBox->Mode(), Timer::kModeOff);
}

TEST_F(GridTest, TheRefillTimerFiresOnItsOwnFourMillisecondsAfterTheMove) {
  palette->Up(0);
  // Running the loop 30 ms lets the single timer fire by itself, after which it is off.
  platform::Runtime::Current().RunFor(30);
  EXPECT_EQ(grid().Cell(0, 0), ")");
  EXPECT_EQ(palette->TimerFillListBox->Mode(), Timer::kModeOff);
}

TEST_F(GridTest, EachPagingMethodTakesAtMostOneMovePerFiveTicks) {
  // Trace in ticks: Up at 0 moves; Up at 4 is refused; Down at 4 moves on its own count; Up at 5
  // moves; Down at 5 is refused, one tick after its move; Down at 8 is refused; Down at 9 moves.
  palette->Up(0);
  ASSERT_EQ(palette->Currentpointer, 41);
  Wait(4);
  palette->Up(0);
  EXPECT_EQ(palette->Currentpointer, 41);
  // Down keeps its own count: it is not held back by Up.
  palette->Down(0);
  EXPECT_EQ(palette->Currentpointer, 33);
  Wait(1);
  palette->Up(0);
  EXPECT_EQ(palette->Currentpointer, 41);
  palette->Down(0);
  EXPECT_EQ(palette->Currentpointer, 41);
  Wait(3);
  palette->Down(0);
  EXPECT_EQ(palette->Currentpointer, 41);
  Wait(1);
  palette->Down(0);
  EXPECT_EQ(palette->Currentpointer, 33);
}

TEST_F(GridTest, AHeldBackMoveStillHidesTheOverlayLists) {
  palette->Up(0);
  ShowOverlays();
  // This second Up comes less than five ticks after the first, so it is refused, yet the overlays
  // are hidden anyway.
  palette->Up(0);
  EXPECT_TRUE(OverlaysHidden());
  EXPECT_EQ(palette->Currentpointer, 41);
}

TEST_F(GridTest, DownStopsAtThirtyThree) {
  // At 33 nothing happens but the hiding: no refill, no caption, no count.
  palette->ButtonUnicodePage11->SetCaption("kept");
  ShowOverlays();
  palette->Down(0);
  EXPECT_TRUE(OverlaysHidden());
  EXPECT_EQ(palette->Currentpointer, 33);
  EXPECT_EQ(Caption(), "kept");
  EXPECT_EQ(palette->TimerFillListBox->Mode(), Timer::kModeOff);
  // Down at 40 then moves at once, which shows the refused call left the count untouched: 40 - 8 =
  // 32 is raised to 33.
  palette->Down(0);  // the count was not restarted
  EXPECT_EQ(Caption(), "kept");

  palette->Currentpointer = 40;
  palette->Down(0);
  EXPECT_EQ(palette->Currentpointer, 33);
  // A pointer below 33 (only a stored state brings one) is raised to it.
  Wait(5);
  palette->Currentpointer = 20;
  palette->Down(0);
  EXPECT_EQ(palette->Currentpointer, 33);
}

TEST_F(GridTest, UpIsClampedFarAboveTheLastCodePoint) {
  // 1991376640 - 3 + 8 would pass the ceiling, so the pointer stops at 1991376640.
  palette->Currentpointer = 1991376640 - 3;
  palette->Up(0);
  EXPECT_EQ(palette->Currentpointer, 1991376640);
  EXPECT_EQ(Caption(), "");
  palette->TimerFillListBox->SetMode(Timer::kModeOff);
  palette->ButtonUnicodePage11->SetCaption("x");
  Wait(5);
  // At the ceiling an Up still counts as a move: the fill timer is set again and the caption
  // written, empty.
  palette->Up(0);
  EXPECT_EQ(palette->Currentpointer, 1991376640);
  EXPECT_EQ(palette->TimerFillListBox->Mode(), Timer::kModeSingle);
  EXPECT_EQ(Caption(), "");
}

TEST_F(GridTest, PagingPastTheLastCodePointIsAllowedAndNamesNoBlock) {
  // 0x10FFF8 + 8 = 0x110000 lies below the ceiling, so it is kept although no character has that
  // number.
  palette->Currentpointer = 0x10FFF8;
  palette->Up(0);
  EXPECT_EQ(palette->Currentpointer, 0x110000);
  EXPECT_EQ(Caption(), "");
}

TEST_F(GridTest, WheelPagesByItsWholeStepInOneMove) {
  struct Case {
    double pointer;
    int deltaY;
    double expected;
    bool handled;
  };
  // One wheel event moves deltaY × 8 at once: 49 with -2 gives 49 - 16 = 33, and 33 with 3 gives
  // 57. A move returns false; a zero delta returns true and moves nothing.
  const std::vector<Case> cases = {
      {49, -2, 33, false}, {50, -2, 34, false}, {40, -5, 33, false},  // target 0 counts as one row
      {33, 1, 41, false},  {33, 3, 57, false},  {33, 0, 33, true},
  };
  for (const Case& c : cases) {
    // Each case waits five ticks first so that the throttle never refuses it.
    Wait(5);
    palette->Currentpointer = c.pointer;
    EXPECT_EQ(palette->Listbox1_MouseWheel(10, 10, 0, c.deltaY), c.handled) << c.pointer << " " << c.deltaY;
    EXPECT_EQ(palette->Currentpointer, c.expected) << c.pointer << " " << c.deltaY;
  }
  // Sideways only: handled, nothing moves.
  Wait(5);
  EXPECT_TRUE(palette->Listbox1_MouseWheel(10, 10, 3, 0));
  EXPECT_EQ(palette->Currentpointer, 33);
}

TEST_F(GridTest, TheWheelOverTheGridTurnedTowardsTheUserPagesUp) {
  // Through the driver, -1 pages up to 41, and 2 then pages down to the floor of 33.
  testing_support::Wheel(grid(), 100, 100, 0, -1);
  EXPECT_EQ(palette->Currentpointer, 41);
  Wait(5);
  testing_support::Wheel(grid(), 100, 100, 0, 2);
  EXPECT_EQ(palette->Currentpointer, 33);
  Wait(5);
  ShowOverlays();
  testing_support::Wheel(grid(), 100, 100, 0, -1);
  EXPECT_TRUE(OverlaysHidden());
  // The grid itself never scrolls.
  EXPECT_EQ(grid().ScrollPosition(), 0);
}

TEST_F(GridTest, ArrowsPageOneRow) {
  palette->UpDownArrows1_Up();
  EXPECT_EQ(palette->Currentpointer, 41);
  Wait(5);
  palette->UpDownArrows1_Down();
  EXPECT_EQ(palette->Currentpointer, 33);
  // Pressing the arrows themselves: the upper one pages up.
  Wait(5);
  // (6,4) lies in the upper arrow and (6,19) in the lower one.
  testing_support::Click(*palette->UpDownArrows1, 6, 4);
  EXPECT_EQ(palette->Currentpointer, 41);
  Wait(5);
  testing_support::Click(*palette->UpDownArrows1, 6, 19);
  EXPECT_EQ(palette->Currentpointer, 33);
}

TEST_F(GridTest, ClickedCellIsForgottenAtTheFirstTickWithTheButtonUp) {
  palette->RowClicked = 4;
  palette->ColumnClicked = 2;
  palette->TimerMouseUp->SetMode(Timer::kModeMultiple);
  seams.desktop.pointer.buttonDown = true;
  // Every firing with the button held keeps the clicked cell and leaves the timer repeating.
  palette->TimerMouseUp->Fire();
  palette->TimerMouseUp->Fire();
  EXPECT_EQ(palette->RowClicked, 4);
  EXPECT_EQ(palette->ColumnClicked, 2);
  EXPECT_EQ(palette->TimerMouseUp->Mode(), Timer::kModeMultiple);
  seams.desktop.pointer.buttonDown = false;
  // The first firing with the button up resets row and column to -1 and switches the timer off.
  palette->TimerMouseUp->Fire();
  EXPECT_EQ(palette->RowClicked, -1);
  EXPECT_EQ(palette->ColumnClicked, -1);
  EXPECT_EQ(palette->TimerMouseUp->Mode(), Timer::kModeOff);
}

}  // namespace
