#pragma once
// The preference store: string values in a preference domain, one file per
// domain under $XDG_CONFIG_HOME (default ~/.config), so that a second
// program can read a domain by name.
#include <map>
#include <optional>
#include <string>

namespace platform {

class CFPreferences {
 public:
  // The running application's own domain, its bundle identifier.
  CFPreferences();
  explicit CFPreferences(std::string domain);

  // The value when the key holds a string; nothing when it is missing, holds
  // another type, or the store cannot be read.
  std::optional<std::string> CopyAppValue(const std::string& key) const;
  // Sets the value in the store's copy; AppSynchronize writes it.
  void SetAppValue(const std::string& key, const std::string& value);
  // Writes the domain atomically and to disk; false when that failed, and
  // ErrorString then names the file and the reason.
  bool AppSynchronize();
  const std::string& ErrorString() const { return error_; }

  std::string FilePath() const;

 private:
  std::string domain_;
  std::map<std::string, std::string> pending_;
  std::string error_;
};

}  // namespace platform
