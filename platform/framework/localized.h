#pragma once
// Localized texts: looked up by key ("Module1.LoadState") in the user's
// language, from the translations shipped in the bundle's Resources folder
// (translations/tovalith_<language>.qm), falling back to the English
// default.
#include <string>

namespace platform {

// An empty language code stands for the user's language.
std::string LocalizedText(const std::string& key, const std::string& englishDefault, const std::string& language);

// Makes the given language the user's, for tests; "" restores the system's.
void SetUserLanguage(const std::string& language);

}  // namespace platform
