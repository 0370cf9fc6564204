#pragma once
// The bundle's Resources folder.
#include "platform/framework/folderitem.h"
#include "platform/framework/ref.h"

namespace TPSF {

// Found once and kept while the folder exists; nil when there is none.
platform::Ref<platform::FolderItem> Resources();

}  // namespace TPSF
