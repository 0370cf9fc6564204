// Entering a clicked character: the clipboard entry with its RTF, HTML and
// plain text, then Control+V, in that order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/clipboard.h"
#include "platform/framework/runtime.h"
#include "platform/kit/keyinjector.h"
#include "platform/kit/pastequeue.h"
#include "tests/palette/palette_fixture.h"
#include "tests/support/widgetdriver.h"

namespace {

// Checks how a click on the grid enters a character. ListBox1_Clicked writes the clipboard with
// plain text, RTF and HTML, and the fake desktop then records Control down, a tap of V and Control
// up. Rtf builds the expected RTF document around a font name and a body. A later press waits
// until the focused application asks for the clipboard's content, which Pasted simulates through
// the paste queue, or until about 400 ms pass. ClipboardWitness replaces the key injector to
// record the clipboard text at each key. TimerMouseUp later clears the clicked cell.
std::string Rtf(const std::string& font, const std::string& body) {
  return "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil " + font +
         ";}}{\\colortbl\\red0\\green0\\blue0;}\\uc0 \\f0\\rtlch\\af0\\ltrch\\dbch\\af0\\hich\\af0\\loch\\fs56 " + body + "}";
}

// Records each key call with the clipboard's text at that moment, so a
// test sees that the entry was written before the keys.
class ClipboardWitness final : public platform::KeyInjector {
 public:
  explicit ClipboardWitness(std::vector<std::string>& calls) : calls_(calls) {}
  // Reads the clipboard at call time, so each record shows what a paste at that moment would
  // receive.
  void ModifierKey(platform::Modifier modifier, bool down) override {
    calls_.push_back(std::string(modifier == platform::Modifier::Control ? "Control" : "other") +
                     (down ? " down" : " up") + " with " + platform::Clipboard().Text());
  }
  void Tap(platform::Key key) override {
    calls_.push_back(std::string(key == platform::Key::V ? "tap V" : "tap other") + " with " +
                     platform::Clipboard().Text());
  }
  // Answers with the fake desktop's editor id as the focused window.
  std::uint64_t Focus() override { return testing_support::FakeDesktop::kEditor; }

 private:
  std::vector<std::string>& calls_;
};

class EntryTest : public PaletteTest {
 protected:
  std::string ClipboardText() { return platform::Clipboard().Text(); }
  std::string ClipboardRtf() { return platform::Clipboard().RawData("public.rtf"); }
  // Writes a known text, so a test can tell that the clipboard was not rewritten.
  void ClearClipboard() {
    platform::Clipboard c;
    c.SetText("untouched");
    c.Close();
  }
  // The centre of a grid cell, in the grid's coordinates.
  void Enter(int row, int column) { palette->ListBox1_Clicked(column * 40 + 20, row * 40 + 20); }
  // The application the keys went to asks for the clipboard's content, as
  // an editor does when it pastes.
  void Pasted() { platform::Pastes().ContentRequested(seams.desktop.focus); }
  // The three records that one entry adds to the fake desktop's injected list.
  const std::vector<std::string> kPaste = {"Control down", "tap V", "Control up"};
};

TEST_F(EntryTest, PressOnALetterPutsItOnTheClipboardAsRtfAndTextThenPastes) {
  ClearClipboard();
  // With the page starting at 33, row 4, column 0 holds A. The clicked cell is kept in RowClicked
  // and ColumnClicked, and TimerMouseUp repeats until it clears them.
  Enter(4, 0);
  EXPECT_EQ(palette->RowClicked, 4);
  EXPECT_EQ(palette->ColumnClicked, 0);
  EXPECT_EQ(ClipboardText(), "A");
  EXPECT_EQ(ClipboardRtf(), Rtf("Lucida Grande", "A"));
  EXPECT_EQ(seams.desktop.injected, kPaste);
  EXPECT_EQ(palette->TimerMouseUp->Mode(), platform::Timer::kModeMultiple);
}

TEST_F(EntryTest, RtfIsOfferedUnderBothDesktopTypesAndHtmlCarriesTheFont) {
  Enter(4, 0);
  EXPECT_EQ(platform::Clipboard().RawData("text/rtf"), Rtf("Lucida Grande", "A"));
  EXPECT_EQ(platform::Clipboard().RawData("text/richtext"), Rtf("Lucida Grande", "A"));
  // The RTF's \fs56 is in half points, which matches the 28pt in the HTML.
  EXPECT_EQ(platform::Clipboard().RawData("text/html"),
            "<meta charset=\"utf-8\"><span style=\"font-family:'Lucida Grande';font-size:28pt\">A</span>");
  EXPECT_EQ(platform::Clipboard().RawData("text/plain;charset=utf-8"), "A");
}

TEST_F(EntryTest, TheClipboardEntryIsCompleteBeforeTheFirstKey) {
  std::vector<std::string> calls;
  platform::SetInjector(std::make_unique<ClipboardWitness>(calls));
  ClearClipboard();
  Enter(4, 1);
  // Every record shows B, the character at row 4, column 1, so the clipboard held it before
  // Control went down.
  EXPECT_EQ(calls, (std::vector<std::string>{"Control down with B", "tap V with B", "Control up with B"}));
}

TEST_F(EntryTest, RtfEscapesBracesAndBackslashAndWritesOtherCharactersAsUnicodeWords) {
  struct Case {
    double pointer;
    int row, column;
    std::string text;
    std::string body;
  };
  const std::vector<Case> cases = {
      {33, 11, 2, "{", "\\{"},
      {33, 11, 4, "}", "\\}"},
      {33, 7, 3, "\\", "\\\\"},
      {0xE8, 0, 1, "\u00e9", "\\u233 "},
      {0x1F600, 0, 0, "\U0001F600", "\\u-10179\\u-8704 "},
  };
  for (const Case& c : cases) {
    palette->Currentpointer = c.pointer;
    palette->FillListBox();
    Enter(c.row, c.column);
    EXPECT_EQ(ClipboardText(), c.text) << c.text;
    EXPECT_EQ(ClipboardRtf(), Rtf("Lucida Grande", c.body)) << c.text;
    // Lets the queued paste go, so the next case is entered at once.
    Pasted();
  }
}

TEST_F(EntryTest, TheFontIsTheFontButtonsCaptionEvenWhenTheGridDrawsInAnother) {
  palette->CurrentFont = "DejaVu Serif";
  palette->BtnFont->SetCaption("Noto Sans");
  Enter(4, 0);
  // The font comes from BtnFont's caption, not from CurrentFont.
  EXPECT_EQ(ClipboardRtf(), Rtf("Noto Sans", "A"));
}

TEST_F(EntryTest, AFontNameWithRtfSyntaxInItIsEscapedSoTheDocumentStaysValid) {
  palette->BtnFont->SetCaption("A\\B{C};D");
  Enter(4, 0);
  // Backslash and braces are escaped as in the body. The semicolon, which would end the font table
  // entry, becomes the hex escape \'3b.
  EXPECT_EQ(ClipboardRtf(), Rtf("A\\\\B\\{C\\}\\'3bD", "A"));
}

TEST_F(EntryTest, APressWhileAnOverlayListIsShownEntersNothing) {
  // While either overlay list is visible, the press changes nothing: the clipboard, keys, clicked
  // cell and timer stay as set.
  for (auto* list : {palette->LbxCharts.Get(), palette->LbxFonts.Get()}) {
    ClearClipboard();
    palette->RowClicked = 9;
    palette->ColumnClicked = 9;
    list->SetVisible(true);
    Enter(4, 7);
    list->SetVisible(false);
    EXPECT_EQ(ClipboardText(), "untouched");
    EXPECT_TRUE(seams.desktop.injected.empty());
    EXPECT_EQ(palette->RowClicked, 9);
    EXPECT_EQ(palette->ColumnClicked, 9);
    EXPECT_EQ(palette->TimerMouseUp->Mode(), platform::Timer::kModeOff);
  }
}

TEST_F(EntryTest, AnEmptyCellEntersAnEmptyCharacterWithoutFailing) {
  palette->Currentpointer = 0xD800;
  palette->FillListBox();
  // The first cell on this page is empty. The RTF then has neither a font nor a colour entry nor a
  // body, yet the paste keys are still sent.
  Enter(0, 0);
  EXPECT_EQ(ClipboardText(), "");
  EXPECT_EQ(ClipboardRtf(), "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl}{\\colortbl}\\uc0 }");
  EXPECT_EQ(seams.desktop.injected, kPaste);
}

TEST_F(EntryTest, ThePressedCellTakesTheCharacterItShowsNotThePointer) {
  // Between a page move and the refill the grid still shows the old page.
  palette->Up(0);
  Enter(4, 0);
  EXPECT_EQ(ClipboardText(), "A");
}

TEST_F(EntryTest, OnePressOnTheGridEntersOneCharacter) {
  // The press alone enters the character. The release adds no records and selects no grid row.
  testing_support::Press(*palette->Listbox1, 5, 4 * 40 + 5);
  EXPECT_EQ(ClipboardText(), "A");
  EXPECT_EQ(seams.desktop.injected, kPaste);
  testing_support::Release(*palette->Listbox1, 5, 4 * 40 + 5);
  EXPECT_EQ(seams.desktop.injected, kPaste);
  // The press selected no row.
  EXPECT_EQ(palette->Listbox1->ListIndex(), -1);

  Pasted();
  // y=11*40+39 is the last pixel of row 11, and it still hits that cell, giving {. The six records
  // show that the second entry went out after Pasted.
  testing_support::Click(*palette->Listbox1, 2 * 40 + 1, 11 * 40 + 39);
  EXPECT_EQ(ClipboardText(), "{");
  EXPECT_EQ(seams.desktop.injected.size(), 6u);
}

TEST_F(EntryTest, TwoPressesInQuickSuccessionEnterTwoCharactersTheSecondOnceTheFirstIsTaken) {
  // A double click enters as two presses. The second goes out only once the focused application,
  // not another id, requests the content.
  testing_support::DoubleClick(*palette->Listbox1, 5, 4 * 40 + 5);
  EXPECT_EQ(seams.desktop.injected, kPaste);
  EXPECT_EQ(ClipboardText(), "A");
  // Another program reading the content (a clipboard manager) is not the paste.
  platform::Pastes().ContentRequested(seams.desktop.focus + 0x200000);
  platform::Runtime::Current().ProcessEvents();
  EXPECT_EQ(seams.desktop.injected, kPaste);
  Pasted();
  platform::Runtime::Current().ProcessEvents();
  EXPECT_EQ(seams.desktop.injected.size(), 6u);
}

TEST_F(EntryTest, PressesWhileAPasteIsNotTakenGoOutTogetherWithin400MsAndTheNextAtOnce) {
  // Only the first of three quick presses goes out at once. After 500 ms in all, the other two
  // follow with six more records, and the clipboard ends on C. The next press, D, is sent without
  // waiting.
  Enter(4, 0);
  Enter(4, 1);
  Enter(4, 2);
  EXPECT_EQ(seams.desktop.injected.size(), 3u);
  platform::Runtime::Current().RunFor(100);
  EXPECT_EQ(seams.desktop.injected.size(), 3u);
  platform::Runtime::Current().RunFor(400);
  EXPECT_EQ(seams.desktop.injected.size(), 9u);
  EXPECT_EQ(ClipboardText(), "C");
  // The application that let the paste go unasked is not waited for again.
  Enter(4, 3);
  EXPECT_EQ(seams.desktop.injected.size(), 12u);
  EXPECT_EQ(ClipboardText(), "D");
}

TEST_F(EntryTest, APressWaitingForItsTurnIsNotPastedIntoTheApplicationFocusedMeanwhile) {
  // The second press waits for the editor. After focus moves to another id, it is not sent, so the
  // clipboard keeps A.
  Enter(4, 0);
  Enter(4, 1);
  Pasted();
  seams.desktop.focus = testing_support::FakeDesktop::kEditor + 0x200000;
  platform::Runtime::Current().ProcessEvents();
  EXPECT_EQ(seams.desktop.injected, kPaste);
  EXPECT_EQ(ClipboardText(), "A");
}

TEST_F(EntryTest, TheClickedCellIsReleasedByTheTimerOnItsOwn) {
  // While the pointer button is down, the timer keeps the clicked cell, (1, 1) for point (45, 45).
  // After the release, it resets both to -1 and turns itself off.
  seams.desktop.pointer.buttonDown = true;
  testing_support::Press(*palette->Listbox1, 45, 45);
  platform::Runtime::Current().RunFor(250);
  EXPECT_EQ(palette->RowClicked, 1);
  EXPECT_EQ(palette->ColumnClicked, 1);
  seams.desktop.pointer.buttonDown = false;
  testing_support::Release(*palette->Listbox1, 45, 45);
  platform::Runtime::Current().RunFor(250);
  EXPECT_EQ(palette->RowClicked, -1);
  EXPECT_EQ(palette->ColumnClicked, -1);
  EXPECT_EQ(palette->TimerMouseUp->Mode(), platform::Timer::kModeOff);
}

}  // namespace
