/*
 * Builds and runs the floating character palette. It shows a grid of 16 rows of 8 characters
 * starting at Currentpointer, a block list for jumping between pages, a font list, and a bar with
 * copy, clear and backspace controls. The constructor places each control and wires its events to
 * the handlers below. Up, Down, ShowPage and block-list clicks change Currentpointer and the page
 * caption, and FillListBox redraws the grid from the pointer. A grid click puts the character on
 * the clipboard as text and RTF, then sends a command-V keystroke. Event_Open restores six state
 * lines, and Event_CancelClose writes them back once the quit is confirmed.
 */
#include "palette/window1.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "palette/statefile.h"
#include "palette/unicodeblocks.h"
#include "platform/framework/application.h"
#include "platform/framework/clipboard.h"
#include "platform/framework/clock.h"
#include "platform/framework/dialogs.h"
#include "platform/framework/screen.h"
#include "platform/framework/specialfolder.h"
#include "platform/framework/system.h"
#include "platform/framework/text.h"
#include "platform/framework/textstream.h"
#include "platform/framework/tooltip.h"
#include "platform/kit/fontmanager.h"
#include "platform/kit/remotecontrol.h"
#include "shell/info.h"
#include "shell/mainmenubar.h"
#include "shell/module1.h"
#include "shell/pictures.h"
#include "shell/processmanagementwfs.h"
#include "trigger/windowtrigger.h"

using platform::BevelButton;
using platform::Listbox;
using platform::Ref;
using platform::Timer;

namespace {

constexpr platform::Color kBlack = platform::RGB(0, 0, 0);
constexpr platform::Color kWhite = platform::RGB(255, 255, 255);
constexpr platform::Color kBlue = platform::RGB(0, 0, 255);
// When the font list's rows start to be made, after the palette's first
// frame even while the font cache is cold; and how many rows a slice adds,
// well under a millisecond's work.
constexpr int kFontRowsDelay = 1000;
constexpr std::size_t kFontRowsPerSlice = 256;
// The highest code point paging reaches, far above U+10FFFF.
constexpr double kHighestPointer = 1991376640;
// "!", the first printable character after the space.
constexpr double kLowestPointer = 33;
constexpr const char* kSessionFileName = "sessionstate.tsv";

// Where the session-state file lives, whether the folder exists or not.
Ref<platform::FolderItem> SessionFolder() {
  // Event_Open and WriteSessionState both start from this folder, so the state is read from and
  // written to the same place. Only WriteSessionState creates the folder.
  return platform::SpecialFolder::ApplicationData()->Child("com.orvelsoftware.tovalith");
}

template <class C>
Ref<C> Placed(Ref<C> control, int left, int top, int width, int height) {
  // Hands the same reference back, so a control can be added, placed and stored in one expression.
  control->SetBounds(left, top, width, height);
  return control;
}

Ref<Timer> MakeTimer(int period) {
  auto timer = platform::MakeRef<Timer>();
  timer->SetPeriod(period);
  // Every timer starts off. The handler that needs one arms it; for example, ListBox1_Clicked arms
  // TimerMouseUp.
  timer->SetMode(Timer::kModeOff);
  return timer;
}

void SetupBevelButton(BevelButton& button, const std::string& caption, BevelButton::CaptionAlignment alignment) {
  button.SetCaption(caption);
  button.SetCaptionAlignment(alignment);
  button.SetTextFont("System");
}

void FillRect(platform::Graphics& g, platform::Color color) {
  g.SetForeColor(color);
  g.FillRect(0, 0, g.Width(), g.Height());
}

}  // namespace

Window1::Window1() {
  SetBackdrop(Pictures::Toolbar1());
  SetMenuBar(MainMenuBar::Instance());
  SetFrame(platform::WindowFrame::GlobalFloating);
  SetWidth(320);
  SetHeight(717);
  SetTitle("Tovalith");
  SetCloseButton(false);
  SetResizable(false);
  SetBackColor(platform::RGB(220, 220, 220));

  Listbox1 = Placed(AddControl<Listbox>("Listbox1"), 0, 27, 320, 640);
  Listbox1->SetTextFont("Lucida Grande");
  Listbox1->SetTextSize(28);
  Listbox1->SetColumnCount(15);
  // ColumnFromX divides x by a fixed 40. These widths must stay 40 for a click to land on the cell
  // under it.
  Listbox1->SetColumnWidths("40,40,40,40,40,40,40,40,40,40,40,40,40,40,40");
  Listbox1->SetDefaultRowHeight(40);
  Listbox1->SetSelectionType(Listbox::SelectionType::Multiple);
  Listbox1->SetGridLinesHorizontal(Listbox::GridLines::ThinDotted);
  Listbox1->SetGridLinesVertical(Listbox::GridLines::ThinDotted);
  Listbox1->SetHasBorder(false);
  Listbox1->SetScrollBarVertical(true);
  Listbox1->Open = [this] { Listbox1_Open(); };
  Listbox1->MouseDown = [this](int x, int y) { return Listbox1_MouseDown(x, y); };
  Listbox1->CellBackgroundPaint = [this](platform::Graphics& g, int row, int column) {
    return Listbox1_CellBackgroundPaint(g, row, column);
  };
  Listbox1->CellTextPaint = [this](platform::Graphics& g, int row, int column, int x, int y) {
    return Listbox1_CellTextPaint(g, row, column, x, y);
  };
  Listbox1->MouseWheel = [this](int x, int y, int deltaX, int deltaY) {
    return Listbox1_MouseWheel(x, y, deltaX, deltaY);
  };
  Listbox1->CellClick = [this](int row, int column, int x, int y) { return Listbox1_CellClick(row, column, x, y); };

  // The font list stays hidden until FontButton_Action shows it. Its rows are added later in
  // slices.
  LbxFonts = Placed(AddControl<Listbox>("LbxFonts"), 0, 34, 219, 633);
  LbxFonts->SetVisible(false);
  LbxFonts->SetTextFont("System");
  LbxFonts->SetTextSize(16);
  LbxFonts->SetColumnCount(1);
  LbxFonts->SetSelectionType(Listbox::SelectionType::Single);
  LbxFonts->SetHasBorder(true);
  LbxFonts->SetScrollBarVertical(true);
  LbxFonts->Open = [this] { LbxFonts_Open(); };
  LbxFonts->CellTextPaint = [this](platform::Graphics& g, int row, int column, int x, int y) {
    return LbxFonts_CellTextPaint(g, row, column, x, y);
  };
  LbxFonts->KeyDown = [this](const std::string& key) { return LbxFonts_KeyDown(key); };
  LbxFonts->LostFocus = [this] { LbxFonts_LostFocus(); };
  LbxFonts->MouseDown = [this](int x, int y) { return LbxFonts_MouseDown(x, y); };
  LbxFonts->MouseWheel = [this](int x, int y, int deltaX, int deltaY) {
    return LbxFonts_MouseWheel(x, y, deltaX, deltaY);
  };
  LbxFonts->MouseUp = [this](int x, int y) { LbxFonts_MouseUp(x, y); };

  // ListBox1_Clicked arms this timer in multiple mode after a grid click. It keeps firing until
  // the mouse button is up, then clears the click highlight.
  TimerMouseUp = MakeTimer(100);
  TimerMouseUp->Action = [this](Timer& sender) { TimerMouseUp_Action(sender); };

  UpDownArrows1 = Placed(AddControl<platform::UpDownArrows>("UpDownArrows1"), 304, 1, 13, 23);
  UpDownArrows1->Down = [this] { UpDownArrows1_Down(); };
  UpDownArrows1->Up = [this] { UpDownArrows1_Up(); };
  UpDownArrows1->Open = [this] { UpDownArrows1_Open(); };

  CvsTrafficLights = Placed(AddControl<platform::Canvas>("CvsTrafficLights"), 7, 5, 52, 12);
  CvsTrafficLights->SetBackdrop(Pictures::trafficlightsminimize1x());
  CvsTrafficLights->MouseMove = [this](int x, int y) { CvsTrafficLights_MouseMove(x, y); };
  CvsTrafficLights->MouseDown = [this](int x, int y) { return CvsTrafficLights_MouseDown(x, y); };
  CvsTrafficLights->MouseUp = [this](int x, int y) { CvsTrafficLights_MouseUp(x, y); };
  CvsTrafficLights->MouseExit = [this] { CvsTrafficLights_MouseExit(); };
  CvsTrafficLights->Open = [this] { CvsTrafficLights_Open(); };

  LbxCharts = Placed(AddControl<Listbox>("LbxCharts"), 54, 27, 265, 330);
  LbxCharts->SetVisible(false);
  LbxCharts->SetTextFont("System");
  LbxCharts->SetTextSize(16);
  LbxCharts->SetColumnCount(2);
  // The ranges whole, the longest "100000-10FFFD" included, in whatever font
  // the desktop gives the list; the names take the rest.
  LbxCharts->SetColumnWidths("fit,*");
  LbxCharts->SetSelectionType(Listbox::SelectionType::Single);
  LbxCharts->SetGridLinesVertical(Listbox::GridLines::None);
  LbxCharts->SetHasBorder(true);
  LbxCharts->SetScrollBarVertical(true);
  LbxCharts->Open = [this] { LbxCharts_Open(); };
  LbxCharts->CellClick = [this](int row, int column, int x, int y) { return LbxCharts_CellClick(row, column, x, y); };
  LbxCharts->KeyDown = [this](const std::string& key) { return LbxCharts_KeyDown(key); };
  LbxCharts->LostFocus = [this] { LbxCharts_LostFocus(); };
  LbxCharts->MouseMove = [this](int x, int y) { LbxCharts_MouseMove(x, y); };

  ButtonUnicodePage11 = Placed(AddControl<BevelButton>("ButtonUnicodePage11"), 95, 0, 139, 26);
  SetupBevelButton(*ButtonUnicodePage11, "Latin (ASCII)", BevelButton::CaptionAlignment::Left);
  ButtonUnicodePage11->SetHelpTag("Latin (ASCII)");
  ButtonUnicodePage11->Action = [this] { ButtonUnicodePage11_Action(); };

  BtnFont = Placed(AddControl<BevelButton>("BtnFont"), 1, 668, 158, 26);
  SetupBevelButton(*BtnFont, "Lucida Grande", BevelButton::CaptionAlignment::Left);

  // Placed left of the window's edge, out of sight. ListBox1_Clicked uses it to build the styled
  // RTF of the clicked character.
  TextArea1 = Placed(AddControl<platform::TextArea>("TextArea1"), -82, 0, 42, 40);

  // Up and Down only call Reset on this timer; the caption is changed at once. Its Action refills
  // the grid a single time and switches the timer off.
  TimerFillListBox = MakeTimer(4);
  TimerFillListBox->Action = [this](Timer& sender) { TimerFillListBox_Action(sender); };

  BtnBringFront = Placed(AddControl<BevelButton>("BtnBringFront"), 160, 668, 158, 26);
  SetupBevelButton(*BtnBringFront, Module1::BringToFront(), BevelButton::CaptionAlignment::Left);

  CvsInfo = Placed(AddControl<platform::Canvas>("CvsInfo"), 272, 0, 26, 26);
  CvsInfo->SetBackdrop(Pictures::NSInfo_1x());
  CvsInfo->MouseDown = [this](int x, int y) { return CvsInfo_MouseDown(x, y); };
  CvsInfo->MouseUp = [this](int x, int y) { CvsInfo_MouseUp(x, y); };

  BtnBefore = Placed(AddControl<BevelButton>("BtnBefore"), 68, 0, 26, 26);
  SetupBevelButton(*BtnBefore, "\u25C0\uFE0E", BevelButton::CaptionAlignment::Center);
  BtnBefore->SetHelpTag("Page before");

  BtnAfter = Placed(AddControl<BevelButton>("BtnAfter"), 235, 0, 26, 26);
  SetupBevelButton(*BtnAfter, "\u25B6\uFE0E", BevelButton::CaptionAlignment::Center);
  BtnAfter->SetHelpTag("Page After");

  CvsWindowBoxes = Placed(AddControl<platform::Canvas>("CvsWindowBoxes"), 352, 0, 54, 27);
  CvsWindowBoxes->SetBackdrop(Pictures::WindowBoxes());
  CvsWindowBoxes->Open = [this] { CvsWindowBoxes_Open(); };
  CvsWindowBoxes->MouseMove = [this](int x, int y) { CvsWindowBoxes_MouseMove(x, y); };
  CvsWindowBoxes->MouseExit = [this] { CvsWindowBoxes_MouseExit(); };
  CvsWindowBoxes->MouseDown = [this](int x, int y) { return CvsWindowBoxes_MouseDown(x, y); };

  TimerRetireLbxFonts = MakeTimer(100);
  TimerRetireLbxFonts->Action = [this](Timer& sender) { TimerRetireLbxFonts_Action(sender); };
  fontRowsTimer_ = MakeTimer(kFontRowsDelay);
  fontRowsTimer_->Action = [this](Timer& sender) {
    // When the slice reports that nothing is left, the timer is not armed again here, so no
    // further slices follow.
    if (!ListInstalledFontsSlice()) return;
    // The next slice on the event loop's next turn, after whatever came in.
    sender.SetPeriod(0);
    sender.SetMode(Timer::kModeSingle);
  };

  TimerRetireLbxCharts = MakeTimer(100);
  TimerRetireLbxCharts->Action = [this](Timer& sender) { TimerRetireLbxCharts_Action(sender); };

  // A ButtonCanvas draws the pressed overlay over whatever CvsCopy_Paint draws, and raises Action
  // only for a release inside it.
  CvsCopy = Placed(AddControl<ButtonCanvas>("CvsCopy"), 277, 694, 41, 22);
  CvsCopy->SetBackdrop(Pictures::enter());
  CvsCopy->Paint = [this](platform::Graphics& g) { CvsCopy_Paint(g); };
  CvsCopy->Action = [this] { CvsCopy_Action(); };

  // The white rectangle lies behind LabelKeysTyped and CvsClearX, and frames them as one field.
  Rectangle1 = Placed(AddControl<platform::Rectangle>("Rectangle1"), 1, 694, 243, 22);
  Rectangle1->SetFillColor(kWhite);
  Rectangle1->SetBorderWidth(1);
  Rectangle1->SetBorderColors(platform::RGB(127, 127, 127), platform::RGB(127, 127, 127));

  LabelKeysTyped = Placed(AddControl<platform::Label>("LabelKeysTyped"), 4, 694, 216, 20);
  LabelKeysTyped->SetAlignment(platform::Label::Alignment::Left);

  CvsClearX = Placed(AddControl<platform::Canvas>("CvsClearX"), 226, 700, 11, 11);
  CvsClearX->SetBackdrop(Pictures::ClearX());
  CvsClearX->MouseDown = [this](int x, int y) { return CvsClearX_MouseDown(x, y); };
  CvsClearX->MouseUp = [this](int x, int y) { CvsClearX_MouseUp(x, y); };

  // Also outside the visible area. The shown code only clears it, in Event_Activate and
  // CvsClearX_MouseUp.
  TextArea2 = Placed(AddControl<platform::TextArea>("TextArea2"), -82, 61, 42, 40);

  CvsBackspace = Placed(AddControl<ButtonCanvas>("CvsBackspace"), 245, 694, 33, 22);
  CvsBackspace->SetBackdrop(Pictures::BackSpace());
  CvsBackspace->Action = [this] { CvsBackspace_Action(); };
}

// The character grid.

void Window1::Listbox1_Open() {
  // Sixteen blank rows, each with one cell per column, give FillListBox's SetCell existing rows to
  // write into.
  for (int row = 0; row < 16; ++row) Listbox1->AddRow(std::vector<std::string>(Listbox1->ColumnCount(), " "));
  FillListBox();
}

bool Window1::Listbox1_MouseDown(int x, int y) {
  ListBox1_Clicked(x, y);
  // Handled: the grid selects no row, and the press is entered once.
  return true;
}

bool Window1::Listbox1_CellBackgroundPaint(platform::Graphics& g, int row, int column) {
  const int selected = Listbox1->ListIndex();
  // On the selected row, every cell except the clicked column is painted white, and the clicked
  // one is painted blue. Returning true means the list's own background is not drawn.
  if (row == selected && column != ColumnClicked) {
    FillRect(g, kWhite);
    return true;
  }
  if (row == selected && column == ColumnClicked) {
    FillRect(g, kBlue);
    return true;
  }
  // A cell that Module1 marks through InvertListBox1, laRow and laColumn is painted blue as well.
  if (Module1::InvertListBox1 && row == Module1::laRow && column == Module1::laColumn) {
    FillRect(g, kBlue);
    return true;
  }
  // Any other cell keeps the list's default background.
  return false;
}

bool Window1::Listbox1_CellTextPaint(platform::Graphics& g, int row, int column, int /*x*/, int /*y*/) {
  // Each cell is drawn in CurrentFont. The blue cells chosen by the background painter get white
  // text, so the character stays readable.
  g.SetTextFont(CurrentFont);
  g.SetForeColor(kBlack);
  const int selected = Listbox1->ListIndex();
  if (row == selected) {
    if (column == ColumnClicked) g.SetForeColor(kWhite);
  } else if (Module1::InvertListBox1 && row == Module1::laRow && column == Module1::laColumn) {
    g.SetForeColor(kWhite);
  }
  // False lets the list draw the cell text itself with these settings.
  return false;
}

bool Window1::Listbox1_MouseWheel(int /*x*/, int /*y*/, int /*deltaX*/, int deltaY) {
  if (deltaY > 0) {
    // Each wheel step moves one grid row of 8 code points. For example, deltaY 3 at pointer 65
    // targets 89. Down mirrors this: deltaY -2 at 97 targets 81. The target is never 0, because
    // the pointer is at least 33.
    Up(Currentpointer + 8 * deltaY);
    return false;
  }
  if (deltaY < 0) {
    Down(Currentpointer - 8 * std::abs(deltaY));
    return false;
  }
  // Sideways only: the grid does not scroll sideways either.
  return true;
}

bool Window1::Listbox1_CellClick(int /*row*/, int /*column*/, int x, int y) {
  ListBox1_Clicked(x, y);
  return false;
}

// The font list.

void Window1::LbxFonts_Open() {
  // Rows are twice the text size, so 32 pixels at size 16.
  LbxFonts->SetDefaultRowHeight(static_cast<int>(2 * LbxFonts->TextSize()));
  // The rows come in slices a while after the palette shows, or at the
  // list's first showing if that is sooner: asking for the installed fonts
  // loads the desktop's font database, which must not hold up the palette's
  // first appearance while the font cache is cold.
  fontRowsTimer_->SetMode(Timer::kModeSingle);
}

bool Window1::LbxFonts_CellTextPaint(platform::Graphics& g, int row, int /*column*/, int /*x*/, int /*y*/) {
  g.SetTextFont(LbxFonts->RowTag(row));
  return false;
}

bool Window1::LbxFonts_KeyDown(const std::string& key) {
  // "\x1b" is the Escape key. It closes the list without picking a font.
  if (key == "\x1b") {
    LbxFonts->SetVisible(false);
    return true;
  }
  // Type-ahead only selects; a click picks.
  for (int row = 0; row < LbxFonts->ListCount(); ++row) {
    // Matches the key against the start of each font name, ignoring case. With "h", the first name
    // beginning with h or H is selected.
    if (platform::StartsWithIgnoreCase(LbxFonts->RowTag(row), key)) {
      LbxFonts->SetListIndex(row);
      break;
    }
  }
  return true;
}

// The list is hidden by the retire timer's Action rather than here, once the timer's period has
// passed.
void Window1::LbxFonts_LostFocus() { TimerRetireLbxFonts->SetMode(Timer::kModeSingle); }

bool Window1::LbxFonts_MouseDown(int /*x*/, int /*y*/) {
  // The list selects nothing itself; the release picks.
  return true;
}

bool Window1::LbxFonts_MouseWheel(int /*x*/, int /*y*/, int /*deltaX*/, int /*deltaY*/) {
  // At most one scroll step per 5 ticks; the first wheel event of the run
  // only starts the count.
  static double lastTicks = static_cast<double>(platform::Ticks());
  // The static is shared by all wheel events on this list. For example, with events at ticks 100,
  // 102 and 106, the first sets the count and is swallowed, 102 is swallowed, and 106 passes and
  // restarts the count.
  if (static_cast<double>(platform::Ticks()) < lastTicks + 5) return true;
  lastTicks = static_cast<double>(platform::Ticks());
  return false;
}

// HandleLbxFonts_MouseUp reads the mouse position from the system instead of these coordinates.
void Window1::LbxFonts_MouseUp(int /*x*/, int /*y*/) { HandleLbxFonts_MouseUp(); }

void Window1::TimerMouseUp_Action(Timer& sender) {
  // While the button is still held, the highlight stays, and the multiple-mode timer checks again
  // on its next firing.
  if (platform::System::MouseDown()) return;
  const int row = RowClicked;
  const int column = ColumnClicked;
  // The fields are cleared before the cell is invalidated, so the repaint no longer sees the cell
  // as clicked. The saved copies name the cell to redraw.
  RowClicked = -1;
  ColumnClicked = -1;
  Listbox1->InvalidateCell(row, column);
  sender.SetMode(Timer::kModeOff);
}

// A target of 0 makes Down and Up move by one row of 8.
void Window1::UpDownArrows1_Down() { Down(0); }

void Window1::UpDownArrows1_Up() { Up(0); }

void Window1::UpDownArrows1_Open() { UpDownArrows1->SetLeft(304); }

// The block list.

void Window1::LbxCharts_Open() {
  // Kept as a member because FindPage scans it on every page change. Its views point into the
  // static table, so they stay valid.
  lignes = UnicodeBlocks::Lines(UnicodeBlocks::Table());
  // The rows come sorted by name behind "Latin (ASCII)".
  for (const UnicodeBlocks::Row& row : UnicodeBlocks::BlockListRows(lignes)) {
    LbxCharts->AddRow({std::string(row.rangeText), std::string(row.name)});
  }
  // Starting on the ASCII row gives BtnBefore and BtnAfter a position before any block is picked.
  if (LbxCharts->ListIndex() == -1) LbxCharts->SetListIndex(0);
}

bool Window1::LbxCharts_CellClick(int row, int column, int x, int y) {
  HandleLbxCharts_CellClick(row, column, x, y);
  return true;
}

bool Window1::LbxCharts_KeyDown(const std::string& key) {
  platform::Tooltip::Hide();
  if (key == "\x1b") {
    LbxCharts->SetVisible(false);
    return true;
  }
  for (int row = 0; row < LbxCharts->ListCount(); ++row) {
    // Type-ahead searches the names in column 1, not the ranges.
    if (platform::StartsWithIgnoreCase(LbxCharts->Cell(row, 1), key)) {
      LbxCharts->SetListIndex(row);
      break;
    }
  }
  return true;
}

void Window1::LbxCharts_LostFocus() { TimerRetireLbxCharts->SetMode(Timer::kModeSingle); }

void Window1::LbxCharts_MouseMove(int x, int y) {
  const int column = LbxCharts->ColumnFromXY(x, y);
  // The tooltip shows the full text of the cell under the mouse. It appears only inside the list,
  // away from the 20-pixel scroll bar, and is offset 40 and 20 pixels from the pointer.
  if (0 < x && (column == 0 || column == 1) && x < LbxCharts->Width() - 20 && 0 < y && y < LbxCharts->Height()) {
    platform::Tooltip::Show(LbxCharts->Cell(LbxCharts->RowFromXY(x, y), column), x + 40, y + 20, true);
  } else {
    platform::Tooltip::Hide();
  }
}

void Window1::ButtonUnicodePage11_Action() { ButtonUnicodePage1_Action(); }

void Window1::TimerFillListBox_Action(Timer& sender) {
  FillListBox();
  sender.SetMode(Timer::kModeOff);
}

void Window1::TimerRetireLbxFonts_Action(Timer& sender) {
  LbxFonts->SetVisible(false);
  sender.SetMode(Timer::kModeOff);
}

void Window1::TimerRetireLbxCharts_Action(Timer& sender) {
  LbxCharts->SetVisible(false);
  sender.SetMode(Timer::kModeOff);
}

// The keys-typed bar.

void Window1::CvsCopy_Paint(platform::Graphics& g) {
  g.SetTextSize(9);
  const std::string label = Module1::CopyKey();
  // Both positions are truncated to whole pixels.
  const int x = static_cast<int>((g.Width() - g.TextWidth(label)) / 2);
  const int baseline = static_cast<int>(0.8 * g.Height());
  g.DrawString(label, x, baseline);
}

void Window1::CvsCopy_Action() {
  // The button is only shown: nothing is copied.
}

bool Window1::CvsClearX_MouseDown(int /*x*/, int /*y*/) {
  // Asks for the release, which clears.
  return true;
}

void Window1::CvsClearX_MouseUp(int x, int y) {
  // The right and bottom edges still count as on the control.
  if (x < 0 || x > CvsClearX->Width() || y < 0 || y > CvsClearX->Height()) return;
  LabelKeysTyped->SetText("");
  TextArea2->SetText("");
}

void Window1::CvsBackspace_Action() {
  std::string text = LabelKeysTyped->Text();
  if (text.empty()) return;
  // Drops the whole last character, with its UTF-8 continuation bytes.
  size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.erase(end);
  LabelKeysTyped->SetText(text);
}

// The window.

void Window1::Event_Open() {
  // Height is set to 695 on opening, which differs from the 717 given in the constructor.
  SetHeight(695);
  SetLevel(platform::WindowLevel::Floating);
  // Where a top panel keeps the work area below the trigger box, the palette
  // starts at the work area's top; where the work area starts higher (no top
  // panel), the box would lie over the palette's title strip and take its
  // presses, so the palette starts just below the box.
  SetTop(std::max(platform::Screen(0).AvailableTop, WindowTrigger::kTop + WindowTrigger::kSide));
  const Ref<platform::FolderItem> folder = SessionFolder();
  platform::System::DebugLog("--- Tovalith --- " + folder->ShellPath());
  if (folder->Exists()) {
    const Ref<platform::FolderItem> file = folder->Child(kSessionFileName);
    // Six lines, one for each value WriteSessionState writes and ApplyStateLine handles.
    if (file && file->Exists()) RestoreState(*file, 6);
  }
  if (platform::EqualsIgnoreCase(Module1::Corner(), "Right")) {
    // Corner "Right", in any case, places the palette against the right edge of the work area. For
    // example, left 0 and width 1920 give 1600 for a 320-pixel palette.
    SetLeft(platform::Screen(0).AvailableLeft + platform::Screen(0).AvailableWidth - Width());
  } else {
    SetLeft(platform::Screen(0).AvailableLeft);
  }
  SendToBack();
}

bool Window1::Event_CancelClose(bool /*appQuitting*/) {
  platform::MessageDialog dialog;
  dialog.Icon = 1;
  dialog.ActionButton.Caption = "OK";
  dialog.CancelButton.Visible = true;
  dialog.AlternateButton.Visible = false;
  dialog.Message = Module1::DoYouReallyWantToQuit();
  dialog.Explanation = Module1::ToCloseTheWindowClickOrange();
  // Returning true cancels the close. Only a confirmed quit writes the session state, before the
  // close goes ahead.
  if (dialog.ShowModal() == platform::MessageDialog::Answer::Cancel) return true;
  WriteSessionState();
  return false;
}

void Window1::Event_Activate() {
  // Passes the window handle that Event_MouseEnter recorded when the mouse entered the palette.
  ProcessManagementWFS::BringToFrontCallback(Module1::FrontHandle, 0);
  // Each activation starts with an empty typed-keys bar.
  LabelKeysTyped->SetText("");
  TextArea2->SetText("");
}

void Window1::Event_MouseEnter() { Module1::FrontHandle = ProcessManagementWFS::GetFrontmostWindowHandle(); }

// The title-bar lights, the information button and the close box.

namespace {

// Pixel columns within the 52-pixel lights canvas. Red spans 0 to 12 and orange spans 21 to 34; x
// from 13 to 20 is over neither light.
constexpr bool OverRedLight(int x) { return x >= 0 && x <= 12; }
constexpr bool OverOrangeLight(int x) { return x >= 21 && x <= 34; }

}  // namespace

void Window1::CvsTrafficLights_MouseMove(int x, int /*y*/) {
  if (OverOrangeLight(x)) {
    CvsTrafficLights->SetBackdrop(Pictures::trafficlightsminimizehover1x());
  } else if (OverRedLight(x)) {
    CvsTrafficLights->SetBackdrop(Pictures::trafficlightsCloseHover());
  } else {
    CvsTrafficLights->SetBackdrop(Pictures::trafficlightsminimize1x());
  }
}

bool Window1::CvsTrafficLights_MouseDown(int x, int /*y*/) {
  // The plain picture is restored first. A press on red then shows the clicked picture, closes the
  // information window and quits.
  CvsTrafficLights->SetBackdrop(Pictures::trafficlightsminimize1x());
  if (OverRedLight(x)) {
    CvsTrafficLights->SetBackdrop(Pictures::trafficlightsCloseClicked());
    CloseInfo();
    platform::Application::Current().Quit();
  }
  // Handled wherever it lands, so the orange light sees the release.
  return true;
}

void Window1::CvsTrafficLights_MouseUp(int x, int /*y*/) {
  // Releasing over orange hides the palette instead of quitting, and closes the information
  // window.
  if (!OverOrangeLight(x)) return;
  SetVisible(false);
  CloseInfo();
}

void Window1::CvsTrafficLights_MouseExit() { CvsTrafficLights->SetBackdrop(Pictures::trafficlightsminimize1x()); }

void Window1::CvsTrafficLights_Open() { CvsTrafficLights->SetLeft(7); }

bool Window1::CvsInfo_MouseDown(int /*x*/, int /*y*/) { return true; }

// The information button acts on release; BtnInfo_Action toggles the information window.
void Window1::CvsInfo_MouseUp(int /*x*/, int /*y*/) { BtnInfo_Action(); }

void Window1::CvsWindowBoxes_Open() { CvsWindowBoxes->SetLeft(330); }

void Window1::CvsWindowBoxes_MouseMove(int x, int /*y*/) {
  CvsWindowBoxes->SetBackdrop(x <= 10 ? Pictures::WindowBoxes() : Pictures::WindowBoxesRed());
}

void Window1::CvsWindowBoxes_MouseExit() { CvsWindowBoxes->SetBackdrop(Pictures::WindowBoxes()); }

bool Window1::CvsWindowBoxes_MouseDown(int x, int /*y*/) {
  // A press from x 10 to the canvas width closes the information window and quits.
  if (x >= 10 && x <= CvsWindowBoxes->Width()) {
    CloseInfo();
    platform::Application::Current().Quit();
  }
  return true;
}

// Methods.

void Window1::FillListBox() {
  // Only the first 8 columns are filled, so only they are centred.
  for (int column = 0; column < 8; ++column) Listbox1->SetColumnAlignment(column, Listbox::Alignment::Center);
  // Each row starts 8 code points after the one before. At pointer 33, row 0 holds 33 to 40 and
  // row 15 holds 153 to 160, so the grid shows 128 characters.
  double p = Currentpointer;
  for (int row = 0; row < 16; ++row) {
    // The pointer is a double. It is truncated to a whole code point for Chr.
    const auto first = static_cast<long long>(p);
    std::string text;
    for (int column = 0; column < 8; ++column) {
      if (column > 0) text += Module1::Tab();
      // A number that is no character (a surrogate, above U+10FFFF) leaves
      // its cell empty.
      text += platform::Chr(first + column);
    }
    // The tab-separated text fills the row's cells in order.
    Listbox1->SetCell(row, -1, text);
    p += 8;
  }
}

void Window1::Up(double target) {
  // Paging closes both pop-up lists first.
  if (LbxCharts->Visible()) LbxCharts->SetVisible(false);
  if (LbxFonts->Visible()) LbxFonts->SetVisible(false);
  // At most one move per 5 ticks, however fast the wheel turns; the first
  // call of the run only starts the count.
  static double lastTicks = static_cast<double>(platform::Ticks());
  if (static_cast<double>(platform::Ticks()) < lastTicks + 5) return;
  // Target 0 moves one row, so 33 becomes 41. A large target is capped at kHighestPointer.
  Currentpointer = target == 0 ? Currentpointer + 8 : target;
  Currentpointer = std::min(Currentpointer, kHighestPointer);
  // The grid refill is left to TimerFillListBox, while the caption follows the new pointer at
  // once.
  TimerFillListBox->Reset();
  ButtonUnicodePage11->SetCaption(FindPage());
  ButtonUnicodePage11->SetHelpTag(ButtonUnicodePage11->Caption());
  lastTicks = static_cast<double>(platform::Ticks());
}

void Window1::Down(double target) {
  if (LbxCharts->Visible()) LbxCharts->SetVisible(false);
  if (LbxFonts->Visible()) LbxFonts->SetVisible(false);
  static double lastTicks = static_cast<double>(platform::Ticks());
  if (static_cast<double>(platform::Ticks()) < lastTicks + 5) return;
  // At the lowest page, nothing changes and the tick count is not restarted. Up and Down each keep
  // their own static count.
  if (Currentpointer == kLowestPointer) return;
  Currentpointer = target == 0 ? Currentpointer - 8 : target;
  // For example, at 37 a step of 8 gives 29, which is raised to 33.
  Currentpointer = std::max(Currentpointer, kLowestPointer);
  TimerFillListBox->Reset();
  ButtonUnicodePage11->SetCaption(FindPage());
  ButtonUnicodePage11->SetHelpTag(ButtonUnicodePage11->Caption());
  lastTicks = static_cast<double>(platform::Ticks());
}

void Window1::FontButton_Action() {
  if (LbxCharts->Visible()) LbxCharts->SetVisible(false);
  // Any slices still pending are finished here, so the list is complete and sorted before it
  // shows.
  ListInstalledFonts();
  LbxFonts->SetVisible(!LbxFonts->Visible());
  // Hiding the list takes its keyboard, and that focus loss arms the retire
  // timer; closing by the button retires nothing, or the timer would hide
  // the list when the button opens it again within its period.
  if (!LbxFonts->Visible()) TimerRetireLbxFonts->SetMode(Timer::kModeOff);
  if (LbxFonts->Visible()) LbxFonts->SetFocus();
  if (LbxFonts->Visible()) {
    // When the list opens, the row naming the button's current font is selected, ignoring case. If
    // no row matches, the selection stays as it was.
    const std::string caption = BtnFont->Caption();
    for (int row = 0; row < LbxFonts->ListCount(); ++row) {
      if (platform::EqualsIgnoreCase(LbxFonts->Cell(row, 0), caption)) {
        LbxFonts->SetListIndex(row);
        break;
      }
    }
    LbxFonts->SetFocus();
  }
}

void Window1::ButtonUnicodePage1_Action() {
  if (LbxFonts->Visible()) LbxFonts->SetVisible(false);
  // A second press hides the block list.
  LbxCharts->SetVisible(!LbxCharts->Visible());
  if (LbxCharts->Visible()) {
    // The row whose name equals the current page caption, ignoring case, is selected.
    const std::string caption = ButtonUnicodePage11->Caption();
    for (int row = 0; row < LbxCharts->ListCount(); ++row) {
      if (platform::EqualsIgnoreCase(LbxCharts->Cell(row, 1), caption)) {
        LbxCharts->SetListIndex(row);
        break;
      }
    }
    LbxCharts->SetFocus();
  }
}

// The pointer is matched against the table lines in stored order, and the first range that holds
// it wins. If none holds it, the result is "" and the caption becomes empty.
std::string Window1::FindPage() { return std::string(UnicodeBlocks::FindPage(lignes, Currentpointer)); }

void Window1::BtnBringFront_Action() {
  LbxCharts->SetVisible(false);
  LbxFonts->SetVisible(false);
}

void Window1::BtnInfo_Action() {
  // A press while the information window is open closes it instead.
  if (nFo) {
    CloseInfo();
    return;
  }
  nFo = platform::New<Info>();
  // The information window docks itself beside the palette on each move.
  nFo->SetLeft(Left() + Width());
  // Placed 27 pixels below the palette's top, level with the top of the grid.
  nFo->SetTop(Top() + 27);
}

void Window1::CloseInfo() {
  if (!nFo) return;
  nFo->Close();
  // Clearing the pointer makes the next BtnInfo_Action open a new window. CloseInfo then does
  // nothing until one is open.
  nFo = nullptr;
}

void Window1::BtnBefore_Action() {
  LbxCharts->SetVisible(false);
  LbxFonts->SetVisible(false);
  // No wrapping to the end of the list.
  if (LbxCharts->ListIndex() <= 0) return;
  // Moves to the block listed above the selected one, in the list's sorted order rather than
  // code-point order.
  ShowPage(LbxCharts->ListIndex() - 1);
}

void Window1::BtnAfter_Action() {
  LbxCharts->SetVisible(false);
  LbxFonts->SetVisible(false);
  // When nothing is selected the list counts as being on row 0, so the next block shown is row 1.
  if (LbxCharts->ListIndex() == -1) LbxCharts->SetListIndex(0);
  // No wrapping to the start of the list.
  if (LbxCharts->ListIndex() == LbxCharts->ListCount() - 1) return;
  ShowPage(LbxCharts->ListIndex() + 1);
}

void Window1::ListInstalledFonts() {
  // Stopping the timer first keeps the slices it would add from mixing with the loop below.
  fontRowsTimer_->SetMode(Timer::kModeOff);
  while (ListInstalledFontsSlice()) {
  }
}

bool Window1::ListInstalledFontsSlice() {
  // There are three states. NotAsked fetches the font names and returns true without adding rows.
  // Adding adds up to 256 rows per call. Made returns false at once. For example, 600 fonts take
  // four calls: a fetch, rows 0 to 255, rows 256 to 511, then rows 512 to 599 followed by sorting.
  switch (fontRows_) {
    case FontRows::NotAsked:
      fontNames_ = platform::NSFontManagerMBS().availableFonts();
      fontRows_ = FontRows::Adding;
      return true;
    case FontRows::Adding:
      break;
    case FontRows::Made:
      return false;
  }
  const std::size_t end = std::min(fontNames_.size(), fontNamesAdded_ + kFontRowsPerSlice);
  for (; fontNamesAdded_ < end; ++fontNamesAdded_) LbxFonts->AddRow({fontNames_[fontNamesAdded_]});
  if (fontNamesAdded_ < fontNames_.size()) return true;
  // The list is sorted only after the last row is added. Tags are set after the sort, so each
  // row's tag is its own name, which the painter and the picker use.
  LbxFonts->Sort(0);
  for (int row = 0; row < LbxFonts->ListCount(); ++row) LbxFonts->SetRowTag(row, LbxFonts->Cell(row, 0));
  // The fetched names are no longer needed once they are rows in the list.
  fontNames_ = {};
  fontRows_ = FontRows::Made;
  return false;
}

void Window1::ShowPage(int row) {
  LbxCharts->SetListIndex(row);
  // The page starts at the range's first code point. "0530-058F" gives 1328.
  Currentpointer = UnicodeBlocks::BlockStart(LbxCharts->Cell(row, 0));
  ButtonUnicodePage11->SetCaption(LbxCharts->Cell(row, 1));
  ButtonUnicodePage11->SetHelpTag(ButtonUnicodePage11->Caption());
  FillListBox();
}

void Window1::ListBox1_Clicked(int x, int y) {
  // Grid clicks are ignored while either pop-up list is open.
  if (LbxCharts->Visible()) return;
  if (LbxFonts->Visible()) return;
  // The cell is worked out from the click coordinates with RowfromY and ColumnFromX.
  RowClicked = RowfromY(Listbox1, y);
  ColumnClicked = ColumnFromX(Listbox1, x);
  platform::Clipboard c;
  TextArea1->SetText(Listbox1->Cell(RowClicked, ColumnClicked));
  TextArea1->SetSelStart(0);
  // The hidden text area styles the character at size 28 in the font named on BtnFont. Its
  // selection spans every code point of the cell, so the RTF carries that style.
  TextArea1->SetSelTextSize(28);
  TextArea1->SetSelLength(static_cast<int>(platform::CodePointCount(TextArea1->Text())));
  TextArea1->SetSelTextFont(BtnFont->Caption());
  const platform::RichTextData rtf = TextArea1->StyledText().RTFData();
  // The clipboard gets both RTF and plain text, so the receiving application can take either form.
  c.AddRawData(rtf, "public.rtf");
  c.SetText(Listbox1->Cell(RowClicked, ColumnClicked));
  c.Close();
  // Command is held while the V key is sent, then released, so the clipboard is pasted where the
  // keyboard focus is.
  RemoteControlMBS::MacPressCommandKey(true);
  RemoteControlMBS::MacPressKey(static_cast<int>(platform::Asc("v")), 9);
  RemoteControlMBS::MacPressCommandKey(false);
  // The cell is redrawn in its clicked colours, and TimerMouseUp polls until the mouse button is
  // released.
  Listbox1->InvalidateCell(RowClicked, ColumnClicked);
  TimerMouseUp->SetMode(Timer::kModeMultiple);
}

void Window1::HandleLbxCharts_CellClick(int row, int /*column*/, int x, int /*y*/) {
  platform::System::DebugLog(std::to_string(x));
  // The rightmost 20 pixels are the scroll bar's.
  if (x >= LbxCharts->Width() - 20) return;
  platform::System::DebugLog("Window1.HandleLbxCharts_CellClick");
  ButtonUnicodePage11->SetCaption(LbxCharts->Cell(row, 1));
  ButtonUnicodePage11->SetHelpTag(ButtonUnicodePage11->Caption());
  // After choosing a block, the list hides itself once the retire timer fires.
  TimerRetireLbxCharts->SetMode(Timer::kModeSingle);
  Currentpointer = UnicodeBlocks::BlockStart(LbxCharts->Cell(row, 0));
  FillListBox();
  LbxCharts->SetListIndex(row);
}

void Window1::HandleLbxFonts_MouseUp() {
  // Converts the screen mouse position to list coordinates. For example, MouseX 500, window left
  // 400 and list left 0 give x 100.
  const int x = platform::System::MouseX() - (Left() + LbxFonts->Left());
  // The rightmost 20 pixels are the scroll bar's.
  if (x >= LbxFonts->Width() - 20) return;
  const int y = platform::System::MouseY() - (Top() + LbxFonts->Top());
  // RowfromY adds the scroll position, so a picked row is correct in a scrolled list.
  const int row = RowfromY(LbxFonts, y);
  // Above the first row or below the last one there is no font to pick.
  if (row < 0 || row >= LbxFonts->ListCount()) return;
  // The row tag holds the font name set by ListInstalledFontsSlice.
  const std::string name = LbxFonts->RowTag(row);
  BtnFont->SetCaption(name);
  BtnFont->SetHelpTag(name);
  BtnFont->SetTextFont(name);
  CurrentFont = name;
  Listbox1->SetTextFont(name);
  Listbox1->Invalidate();
  BtnFont->SetVisible(true);
  // Records the tick count of the pick in Module1::ListBoxUp.
  Module1::ListBoxUp = static_cast<double>(platform::Ticks());
  TimerRetireLbxFonts->SetMode(Timer::kModeSingle);
}

int Window1::RowfromY(const Ref<Listbox>& list, int y) {
  // For example, y 85, row height 40 and scroll position 10 give floor(2.125) + 10, which is row
  // 12.
  return static_cast<int>(std::floor(static_cast<double>(y) / list->RowHeight())) + list->ScrollPosition();
}

int Window1::ColumnFromX(const Ref<Listbox>& /*list*/, int x) {
  // Forty pixels whatever the list.
  return static_cast<int>(std::floor(static_cast<double>(x) / 40));
}

void Window1::SendToBack() {}

void Window1::RestoreState(const platform::FolderItem& file, int lineCount) {
  try {
    // Lines are applied as they are read. The grid is refilled only after all six, so a failure
    // partway leaves the earlier lines applied and the grid not refilled by this call.
    StateFile::Read(file, lineCount, [this](int line, const std::string& value) { ApplyStateLine(line, value); });
    FillListBox();
  } catch (const platform::IOException& e) {
    // A failed read is only logged, and the palette opens with whatever was applied before it.
    platform::System::DebugLog(std::string("Error accessing sessionstate file. ") + e.what());
  }
}

void Window1::ApplyStateLine(int line, const std::string& value) {
  switch (line) {
    case 1:
      Listbox1->SetTextFont(value);
      // CurrentFont is read back from the grid rather than taken from the value.
      CurrentFont = Listbox1->TextFont();
      BtnFont->SetCaption(Listbox1->TextFont());
      BtnFont->SetHelpTag(BtnFont->Caption());
      break;
    case 2:
      // Only an edited file holds a pointer outside the paging range.
      Currentpointer = std::clamp(platform::Val(value), kLowestPointer, kHighestPointer);
      break;
    case 3:
      ButtonUnicodePage11->SetCaption(value);
      ButtonUnicodePage11->SetHelpTag(ButtonUnicodePage11->Caption());
      break;
    case 4:
      LbxCharts->SetListIndex(platform::ToInteger(platform::Val(value)));
      break;
    case 5:
      Module1::SetCorner(value);
      break;
    case 6:
      // Any value other than "True", in any case, turns the setting off.
      Module1::WillStartOnLOgin = platform::EqualsIgnoreCase(value, "True");
      break;
  }
}

void Window1::WriteSessionState() {
  const Ref<platform::FolderItem> folder = SessionFolder();
  // The folder is created only here, when the state is first saved.
  if (!folder->Exists()) folder->CreateAsFolder();
  const Ref<platform::FolderItem> file = folder->Child(kSessionFileName);
  if (!file) return;
  // A file that cannot be written must not keep the user from quitting, nor
  // lose the settings unseen: whoever ends the session, the warning goes to
  // standard error and the system log, and a user who confirmed the quit
  // reads it in a message before the program ends.
  try {
    // The order must match ApplyStateLine's cases 1 to 6. The pointer is written as a whole
    // number.
    StateFile::Write(*file, {{"CurrentFont", Listbox1->TextFont()},
                             {"CurrentPointer", platform::FormatWhole(Currentpointer)},
                             {"CurrentPage", ButtonUnicodePage11->Caption()},
                             {"LbxCharts.ListIndex", std::to_string(LbxCharts->ListIndex())},
                             {"TriggerCorner", Module1::Corner()},
                             {"StartOnLogin", Module1::WillStartOnLOgin ? "True" : "False"}});
  } catch (const platform::IOException& e) {
    platform::System::Warn(std::string("The session state could not be saved: ") + e.what());
    platform::MessageDialog failed;
    failed.Icon = 2;
    failed.Message = "The settings of this session could not be saved.";
    failed.Explanation = e.what();
    failed.ShowModal();
  }
}
