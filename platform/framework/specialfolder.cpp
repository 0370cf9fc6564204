/*
 * Makes FolderItem references for the user's applications and data folders, from the home folder
 * and XDG_DATA_HOME.
 */
#include "platform/framework/specialfolder.h"

#include <QDir>

namespace platform::SpecialFolder {

Ref<FolderItem> Applications() { return MakeRef<FolderItem>(QDir::home().filePath("Applications").toStdString()); }

Ref<FolderItem> ApplicationData() {
  const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
  // An empty or relative XDG_DATA_HOME is ignored.
  if (!configured.isEmpty() && QDir::isAbsolutePath(configured)) return MakeRef<FolderItem>(configured.toStdString());
  return MakeRef<FolderItem>(QDir::home().filePath(".local/share").toStdString());
}

}  // namespace platform::SpecialFolder
