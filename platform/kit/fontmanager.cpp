#include "platform/kit/fontmanager.h"

#include <QFontDatabase>
#include <QStringList>

namespace platform {

std::vector<std::string> NSFontManagerMBS::availableFonts() const {
  const QStringList families = QFontDatabase::families();
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(families.size()));
  for (const QString& family : families) {
    // Private families (a leading dot) are the desktop's own, not for the user.
    if (QFontDatabase::isPrivateFamily(family)) continue;
    names.push_back(family.toStdString());
  }
  return names;
}

}  // namespace platform
