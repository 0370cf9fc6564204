// The keys-typed bar: the backspace and clear buttons edit the typed keys,
// the copy button shows its label and does nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/framework/clipboard.h"
#include "platform/framework/snapshot.h"
#include "tests/palette/palette_fixture.h"

namespace {

class KeysBarTest : public PaletteTest {
 protected:
  void SetTyped(const std::string& keys, const std::string& area) {
    palette->LabelKeysTyped->SetText(keys);
    palette->TextArea2->SetText(area);
  }
  std::string Keys() const { return palette->LabelKeysTyped->Text(); }
  std::string Area() const { return palette->TextArea2->Text(); }

  // A click on a picture button as the window system delivers it.
  static void Click(ButtonCanvas& button) {
    button.Event_MouseDown(5, 5);
    button.Event_MouseUp(5, 5);
  }
};

TEST_F(KeysBarTest, BackspaceDropsTheLastCharacter) {
  struct Case {
    std::string before, after;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"Copy", "Cop"},
      {"a", ""},
      {"a\u00E9", "a"},             // two bytes
      {"\u20AC\u20AC", "\u20AC"},   // three bytes
      {"x\U0001F600", "x"},         // four bytes
      {"\U0001F600\u00E9", "\U0001F600"},
  };
  for (const Case& c : cases) {
    SetTyped(c.before, "kept");
    Click(*palette->CvsBackspace);
    EXPECT_EQ(Keys(), c.after) << c.before;
    EXPECT_EQ(Area(), "kept") << c.before;
  }
}

TEST_F(KeysBarTest, BackspaceOnlyForAReleaseOnTheButton) {
  SetTyped("abc", "");
  palette->CvsBackspace->Event_MouseDown(5, 5);
  palette->CvsBackspace->Event_MouseUp(5, palette->CvsBackspace->Height() + 10);
  EXPECT_EQ(Keys(), "abc");
}

TEST_F(KeysBarTest, ClearXEmptiesBothForAReleaseOnItEdgesIncluded) {
  const int w = palette->CvsClearX->Width();
  const int h = palette->CvsClearX->Height();
  struct Case {
    int x, y;
    bool clears;
  };
  const std::vector<Case> cases = {
      {5, 5, true},     {0, 0, true},      {w, h, true},     {w, 0, true},      {0, h, true},
      {-1, 5, false},   {5, -1, false},    {w + 1, 5, false}, {5, h + 1, false}, {-30, h + 30, false},
  };
  for (const Case& c : cases) {
    SetTyped("abc", "xyz");
    EXPECT_TRUE(palette->CvsClearX->Event_MouseDown(5, 5));
    // The press alone changes nothing.
    EXPECT_EQ(Keys(), "abc");
    EXPECT_EQ(Area(), "xyz");
    palette->CvsClearX->Event_MouseUp(c.x, c.y);
    EXPECT_EQ(Keys(), c.clears ? "" : "abc") << c.x << "," << c.y;
    EXPECT_EQ(Area(), c.clears ? "" : "xyz") << c.x << "," << c.y;
  }
}

TEST_F(KeysBarTest, CopyChangesNothing) {
  {
    platform::Clipboard clipboard;
    clipboard.SetText("on the clipboard");
    clipboard.Close();
  }
  SetTyped("abc", "xyz");
  Click(*palette->CvsCopy);
  EXPECT_EQ(Keys(), "abc");
  EXPECT_EQ(Area(), "xyz");
  EXPECT_EQ(platform::Clipboard().Text(), "on the clipboard");
}

class CopyLabelTest : public KeysBarTest {
 protected:
  CopyLabelTest() { palette->SetHeight(717); }  // the keys-typed bar shows whole

  // The button's pixels as the window shows them, row by row.
  std::vector<platform::Color> ButtonPixels() const {
    const ButtonCanvas& button = *palette->CvsCopy;
    const platform::Snapshot shot(*palette);
    std::vector<platform::Color> pixels;
    for (int y = 0; y < button.Height(); ++y)
      for (int x = 0; x < button.Width(); ++x) pixels.push_back(shot.Pixel(button.Left() + x, button.Top() + y));
    return pixels;
  }
};

TEST_F(CopyLabelTest, TheLabelIsCentredWithItsBaselineAtFourFifthsOfTheHeight) {
  const std::vector<platform::Color> drawn = ButtonPixels();

  // The same text drawn where it belongs: 9 points, left edge halfway along
  // what the text leaves free, baseline at 17 of 22.
  palette->CvsCopy->Paint = [](platform::Graphics& g) {
    g.SetTextSize(9);
    const double free = 41 - g.TextWidth("Copy");
    g.DrawString("Copy", static_cast<int>(free / 2), 17);
  };
  EXPECT_EQ(drawn, ButtonPixels());

  // The label shows at all: without it the button looks otherwise.
  palette->CvsCopy->Paint = nullptr;
  const std::vector<platform::Color> bare = ButtonPixels();
  EXPECT_NE(drawn, bare);

  // Where the label's ink lies, against the bare button.
  const int w = palette->CvsCopy->Width();
  int left = w, right = -1;
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i] == bare[i]) continue;
    const int x = static_cast<int>(i) % w;
    left = std::min(left, x);
    right = std::max(right, x);
  }
  EXPECT_LE(std::abs(left - (w - 1 - right)), 2) << left << ".." << right;
}

TEST_F(CopyLabelTest, ThePressedOverlayCoversTheLabel) {
  const std::vector<platform::Color> normal = ButtonPixels();
  palette->CvsCopy->ClickedButton = true;
  const std::vector<platform::Color> pressed = ButtonPixels();
  palette->CvsCopy->Paint = nullptr;
  const std::vector<platform::Color> pressedBare = ButtonPixels();
  // Every pixel is darker or as dark, and the label still shows through.
  for (size_t i = 0; i < normal.size(); ++i)
    EXPECT_LE(pressed[i].red + pressed[i].green + pressed[i].blue, normal[i].red + normal[i].green + normal[i].blue)
        << i;
  EXPECT_NE(pressed, normal);
  EXPECT_NE(pressed, pressedBare);
}

}  // namespace
