#pragma once
// The running processes of the user's desktop session: those of this user
// on this X display (the DISPLAY they were started with, however it spells
// the display), since one Tovalith runs per user and display.
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

class ProcessMBS {
 public:
  // Takes the list afresh and moves to its first process.
  void GetFirstProcess();
  // Moves to the next process; false at the end of the list.
  bool GetNextProcess();
  // The current process's name; empty when there is none.
  std::string Name() const;

 private:
  std::vector<std::string> names_;
  size_t current_ = 0;
};

// A process's name from its executable's path: NAME.app for an executable
// that lies in NAME.app/Contents/MacOS/, else the executable's file name.
std::string ProcessName(const std::string& executablePath);

}  // namespace platform
