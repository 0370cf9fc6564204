#pragma once
// State shared by the windows, the input monitor and the state files, and
// the program's localizable texts.
#include <string>

namespace Module1 {

// What the last press seen by the input monitor hit: "KeyTrigger",
// "BoxTrigger", "ListBox1" or "ButtonUnicodePage11". Never cleared.
inline std::string Click;
// The input monitor's menu-bar pause is in force.
inline bool AppMenuClicked = false;
// The window that was in front when the pointer entered ours; the
// front-window hook of this platform always gives 0.
inline int FrontHandle = 0;
// Paint the pressed grid cell (laRow, laColumn) highlighted.
inline bool InvertListBox1 = false;
inline int laRow = -1;
inline int laColumn = -1;
// Ticks at which a font was last picked from the font list.
inline double ListBoxUp = 0;
inline bool WillStartOnLOgin = false;

// A horizontal tab, the field separator of every state file.
std::string Tab();

// The trigger corner as it was set, case included; empty until set.
std::string Corner();
// Stores the corner and moves the palette, its information window and the
// trigger box to that edge of screen 0: "Right" in any case is the right
// edge, every other value the left.
void SetCorner(const std::string& value);

// Localizable texts; an empty language code is the user's language.
std::string AboutTovalith(const std::string& language = "");
std::string LoadState(const std::string& language = "");
std::string SaveState(const std::string& language = "");
std::string DoYouReallyWantToQuit(const std::string& language = "");
std::string ToCloseTheWindowClickOrange(const std::string& language = "");
std::string BringToFront(const std::string& language = "");
std::string Preferences(const std::string& language = "");
std::string Options(const std::string& language = "");
std::string LeftCorner(const std::string& language = "");
std::string RightCorner(const std::string& language = "");
std::string StartOnLogin(const std::string& language = "");
std::string ShowTovalith(const std::string& language = "");
std::string CopyKey(const std::string& language = "");
std::string InfoPage(const std::string& language = "");

}  // namespace Module1
