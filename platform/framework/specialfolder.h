#pragma once
// The system's well-known folders.
#include "platform/framework/folderitem.h"
#include "platform/framework/ref.h"

namespace platform::SpecialFolder {

// The user's applications: ~/Applications, whether it exists or not.
Ref<FolderItem> Applications();

}  // namespace platform::SpecialFolder
