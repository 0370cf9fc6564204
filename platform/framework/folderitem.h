#pragma once
// Files and folders by path.
#include <string>

#include "platform/framework/ref.h"

namespace platform {

class FolderItem {
 public:
  explicit FolderItem(std::string nativePath);

  const std::string& NativePath() const { return path_; }
  // The path as a shell would take it, quoted where it needs to be.
  std::string ShellPath() const;
  // A file URL of the item.
  std::string URLPath() const;
  bool Exists() const;
  bool Directory() const;
  // The item of that name inside this folder; the name is one path
  // component, never a path.
  Ref<FolderItem> Child(const std::string& name) const;
  bool CreateAsFolder() const;
  // Starts the application bundle this item is, NAME.app, through its
  // executable NAME.app/Contents/MacOS/NAME, with the parameters as its
  // arguments (split at blanks; double quotes keep blanks in one). No shell
  // reads them, and the program outlives ours. Which window gets the focus
  // is the window manager's choice for any newly started program, so
  // `activate` asks for nothing more. False when nothing was started.
  bool Launch(const std::string& parameters, bool activate) const;

 private:
  std::string path_;
};

}  // namespace platform
