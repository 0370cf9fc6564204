/*
 * Reads and writes string preferences in the application's own domain. A missing value reads as
 * empty, and each write is synchronized at once; a failed write raises platform::IOException with
 * the store's error text.
 */
#include "shell/modglobal.h"

#include "platform/framework/textstream.h"
#include "platform/kit/preferences.h"

namespace ModGlobal {

std::string LoadPrefs(const std::string& key) {
  platform::CFPreferences preferences;
  return preferences.CopyAppValue(key).value_or("");
}

void SavePrefs(const std::string& key, const std::string& value) {
  platform::CFPreferences preferences;
  preferences.SetAppValue(key, value);
  if (!preferences.AppSynchronize()) throw platform::IOException(preferences.ErrorString());
}

}  // namespace ModGlobal
