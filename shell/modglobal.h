#pragma once
// String preferences in Tovalith's own preference domain, through which the
// start-at-login choice reaches the starter.
#include <string>

namespace ModGlobal {

// The value, or "" when the key is missing or holds no string.
std::string LoadPrefs(const std::string& key);
// Stores the value as a string and writes it to disk before returning;
// platform::IOException, naming the file and the reason, when it cannot.
void SavePrefs(const std::string& key, const std::string& value);

}  // namespace ModGlobal
