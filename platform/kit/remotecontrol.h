#pragma once
// The plug-in kit's synthetic key presses, posted through the key injection
// seam to whichever application has the keyboard focus. Command is the
// desktop's paste modifier, Control; key codes are the virtual key codes
// the program was written with (9 is V). They go out in order behind the
// clipboard entries written before them (see PasteQueue), so a call may
// return before its key has been sent.
namespace RemoteControlMBS {

// Command down (True) or up (False).
bool MacPressCommandKey(bool down);
// Presses and releases a key; False for a key code this desktop does not
// know.
bool MacPressKey(int charCode, int virtualKey);

}  // namespace RemoteControlMBS
