#pragma once
// The palette window: the floating window at the edge of the main screen
// with the Unicode block list, the character grid and the font list.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "palette/buttoncanvas.h"
#include "platform/framework/control.h"
#include "platform/framework/folderitem.h"
#include "platform/framework/graphics.h"
#include "platform/framework/listbox.h"
#include "platform/framework/textarea.h"
#include "platform/framework/timer.h"
#include "platform/framework/window.h"

class Info;

class Window1 : public platform::Window {
 public:
  Window1();

  int ColumnClicked = 0;
  int RowClicked = 0;
  std::string CurrentFont = "System";
  // The code point of the grid's first cell.
  double Currentpointer = 33;
  std::vector<std::string_view> lignes;
  platform::Ref<Info> nFo;

  // Controls and timers, in creation order.
  platform::Ref<platform::Listbox> Listbox1;
  platform::Ref<platform::Listbox> LbxFonts;
  platform::Ref<platform::Timer> TimerMouseUp;
  platform::Ref<platform::UpDownArrows> UpDownArrows1;
  platform::Ref<platform::Canvas> CvsTrafficLights;
  platform::Ref<platform::Listbox> LbxCharts;
  platform::Ref<platform::BevelButton> ButtonUnicodePage11;
  platform::Ref<platform::BevelButton> BtnFont;
  platform::Ref<platform::TextArea> TextArea1;
  platform::Ref<platform::Timer> TimerFillListBox;
  platform::Ref<platform::BevelButton> BtnBringFront;
  platform::Ref<platform::Canvas> CvsInfo;
  platform::Ref<platform::BevelButton> BtnBefore;
  platform::Ref<platform::BevelButton> BtnAfter;
  platform::Ref<platform::Canvas> CvsWindowBoxes;
  platform::Ref<platform::Timer> TimerRetireLbxFonts;
  platform::Ref<platform::Timer> TimerRetireLbxCharts;
  platform::Ref<ButtonCanvas> CvsCopy;
  platform::Ref<platform::Rectangle> Rectangle1;
  platform::Ref<platform::Label> LabelKeysTyped;
  platform::Ref<platform::Canvas> CvsClearX;
  platform::Ref<platform::TextArea> TextArea2;
  platform::Ref<ButtonCanvas> CvsBackspace;

  // Control events, by control in creation order.
  void Listbox1_Open();
  bool Listbox1_MouseDown(int x, int y);
  bool Listbox1_CellBackgroundPaint(platform::Graphics& g, int row, int column);
  bool Listbox1_CellTextPaint(platform::Graphics& g, int row, int column, int x, int y);
  bool Listbox1_MouseWheel(int x, int y, int deltaX, int deltaY);
  bool Listbox1_CellClick(int row, int column, int x, int y);
  void LbxFonts_Open();
  bool LbxFonts_CellTextPaint(platform::Graphics& g, int row, int column, int x, int y);
  bool LbxFonts_KeyDown(const std::string& key);
  void LbxFonts_LostFocus();
  bool LbxFonts_MouseDown(int x, int y);
  bool LbxFonts_MouseWheel(int x, int y, int deltaX, int deltaY);
  void LbxFonts_MouseUp(int x, int y);
  void TimerMouseUp_Action(platform::Timer& sender);
  void UpDownArrows1_Down();
  void UpDownArrows1_Up();
  void UpDownArrows1_Open();
  void LbxCharts_Open();
  bool LbxCharts_CellClick(int row, int column, int x, int y);
  bool LbxCharts_KeyDown(const std::string& key);
  void LbxCharts_LostFocus();
  void LbxCharts_MouseMove(int x, int y);
  void ButtonUnicodePage11_Action();
  void TimerFillListBox_Action(platform::Timer& sender);
  void TimerRetireLbxFonts_Action(platform::Timer& sender);
  void TimerRetireLbxCharts_Action(platform::Timer& sender);
  void CvsTrafficLights_MouseMove(int x, int y);
  bool CvsTrafficLights_MouseDown(int x, int y);
  void CvsTrafficLights_MouseUp(int x, int y);
  void CvsTrafficLights_MouseExit();
  void CvsTrafficLights_Open();
  bool CvsInfo_MouseDown(int x, int y);
  void CvsInfo_MouseUp(int x, int y);
  void CvsWindowBoxes_Open();
  void CvsWindowBoxes_MouseMove(int x, int y);
  void CvsWindowBoxes_MouseExit();
  bool CvsWindowBoxes_MouseDown(int x, int y);
  void CvsCopy_Paint(platform::Graphics& g);
  void CvsCopy_Action();
  bool CvsClearX_MouseDown(int x, int y);
  void CvsClearX_MouseUp(int x, int y);
  void CvsBackspace_Action();

  void Event_Open() override;
  bool Event_CancelClose(bool appQuitting) override;
  void Event_Activate() override;
  void Event_MouseEnter() override;

  void FillListBox();
  void Up(double target);
  void Down(double target);
  void FontButton_Action();
  void ButtonUnicodePage1_Action();
  std::string FindPage();
  void BtnBringFront_Action();
  void BtnBefore_Action();
  void BtnAfter_Action();
  void ListBox1_Clicked(int x, int y);
  void BtnInfo_Action();
  void HandleLbxCharts_CellClick(int row, int column, int x, int y);
  void HandleLbxFonts_MouseUp();
  int RowfromY(const platform::Ref<platform::Listbox>& list, int y);
  int ColumnFromX(const platform::Ref<platform::Listbox>& list, int x);
  void SendToBack();
  // Applies the first lineCount lines of a state file (the session-state
  // file or a saved-state file) and refills the grid; an input or output
  // error is only logged.
  void RestoreState(const platform::FolderItem& file, int lineCount);

 private:
  // Closes the information window when one is open.
  void CloseInfo();
  // The block list's row that becomes the page.
  void ShowPage(int row);
  void ApplyStateLine(int line, const std::string& value);
  void WriteSessionState();
  // Fills the font list with the installed fonts, sorted by name: what the
  // slices have not done yet, at once.
  void ListInstalledFonts();
  // One slice of that work; false once the list is complete.
  bool ListInstalledFontsSlice();

  // The font list is filled a slice at a time on the event loop soon after
  // the palette shows, so that its first opening finds the rows made.
  platform::Ref<platform::Timer> fontRowsTimer_;
  enum class FontRows { NotAsked, Adding, Made } fontRows_ = FontRows::NotAsked;
  std::vector<std::string> fontNames_;
  std::size_t fontNamesAdded_ = 0;
};
