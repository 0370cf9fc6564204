#pragma once
// The system's well-known folders.
#include "platform/framework/folderitem.h"
#include "platform/framework/ref.h"

namespace platform::SpecialFolder {

// The user's applications: ~/Applications, whether it exists or not.
Ref<FolderItem> Applications();
// The user's application data: $XDG_DATA_HOME, or ~/.local/share when that
// is unset or not an absolute path.
Ref<FolderItem> ApplicationData();

}  // namespace platform::SpecialFolder
