// The font list: its rows, showing and hiding it, keys, picking a font with
// the pointer, the retire timer and the focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/framework/clock.h"
#include "platform/framework/dispatch.h"
#include "platform/framework/runtime.h"
#include "platform/framework/text.h"
#include "platform/kit/fontmanager.h"
#include "tests/palette/palette_fixture.h"
#include "tests/support/widgetdriver.h"

namespace {

using platform::Timer;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class FontListTest : public PaletteTest {
 protected:
  platform::Listbox& fonts() { return *palette->LbxFonts; }
  std::string Caption() { return palette->BtnFont->Caption(); }
  void Open() {
    palette->FontButton_Action();
    ASSERT_TRUE(fonts().Visible());
    ASSERT_GT(fonts().ListCount(), 2 * RowsInView()) << "the list needs fonts enough to scroll";
  }
  int RowsInView() { return fonts().Height() / fonts().RowHeight(); }
  // Puts the global pointer at a point of the font list, in the list's
  // coordinates.
  void PointAt(int x, int y) {
    seams.desktop.pointer = {palette->Left() + fonts().Left() + x, palette->Top() + fonts().Top() + y, false};
  }
  // A release handled with the pointer at that point, as an event the
  // layer dispatches, which reads the pointer afresh.
  void ReleaseAt(int x, int y) {
    PointAt(x, y);
    platform::Dispatch("test release", [&] { palette->HandleLbxFonts_MouseUp(); });
  }
  // The release over the middle of the row shown at that place.
  void ReleaseOver(int shownRow) { ReleaseAt(60, shownRow * fonts().RowHeight() + fonts().RowHeight() / 2); }
  // A letter no font name starts with, or nothing when every letter does.
  std::string UnusedLetter() {
    for (char c = 'a'; c <= 'z'; ++c) {
      bool used = false;
      for (int row = 0; row < fonts().ListCount() && !used; ++row) {
        used = platform::StartsWithIgnoreCase(fonts().RowTag(row), std::string(1, c));
      }
      if (!used) return std::string(1, c);
    }
    return "";
  }
};

TEST_F(FontListTest, RowsAreTheInstalledFontsSortedByNameEachTaggedWithItsName) {
  EXPECT_EQ(fonts().RowHeight(), 32);
  // Nothing is asked of the font database until the list first shows.
  EXPECT_EQ(fonts().ListCount(), 0);
  Open();
  std::vector<std::string> expected = platform::NSFontManagerMBS().availableFonts();
  std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
  });
  ASSERT_EQ(fonts().ListCount(), static_cast<int>(expected.size()));
  for (int row = 0; row < fonts().ListCount(); ++row) {
    EXPECT_EQ(fonts().Cell(row, 0), expected[row]) << row;
    EXPECT_EQ(fonts().RowTag(row), expected[row]) << row;
  }
  // Filled once: showing it again adds nothing.
  palette->FontButton_Action();
  palette->FontButton_Action();
  EXPECT_EQ(fonts().ListCount(), static_cast<int>(expected.size()));
}

// The rows are made while the palette stands idle, a slice at a time, so
// that the first opening finds them: the same names in the same order as a
// fill at the opening gives.
TEST_F(FontListTest, RowsAreMadeWhileThePaletteIsIdleBeforeTheListFirstShows) {
  EXPECT_EQ(fonts().ListCount(), 0);
  // The tags are set last, once the rows are sorted.
  for (int waited = 0; waited < 10000 && (fonts().ListCount() == 0 || fonts().RowTag(0).empty()); waited += 50) {
    platform::Runtime::Current().RunFor(50);
  }
  EXPECT_FALSE(fonts().Visible());
  std::vector<std::string> installed = platform::NSFontManagerMBS().availableFonts();
  ASSERT_EQ(fonts().ListCount(), static_cast<int>(installed.size()));
  std::vector<std::string> rows;
  for (int row = 0; row < fonts().ListCount(); ++row) {
    rows.push_back(fonts().Cell(row, 0));
    EXPECT_EQ(fonts().RowTag(row), rows.back()) << row;
    if (row > 0) {
      EXPECT_LE(Lower(rows[row - 1]), Lower(rows[row])) << row;
    }
  }
  std::vector<std::string> names = rows;
  std::sort(names.begin(), names.end());
  std::sort(installed.begin(), installed.end());
  EXPECT_EQ(names, installed);
  // The opening takes them as they are.
  Open();
  for (int row = 0; row < fonts().ListCount(); ++row) EXPECT_EQ(fonts().Cell(row, 0), rows[row]) << row;
}

TEST_F(FontListTest, FirstPressShowsTheListOnTheCaptionsFontWithTheKeyboardSecondHidesItPickingNothing) {
  palette->FontButton_Action();
  const int row = fonts().ListCount() / 2;
  const std::string name = fonts().Cell(row, 0);
  palette->FontButton_Action();
  ASSERT_FALSE(fonts().Visible());
  // Case does not count; of two equal names the first is taken.
  palette->BtnFont->SetCaption(Upper(name));
  palette->FontButton_Action();
  EXPECT_TRUE(fonts().Visible());
  EXPECT_TRUE(fonts().HasFocus());
  EXPECT_EQ(Upper(fonts().Cell(fonts().ListIndex(), 0)), Upper(name));
  EXPECT_LE(fonts().ListIndex(), row);

  palette->FontButton_Action();
  EXPECT_FALSE(fonts().Visible());
  EXPECT_FALSE(fonts().HasFocus());
  EXPECT_EQ(Caption(), Upper(name));
  EXPECT_EQ(palette->CurrentFont, "System");
  EXPECT_EQ(Module1::ListBoxUp, 0);
  EXPECT_EQ(palette->TimerRetireLbxFonts->Mode(), Timer::kModeOff);
  // Opened again at once, the list stays.
  palette->FontButton_Action();
  platform::Runtime::Current().RunFor(150);
  EXPECT_TRUE(fonts().Visible());
}

TEST_F(FontListTest, ACaptionNoRowNamesKeepsTheSelection) {
  palette->FontButton_Action();
  palette->FontButton_Action();
  palette->BtnFont->SetCaption("No such font \u2603");
  fonts().SetListIndex(3);
  palette->FontButton_Action();
  EXPECT_TRUE(fonts().Visible());
  EXPECT_EQ(fonts().ListIndex(), 3);
}

TEST_F(FontListTest, OpeningTheFontListHidesTheBlockList) {
  palette->ButtonUnicodePage1_Action();
  ASSERT_TRUE(palette->LbxCharts->Visible());
  palette->FontButton_Action();
  EXPECT_FALSE(palette->LbxCharts->Visible());
  EXPECT_TRUE(fonts().Visible());
  EXPECT_TRUE(fonts().HasFocus());
}

TEST_F(FontListTest, ALetterSelectsTheFirstFontStartingWithItInEitherCaseWithoutPicking) {
  Open();
  // The letters the last row's and the middle row's names start with.
  for (const int probe : {fonts().ListCount() - 1, fonts().ListCount() / 2}) {
    const std::string letter(1, static_cast<char>(std::tolower(fonts().RowTag(probe)[0])));
    int first = 0;
    while (!platform::StartsWithIgnoreCase(fonts().RowTag(first), letter)) ++first;
    for (const std::string& key : {letter, Upper(letter)}) {
      fonts().SetListIndex(0);
      EXPECT_TRUE(palette->LbxFonts_KeyDown(key));
      EXPECT_EQ(fonts().ListIndex(), first) << key;
    }
  }
  EXPECT_EQ(Caption(), "Lucida Grande");
  EXPECT_EQ(palette->CurrentFont, "System");
  EXPECT_TRUE(fonts().Visible());

  const std::string unused = UnusedLetter();
  ASSERT_NE(unused, "");
  const int selected = fonts().ListIndex();
  EXPECT_TRUE(palette->LbxFonts_KeyDown(unused));
  EXPECT_EQ(fonts().ListIndex(), selected);
}

TEST_F(FontListTest, EscapeHidesTheListAtOnce) {
  Open();
  EXPECT_TRUE(palette->LbxFonts_KeyDown("\x1b"));
  EXPECT_FALSE(fonts().Visible());
}

TEST_F(FontListTest, KeysReachTheListThroughTheKeyboardItTakes) {
  Open();
  const std::string letter(1, static_cast<char>(std::tolower(fonts().RowTag(fonts().ListCount() - 1)[0])));
  fonts().SetListIndex(0);
  testing_support::Type(letter);
  EXPECT_TRUE(platform::StartsWithIgnoreCase(fonts().RowTag(fonts().ListIndex()), letter));
  // Handled: the list's own arrow keys do not move the selection.
  const int selected = fonts().ListIndex();
  EXPECT_TRUE(palette->LbxFonts_KeyDown("\x1f"));
  EXPECT_EQ(fonts().ListIndex(), selected);
  testing_support::Type("\x1b");
  EXPECT_FALSE(fonts().Visible());
}

TEST_F(FontListTest, ReleaseOverARowPicksItsFontForTheButtonTheGridAndTheMonitorThenRetiresTheList) {
  Open();
  fonts().SetListIndex(0);
  fonts().SetScrollPosition(5);
  palette->BtnFont->SetVisible(false);
  Wait(77);
  ReleaseOver(2);
  const std::string name = fonts().RowTag(7);
  EXPECT_EQ(Caption(), name);
  EXPECT_EQ(palette->BtnFont->HelpTag(), name);
  EXPECT_TRUE(palette->BtnFont->Visible());
  EXPECT_EQ(palette->CurrentFont, name);
  EXPECT_EQ(palette->Listbox1->TextFont(), name);
  EXPECT_EQ(Module1::ListBoxUp, static_cast<double>(platform::Ticks()));
  // Neither the selection nor the scroll position moves.
  EXPECT_EQ(fonts().ListIndex(), 0);
  EXPECT_EQ(fonts().ScrollPosition(), 5);
  // Shown until the retire timer fires, 100 ms later.
  EXPECT_TRUE(fonts().Visible());
  EXPECT_EQ(palette->TimerRetireLbxFonts->Mode(), Timer::kModeSingle);
  EXPECT_EQ(palette->TimerRetireLbxFonts->Period(), 100);
  palette->TimerRetireLbxFonts->Fire();
  EXPECT_FALSE(fonts().Visible());
  EXPECT_EQ(palette->TimerRetireLbxFonts->Mode(), Timer::kModeOff);
  // The next showing selects the picked font's row.
  palette->FontButton_Action();
  EXPECT_EQ(fonts().Cell(fonts().ListIndex(), 0), name);
}

TEST_F(FontListTest, WhereTheReleaseIsDecidesWhetherItPicks) {
  Open();
  fonts().SetScrollPosition(0);
  const int width = fonts().Width();
  const int rowHeight = fonts().RowHeight();
  const int lastShown = fonts().ListCount() - 1;
  struct Case {
    int x, y;
    int picked;  // the row picked, -1 for none
  };
  const std::vector<Case> cases = {
      {width - 21, rowHeight + 1, 1},           // left of the scroll bar
      {width - 20, rowHeight + 1, -1},          // over the scroll bar
      {width + 30, 3 * rowHeight, -1},          // right of the list
      {-15, 3 * rowHeight, 3},                  // left of the list: no test there
      {10, rowHeight - 1, 0},                   // the first row's last pixel
      {10, -1, -1},                             // above the first row
  };
  for (const Case& c : cases) {
    palette->BtnFont->SetCaption("unpicked");
    ReleaseAt(c.x, c.y);
    EXPECT_EQ(Caption(), c.picked < 0 ? "unpicked" : fonts().RowTag(c.picked)) << c.x << "," << c.y;
  }
  // Below the last row, when the rows end above the list's bottom.
  fonts().SetScrollPosition(lastShown);
  ASSERT_EQ(fonts().ScrollPosition(), fonts().ListCount() - RowsInView());
  palette->BtnFont->SetCaption("unpicked");
  palette->TimerRetireLbxFonts->SetMode(Timer::kModeOff);
  ReleaseAt(10, RowsInView() * rowHeight + 1);
  EXPECT_EQ(Caption(), "unpicked");
  EXPECT_EQ(palette->TimerRetireLbxFonts->Mode(), Timer::kModeOff);
  EXPECT_TRUE(fonts().Visible());
}

TEST_F(FontListTest, AClickOnARowPicksItWithoutSelectingIt) {
  Open();
  fonts().SetListIndex(0);
  fonts().SetScrollPosition(0);
  const int y = 4 * fonts().RowHeight() + 5;
  PointAt(40, y);
  testing_support::Click(fonts(), 40, y);
  EXPECT_EQ(Caption(), fonts().RowTag(4));
  EXPECT_EQ(palette->CurrentFont, fonts().RowTag(4));
  EXPECT_EQ(fonts().ListIndex(), 0);
  platform::Runtime::Current().RunFor(150);
  EXPECT_FALSE(fonts().Visible());
}

TEST_F(FontListTest, LosingTheFocusRetiresTheListAfterItsTimer) {
  Open();
  palette->LbxFonts_LostFocus();
  EXPECT_EQ(palette->TimerRetireLbxFonts->Mode(), Timer::kModeSingle);
  EXPECT_TRUE(fonts().Visible());
  palette->TimerRetireLbxFonts->Fire();
  EXPECT_FALSE(fonts().Visible());
  // Firing on a list already hidden does no harm.
  palette->TimerRetireLbxFonts->Fire();
  EXPECT_FALSE(fonts().Visible());
}

TEST_F(FontListTest, APressOutsideTheShownListTakesItsFocusAndRetiresIt) {
  Open();
  ASSERT_TRUE(fonts().HasFocus());
  seams.desktop.pointer = {800, 600, true};
  platform::Runtime::Current().RunFor(40);
  EXPECT_FALSE(fonts().HasFocus());
  EXPECT_EQ(palette->TimerRetireLbxFonts->Mode(), Timer::kModeSingle);
  platform::Runtime::Current().RunFor(150);
  EXPECT_FALSE(fonts().Visible());
  EXPECT_EQ(Caption(), "Lucida Grande");
}

TEST_F(FontListTest, ThePressOnTheFontButtonThatOpensTheListIsNoPressOutsideIt) {
  // The input monitor opens the list while the button is still held.
  const platform::BevelButton& button = *palette->BtnFont;
  seams.desktop.pointer = {palette->Left() + button.Left() + 10, palette->Top() + button.Top() + 10, true};
  palette->FontButton_Action();
  testing_support::Press(button, 10, 10);
  platform::Runtime::Current().RunFor(40);
  seams.desktop.pointer.buttonDown = false;
  testing_support::Release(button, 10, 10);
  platform::Runtime::Current().RunFor(150);
  EXPECT_TRUE(fonts().Visible());
  EXPECT_TRUE(fonts().HasFocus());
  // The next press outside takes the focus.
  seams.desktop.pointer.buttonDown = true;
  platform::Runtime::Current().RunFor(40);
  EXPECT_FALSE(fonts().HasFocus());
}

TEST_F(FontListTest, PagingHidesTheFontList) {
  Open();
  palette->UpDownArrows1_Up();
  EXPECT_FALSE(fonts().Visible());
  Open();
  palette->BtnBringFront_Action();
  EXPECT_FALSE(fonts().Visible());
}

}  // namespace
