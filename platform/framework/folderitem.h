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

 private:
  std::string path_;
};

}  // namespace platform
