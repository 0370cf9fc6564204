// The block list: its rows, picking a block, the page buttons, keys, the
// tooltip and the retire timer.
#include <gtest/gtest.h>

#include <string>

#include "palette/unicodeblocks.h"
#include "platform/framework/runtime.h"
#include "platform/framework/text.h"
#include "platform/framework/tooltip.h"
#include "tests/palette/palette_fixture.h"
#include "tests/support/widgetdriver.h"

namespace {

// Drives the palette's block list through the fixture's palette and checks what a user sees: the
// row order, a pick that sets the caption, help tag, pointer and grid and then arms the retire
// timer, the Before and After page buttons, typed keys, tooltips, and losing focus. BlockListTest
// supplies helpers that find a row by its name column, reach the list and the header button, and
// pick a row with a click away from the scroll bar. Each test starts from the fixture's state,
// where row 0, Latin (ASCII), is selected, the caption names it and Currentpointer is 33. Most
// tests first show the list through ButtonUnicodePage1_Action and then act on it, since several
// behaviours apply only while it is visible.
class BlockListTest : public PaletteTest {
 protected:
  // Scans the name column from the top and returns the first exact match, so of two rows with the
  // same name it gives the upper one. It returns -1 when nothing matches, which callers guard with
  // an assertion before using the row.
  int RowNamed(const std::string& name) {
    for (int row = 0; row < blocks().ListCount(); ++row) {
      if (blocks().Cell(row, 1) == name) return row;
    }
    return -1;
  }
  platform::Listbox& blocks() { return *palette->LbxCharts; }
  std::string Caption() { return palette->ButtonUnicodePage11->Caption(); }
  // A click well inside the list, away from its scroll bar.
  void Pick(int row) { palette->HandleLbxCharts_CellClick(row, 1, 100, 5); }
};

// 311 is the row count the fixture's table yields. Row 0 is Latin (ASCII), selected at start, and
// the rest follow as BlockListRows returns them.
TEST_F(BlockListTest, HoldsLatinAsciiFirstSelectedThenTheTableSortedByName) {
  ASSERT_EQ(blocks().ListCount(), 311);
  EXPECT_EQ(blocks().Cell(0, 0), "0021-007F");
  EXPECT_EQ(blocks().Cell(0, 1), "Latin (ASCII)");
  EXPECT_EQ(blocks().ListIndex(), 0);
  const int special = RowNamed("Range in Special");
  ASSERT_GT(special, 0);
  // The range cell keeps the trailing blank it has in the table, and the comparison includes it.
  EXPECT_EQ(blocks().Cell(special, 0), "FFFE-FFFF ");
  // The list shows the rows as they come, sorted, and sorts nothing again.
  const auto rows = UnicodeBlocks::BlockListRows(UnicodeBlocks::Lines(UnicodeBlocks::Table()));
  // The comparison is by index, so any row the list reorders or inserts shows up as a mismatch at
  // the row printed after the stream operator.
  for (int row = 0; row < 311; ++row) {
    EXPECT_EQ(blocks().Cell(row, 0), rows[row].rangeText) << row;
    EXPECT_EQ(blocks().Cell(row, 1), rows[row].name) << row;
  }
}

// Each case selects its row and inspects the drawn ink. Neither column may reach its right edge,
// so a long name must be shortened with an ellipsis rather than clipped. The tooltip then carries
// the whole name, but only for cases marked as cut.
TEST_F(BlockListTest, RangesShowWholeAndLongNamesEndInAnEllipsisWithTheWholeNameInATooltip) {
  palette->ButtonUnicodePage1_Action();
  ASSERT_TRUE(blocks().Visible());
  struct Case {
    const char* name;
    bool cut;
  };
  const std::vector<Case> cases = {{"Latin (ASCII)", false},
                                   {"Adlam", false},
                                   {"Supplementary Private Use Area-B", true},
                                   {"Combining Diacritical Marks for Symbols", true},
                                   {"Miscellaneous Symbols And Pictographs", true},
                                   {"Emoticons \U0001F642", false},
                                   {"Thai", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int row = RowNamed(c.name);
    ASSERT_GE(row, 0);
    blocks().SetListIndex(row);
    const testing_support::CellInk range = testing_support::InkOf(blocks(), row, 0);
    EXPECT_TRUE(range.any);
    EXPECT_FALSE(range.atRightEdge) << "range cut: " << blocks().Cell(row, 0);
    const testing_support::CellInk name = testing_support::InkOf(blocks(), row, 1);
    EXPECT_TRUE(name.any);
    EXPECT_FALSE(name.atRightEdge) << "name cut by the edge";
    // The vertical middle of the row as currently scrolled. For example, row 12 with scroll
    // position 10 and 20-pixel rows gives 2*20+10 = 50. The x below lies 20 pixels into the name
    // column.
    const int y = (row - blocks().ScrollPosition()) * blocks().RowHeight() + blocks().RowHeight() / 2;
    // Names that fit expect an empty tooltip, so the list's tooltip appears only for shortened
    // names.
    EXPECT_EQ(testing_support::TooltipAt(blocks(), blocks().ColumnWidth(0) + 20, y), c.cut ? c.name : "");
  }
}

TEST_F(BlockListTest, ALongBlockNameOnTheHeaderEndsInAnEllipsisWithTheWholeNameInItsTooltip) {
  platform::BevelButton& header = *palette->ButtonUnicodePage11;
  const int row = RowNamed("Combining Diacritical Marks for Symbols");
  Pick(row);
  EXPECT_EQ(header.Caption(), "Combining Diacritical Marks for Symbols");
  // Unlike the list, the header's tooltip is set even for a name that fits, as the Adlam check
  // below shows.
  EXPECT_EQ(testing_support::TooltipAt(header, 20, 13), "Combining Diacritical Marks for Symbols");
  EXPECT_FALSE(testing_support::CaptionAtRightEdge(header)) << "the name runs into the button's edge";
  Pick(RowNamed("Adlam"));
  EXPECT_FALSE(testing_support::CaptionAtRightEdge(header));
  EXPECT_EQ(testing_support::TooltipAt(header, 20, 13), "Adlam");
}

// FindPage reads only Currentpointer. Pointer 33 gives ASCII Punctuation rather than the Latin
// (ASCII) row of the list, since the search follows table order. 0x860 and 0x110000 give an empty
// name.
TEST_F(BlockListTest, FindPageNamesTheFirstLineInTableOrderThatHoldsThePointer) {
  const std::vector<std::pair<double, std::string>> cases = {
      {33, "ASCII Punctuation"},          {0xFF04, "Fullwidth Latin Letters"}, {0x1F642, "Emoticons \U0001F642"},
      {0x860, ""},                        {0x110000, ""},                      {0xFB00, "Latin Ligatures"},
      {0x10C00, "Old Turkic"}};
  for (const auto& [pointer, name] : cases) {
    palette->Currentpointer = pointer;
    EXPECT_EQ(palette->FindPage(), name) << pointer;
  }
}

TEST_F(BlockListTest, PickSetsCaptionHelpTagPointerAndGridThenRetiresTheList) {
  palette->ButtonUnicodePage1_Action();
  ASSERT_TRUE(blocks().Visible());
  const int row = RowNamed("Fullwidth Currency Symbols");
  // A pick copies the name to the caption and the help tag and sets Currentpointer to the start of
  // the range, FF04 = 65284 here. It then refills the grid, so the grid's first cell is that code
  // point.
  Pick(row);
  EXPECT_EQ(Caption(), "Fullwidth Currency Symbols");
  EXPECT_EQ(palette->ButtonUnicodePage11->HelpTag(), "Fullwidth Currency Symbols");
  EXPECT_EQ(palette->Currentpointer, 65284);
  EXPECT_EQ(palette->Listbox1->Cell(0, 0), "\uFF04");
  EXPECT_EQ(blocks().ListIndex(), row);
  // The log records the click's x, 100 from Pick, and then the handler's name.
  EXPECT_EQ(log, (std::vector<std::string>{"100", "Window1.HandleLbxCharts_CellClick"}));
  // Still shown until the retire timer fires, 100 ms later.
  EXPECT_TRUE(blocks().Visible());
  // The retire timer is armed as single-shot. When it fires, it hides the list and turns itself
  // off.
  EXPECT_EQ(palette->TimerRetireLbxCharts->Mode(), platform::Timer::kModeSingle);
  palette->TimerRetireLbxCharts->Fire();
  EXPECT_FALSE(blocks().Visible());
  EXPECT_EQ(palette->TimerRetireLbxCharts->Mode(), platform::Timer::kModeOff);
  // One row towards higher code points leaves the currency line.
  palette->Up(0);
  EXPECT_EQ(Caption(), "Fullwidth Latin Letters");
}

// The rightmost 20 pixels are left to the scroll bar. A click at width-20 is only logged, leaving
// the caption, pointer and timer as they were, while a click at width-21 counts as a pick.
TEST_F(BlockListTest, ClickOverTheRightmostTwentyPixelsOnlyLogsX) {
  const int width = blocks().Width();
  const int row = RowNamed("Arrows");
  palette->HandleLbxCharts_CellClick(row, 1, width - 20, 5);
  EXPECT_EQ(log, std::vector<std::string>{std::to_string(width - 20)});
  EXPECT_EQ(Caption(), "Latin (ASCII)");
  EXPECT_EQ(palette->Currentpointer, 33);
  EXPECT_EQ(palette->TimerRetireLbxCharts->Mode(), platform::Timer::kModeOff);
  palette->HandleLbxCharts_CellClick(row, 1, width - 21, 5);
  EXPECT_EQ(Caption(), "Arrows");
  EXPECT_EQ(palette->Currentpointer, 0x2190);
}

TEST_F(BlockListTest, ShowingTheListSelectsTheFirstRowNamedOnTheCaptionBlanksIncluded) {
  // The caption is matched against the name column verbatim, trailing blanks included, so the
  // padded name finds its own row.
  const int anatolian = RowNamed("Anatolian Hieroglyphs                  ");
  ASSERT_GE(anatolian, 0);
  Pick(anatolian);
  EXPECT_EQ(Caption(), "Anatolian Hieroglyphs                  ");
  // A different selection is set first, so showing the list has to move it back to the caption's
  // row.
  blocks().SetListIndex(5);
  palette->ButtonUnicodePage1_Action();
  EXPECT_EQ(blocks().ListIndex(), anatolian);

  // Of two equal names, the first.
  palette->ButtonUnicodePage1_Action();
  // Two adjacent rows carry this name. Picking the lower one and reopening the list selects the
  // upper one, because the search stops at the first match.
  const int firstChess = RowNamed("Chess, Checkers/Draughts");
  ASSERT_EQ(blocks().Cell(firstChess + 1, 1), "Chess, Checkers/Draughts");
  Pick(firstChess + 1);
  palette->ButtonUnicodePage1_Action();
  EXPECT_EQ(blocks().ListIndex(), firstChess);
}

// An empty caption matches no row, so the selection set just before is kept, while the list is
// still shown and focused.
TEST_F(BlockListTest, ShowingTheListWithACaptionNoRowNamesKeepsTheSelection) {
  palette->ButtonUnicodePage11->SetCaption("");
  blocks().SetListIndex(7);
  palette->ButtonUnicodePage1_Action();
  EXPECT_TRUE(blocks().Visible());
  EXPECT_EQ(blocks().ListIndex(), 7);
  EXPECT_TRUE(blocks().HasFocus());
}

// The button toggles the list. The first press also hides the font list and gives the block list
// focus. The second press hides the block list and takes its focus away.
TEST_F(BlockListTest, BlockNameButtonTogglesTheListAndHidesTheFontList) {
  palette->LbxFonts->SetVisible(true);
  palette->ButtonUnicodePage1_Action();
  EXPECT_FALSE(palette->LbxFonts->Visible());
  EXPECT_TRUE(blocks().Visible());
  EXPECT_TRUE(blocks().HasFocus());
  palette->ButtonUnicodePage1_Action();
  EXPECT_FALSE(blocks().Visible());
  // Hiding the list gives the keyboard back.
  EXPECT_FALSE(blocks().HasFocus());
}

// Each press of After moves one row down and applies everything a pick does, without a click:
// caption, help tag, pointer from BlockStart of the range cell, and the grid's first character.
TEST_F(BlockListTest, PageAfterTwiceFromRowZeroGoesToRowsOneAndTwo) {
  for (int row = 1; row <= 2; ++row) {
    palette->BtnAfter_Action();
    EXPECT_EQ(blocks().ListIndex(), row);
    EXPECT_EQ(Caption(), blocks().Cell(row, 1));
    EXPECT_EQ(palette->ButtonUnicodePage11->HelpTag(), blocks().Cell(row, 1));
    EXPECT_EQ(palette->Currentpointer, UnicodeBlocks::BlockStart(blocks().Cell(row, 0)));
    EXPECT_EQ(palette->Listbox1->Cell(0, 0), platform::Chr(static_cast<long long>(palette->Currentpointer)));
  }
  palette->BtnBefore_Action();
  EXPECT_EQ(blocks().ListIndex(), 1);
  EXPECT_EQ(Caption(), blocks().Cell(1, 1));
}

// Before at row 0 and After at row 310, the last of 311, leave the selection in place but still
// hide both lists. The pointer set to 500 stays, so no page is loaded.
TEST_F(BlockListTest, PageButtonsDoNotWrapAndOnlyHideTheListsAtEitherEnd) {
  const auto showBoth = [&] {
    blocks().SetVisible(true);
    palette->LbxFonts->SetVisible(true);
  };
  showBoth();
  palette->BtnBefore_Action();
  EXPECT_EQ(blocks().ListIndex(), 0);
  EXPECT_EQ(Caption(), "Latin (ASCII)");
  EXPECT_FALSE(blocks().Visible());
  EXPECT_FALSE(palette->LbxFonts->Visible());

  blocks().SetListIndex(310);
  palette->Currentpointer = 500;
  showBoth();
  palette->BtnAfter_Action();
  EXPECT_EQ(blocks().ListIndex(), 310);
  EXPECT_EQ(palette->Currentpointer, 500);
  EXPECT_FALSE(blocks().Visible());
  EXPECT_FALSE(palette->LbxFonts->Visible());
}

// With no selection (-1), Before only hides the lists, while After lands on row 1, just as it
// would from row 0.
TEST_F(BlockListTest, WithNoRowSelectedPageBeforeOnlyHidesAndPageAfterGoesToRowOne) {
  blocks().SetListIndex(-1);
  palette->BtnBefore_Action();
  EXPECT_EQ(blocks().ListIndex(), -1);
  EXPECT_EQ(palette->Currentpointer, 33);
  palette->BtnAfter_Action();
  EXPECT_EQ(blocks().ListIndex(), 1);
  EXPECT_EQ(Caption(), blocks().Cell(1, 1));
}

// Letters are matched without regard to case and only move the selection. The pointer and caption
// keep their start values, so typing is not a pick. KeyDown returns true for these keys.
TEST_F(BlockListTest, TypedLetterSelectsTheFirstNameStartingWithItWithoutPaging) {
  const int firstB = RowNamed("Balinese");
  for (const std::string key : {"b", "B"}) {
    blocks().SetListIndex(0);
    EXPECT_TRUE(palette->LbxCharts_KeyDown(key));
    EXPECT_EQ(blocks().ListIndex(), firstB) << key;
  }
  EXPECT_EQ(palette->Currentpointer, 33);
  EXPECT_EQ(Caption(), "Latin (ASCII)");
  // No name starts with it: the selection stays.
  EXPECT_TRUE(palette->LbxCharts_KeyDown("%"));
  EXPECT_EQ(blocks().ListIndex(), firstB);
}

// Any key, here q, clears a tooltip shown by hovering. Only Escape hides the list.
TEST_F(BlockListTest, EscapeHidesTheListAndEveryKeyHidesTheTooltip) {
  palette->ButtonUnicodePage1_Action();
  testing_support::MoveTo(blocks(), 100, 30);
  ASSERT_NE(platform::Tooltip::ShownText(), "");
  EXPECT_TRUE(palette->LbxCharts_KeyDown("q"));
  EXPECT_EQ(platform::Tooltip::ShownText(), "");
  EXPECT_TRUE(blocks().Visible());
  EXPECT_TRUE(palette->LbxCharts_KeyDown("\x1b"));
  EXPECT_FALSE(blocks().Visible());
}

// Keys go through the test driver's keyboard rather than a direct LbxCharts_KeyDown call, so they
// arrive only because showing the list gave it the keyboard.
TEST_F(BlockListTest, KeysReachTheListThroughTheKeyboardItTakes) {
  palette->ButtonUnicodePage1_Action();
  testing_support::Type("c");
  EXPECT_EQ(blocks().Cell(blocks().ListIndex(), 1), "Card suits");
  testing_support::Type("\x1b");
  EXPECT_FALSE(blocks().Visible());
}

// The cases probe the list's borders. x=0, y=0, y=height and the 20-pixel strip from width-20 show
// no tooltip, while the last pixel row at height-1 still does.
TEST_F(BlockListTest, TooltipShowsTheCellUnderThePointerInsideTheListOnly) {
  palette->ButtonUnicodePage1_Action();
  const int width = blocks().Width();
  const int height = blocks().Height();
  struct Case {
    int x, y;
    bool shown;
  };
  const std::vector<Case> cases = {{10, 10, true},         {100, 10, true},          {0, 10, false},
                                   {width - 21, 10, true}, {width - 20, 10, false},  {10, 0, false},
                                   {10, height - 1, true}, {10, height, false}};
  for (const Case& c : cases) {
    platform::Tooltip::Hide();
    palette->LbxCharts_MouseMove(c.x, c.y);
    // The expected text is the cell under the point, so the row takes the scroll position into
    // account.
    const int row = blocks().RowFromXY(c.x, c.y);
    const int column = blocks().ColumnFromXY(c.x, c.y);
    EXPECT_EQ(platform::Tooltip::ShownText(), c.shown ? blocks().Cell(row, column) : "") << c.x << "," << c.y;
  }
  // At y=10 the row is the first visible one, ScrollPosition, and x=10 lies in column 0.
  palette->LbxCharts_MouseMove(10, 10);
  EXPECT_EQ(platform::Tooltip::ShownText(), blocks().Cell(blocks().ScrollPosition(), 0));
}

// Losing focus arms the same single-shot timer as a pick, and the list stays visible until it
// fires.
TEST_F(BlockListTest, LosingTheFocusRetiresTheListAfterItsTimer) {
  palette->ButtonUnicodePage1_Action();
  palette->LbxCharts_LostFocus();
  EXPECT_EQ(palette->TimerRetireLbxCharts->Mode(), platform::Timer::kModeSingle);
  EXPECT_TRUE(blocks().Visible());
  palette->TimerRetireLbxCharts->Fire();
  EXPECT_FALSE(blocks().Visible());
}

TEST_F(BlockListTest, APressOutsideTheShownListTakesItsFocusAndRetiresIt) {
  palette->ButtonUnicodePage1_Action();
  ASSERT_TRUE(blocks().HasFocus());
  // The user presses in another application, far from the palette.
  seams.desktop.pointer = {800, 600, true};
  // 40 ms lets the runtime notice the press and take the focus. The later 150 ms covers the 100 ms
  // retire delay.
  platform::Runtime::Current().RunFor(40);
  EXPECT_FALSE(blocks().HasFocus());
  EXPECT_EQ(palette->TimerRetireLbxCharts->Mode(), platform::Timer::kModeSingle);
  platform::Runtime::Current().RunFor(150);
  EXPECT_FALSE(blocks().Visible());
}

TEST_F(BlockListTest, APressOnAnotherControlOfThePaletteTakesTheListsFocus) {
  palette->ButtonUnicodePage1_Action();
  ASSERT_TRUE(blocks().HasFocus());
  // A press on the grid takes the focus from the list and arms its retire timer.
  testing_support::Press(*palette->Listbox1, 300, 600);
  EXPECT_FALSE(blocks().HasFocus());
  EXPECT_EQ(palette->TimerRetireLbxCharts->Mode(), platform::Timer::kModeSingle);
  testing_support::Release(*palette->Listbox1, 300, 600);
  // The press entered nothing: the list was still shown.
  EXPECT_TRUE(seams.desktop.injected.empty());
}

TEST_F(BlockListTest, ClickingARowOfTheShownListPicksIt) {
  palette->ButtonUnicodePage1_Action();
  blocks().SetScrollPosition(0);
  const int rowHeight = blocks().RowHeight();
  // The point is the middle of row 2 with the list scrolled to the top. A driver click produces
  // the same two log entries as Pick, with the handler's name second.
  testing_support::Click(blocks(), 120, 2 * rowHeight + rowHeight / 2);
  EXPECT_EQ(Caption(), blocks().Cell(2, 1));
  EXPECT_EQ(blocks().ListIndex(), 2);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "Window1.HandleLbxCharts_CellClick");
}

}  // namespace
