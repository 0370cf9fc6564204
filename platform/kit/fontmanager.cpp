#include "platform/kit/fontmanager.h"

#include <QFontDatabase>
#include <QSet>
#include <QStringList>

#include "platform/framework/startfonts.h"

namespace platform {

std::vector<std::string> NSFontManagerMBS::availableFonts() const {
  // Every installed font, not the first frame's alone.
  AllFontsNeeded();
  const QStringList families = QFontDatabase::families();
  std::vector<std::string> names;
  QSet<QString> seen;
  for (QString family : families) {
    // Private families are the system's own, kept out of font menus.
    if (QFontDatabase::isPrivateFamily(family)) continue;
    // A family that several foundries provide comes once per foundry, as
    // "Name [foundry]"; other programs know it by its name alone, which
    // the RTF of an entered character must carry.
    const qsizetype foundry = family.lastIndexOf(QStringLiteral(" ["));
    if (foundry > 0 && family.endsWith(QLatin1Char(']'))) family.truncate(foundry);
    if (seen.contains(family)) continue;
    seen.insert(family);
    names.push_back(family.toStdString());
  }
  return names;
}

}  // namespace platform
