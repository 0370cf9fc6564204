/*
 * Looks up localized texts by key. LocalizedText uses the default locale when the language code is
 * empty. TranslatorFor loads that locale's tovalith .qm file from the bundle's translations folder
 * once and caches it. A missing file or an empty translation falls back to the English default.
 * SetUserLanguage changes the default locale that later lookups with an empty code use.
 */
#include "platform/framework/localized.h"

#include <QLocale>
#include <QTranslator>
#include <map>
#include <memory>

#include "platform/framework/bundle.h"

namespace platform {
namespace {

// Translation files are read once per language and folder; the texts
// themselves are looked up at every use.
QTranslator* TranslatorFor(const QLocale& locale) {
  static std::map<std::string, std::unique_ptr<QTranslator>> loaded;
  const std::string folder = BundleResourcesPath() + "/translations";
  // Keyed by folder and locale name, so each pair is loaded only once, even if it is asked for
  // from many places.
  const std::string cacheKey = folder + "|" + locale.name().toStdString();
  auto it = loaded.find(cacheKey);
  if (it == loaded.end()) {
    auto translator = std::make_unique<QTranslator>();
    // A failed load is cached as nullptr, so a missing file is never retried and LocalizedText
    // returns the English default.
    if (!translator->load(locale, "tovalith", "_", QString::fromStdString(folder))) translator.reset();
    it = loaded.emplace(cacheKey, std::move(translator)).first;
  }
  return it->second.get();
}

}  // namespace

std::string LocalizedText(const std::string& key, const std::string& englishDefault, const std::string& language) {
  const QLocale locale = language.empty() ? QLocale() : QLocale(QString::fromStdString(language));
  if (QTranslator* translator = TranslatorFor(locale)) {
    const QString text = translator->translate("Tovalith", key.c_str());
    if (!text.isEmpty()) return text.toStdString();
  }
  return englishDefault;
}

void SetUserLanguage(const std::string& language) {
  QLocale::setDefault(language.empty() ? QLocale::system() : QLocale(QString::fromStdString(language)));
}

}  // namespace platform
