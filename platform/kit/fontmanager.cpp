#include "platform/kit/fontmanager.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QSet>
#include <QStringList>

#include "platform/framework/startfonts.h"

namespace platform {
namespace {

// The family names that the installed fonts carry, in each language they
// give them.
QSet<QString> InstalledFamilies() {
  QSet<QString> families;
  for (const FcSetName which : {FcSetSystem, FcSetApplication}) {
    const FcFontSet* set = FcConfigGetFonts(nullptr, which);
    if (set == nullptr) continue;
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
        families.insert(QString::fromUtf8(reinterpret_cast<const char*>(family)));
      }
    }
  }
  return families;
}

}  // namespace

std::vector<std::string> NSFontManagerMBS::availableFonts() const {
  // Every installed font, not the first frame's alone.
  AllFontsNeeded();
  const QStringList families = QFontDatabase::families();
  const QSet<QString> installed = InstalledFamilies();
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
    // The toolkit adds the generic names Serif, Sans Serif and Monospace,
    // which stand for whichever font fontconfig prefers for them: no font
    // carries them.
    if (!installed.contains(family)) continue;
    if (seen.contains(family)) continue;
    seen.insert(family);
    names.push_back(family.toStdString());
  }
  return names;
}

}  // namespace platform
