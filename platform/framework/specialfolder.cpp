#include "platform/framework/specialfolder.h"

#include <QDir>

namespace platform::SpecialFolder {

Ref<FolderItem> Applications() { return MakeRef<FolderItem>(QDir::home().filePath("Applications").toStdString()); }

}  // namespace platform::SpecialFolder
