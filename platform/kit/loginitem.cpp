#include "platform/kit/loginitem.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>
#include <vector>

#include "platform/framework/bundle.h"
#include "platform/framework/system.h"
#include "platform/framework/text.h"
#include "platform/framework/textstream.h"

namespace platform::ServiceManagementModuleMBS {
namespace {

constexpr const char* kGroup = "[Desktop Entry]";

QString EntryPath(const std::string& identifier) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(folder).filePath("autostart/" + QString::fromStdString(identifier) + ".desktop");
}

bool IsFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The escapes of a desktop entry's string values.
std::string EscapeString(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      default: escaped += c;
    }
  }
  if (!escaped.empty() && escaped.front() == ' ') escaped.replace(0, 1, "\\s");
  return escaped;
}

// One argument of Exec, taken literally: quoted as a whole, with the
// characters that stay special inside double quotes escaped, and "%"
// doubled so that no part of it reads as a field code. (GLib-based sessions
// look the program up before they undo the doubling, so they do not start
// one whose path holds a "%".)
std::string ExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  return quoted + "\"";
}

// The lines of an entry file, with edits to keys of its [Desktop Entry]
// group; every other line stays as it was.
class DesktopEntry {
 public:
  // An entry that cannot be read is taken as none; the write in its place
  // keeps it aside.
  explicit DesktopEntry(const QString& path) : path_(path.toStdString()) {
    std::optional<std::string> text;
    try {
      text = ReadSmallFile(path_);
    } catch (const IOException& e) {
      System::DebugLog(std::string("Login item unreadable, read as none: ") + e.what());
    }
    if (!text) return;
    found_ = true;
    lines_ = Split(*text, "\n");
    while (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
  }

  // Whether an entry was read.
  bool Found() const { return found_; }

  bool Has(const std::string& key) const {
    const auto [begin, end] = Group().value_or(std::pair<size_t, size_t>{0, 0});
    for (size_t i = begin; i < end; ++i) {
      if (IsKey(lines_[i], key)) return true;
    }
    return false;
  }

  void Set(const std::string& key, const std::string& escapedValue) {
    if (!Group()) lines_.insert(lines_.begin(), {kGroup, "Type=Application"});
    const auto [begin, end] = *Group();
    const std::string line = key + "=" + escapedValue;
    for (size_t i = begin; i < end; ++i) {
      if (!IsKey(lines_[i], key)) continue;
      lines_[i] = line;
      return;
    }
    // New keys go after the group's last line, before the blank lines that
    // set the next group apart.
    size_t after = end;
    while (after > begin && lines_[after - 1].empty()) --after;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after), line);
  }

  bool Write() const {
    if (!QDir().mkpath(QFileInfo(QString::fromStdString(path_)).absolutePath())) return false;
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    try {
      ReplaceFile(path_, text);
    } catch (const IOException& e) {
      System::DebugLog(std::string("Login item not written: ") + e.what());
      return false;
    }
    return true;
  }

 private:
  static bool IsKey(const std::string& line, const std::string& key) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    std::string name = line.substr(0, equals);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name == key;
  }

  // The lines of the [Desktop Entry] group after its header, up to the
  // next group.
  std::optional<std::pair<size_t, size_t>> Group() const {
    size_t begin = 0;
    while (begin < lines_.size() && lines_[begin] != kGroup) ++begin;
    if (begin == lines_.size()) return std::nullopt;
    size_t end = ++begin;
    while (end < lines_.size() && !lines_[end].starts_with("[")) ++end;
    return std::pair{begin, end};
  }

  std::string path_;
  bool found_ = false;
  std::vector<std::string> lines_;
};

void SetEnabled(DesktopEntry& entry, bool enabled) {
  entry.Set("Hidden", enabled ? "false" : "true");
  entry.Set("X-GNOME-Autostart-enabled", enabled ? "true" : "false");
}

}  // namespace

bool LoginItemSetEnabled(const std::string& identifier, bool enabled) {
  if (!IsFileName(identifier)) return false;
  DesktopEntry entry(EntryPath(identifier));
  SetEnabled(entry, enabled);
  return entry.Write();
}

bool RegisterHelperApp(const std::string& bundleName, bool update) {
  if (!IsFileName(bundleName) || !bundleName.ends_with(".app") || bundleName.size() <= 4) return false;
  const std::string name = bundleName.substr(0, bundleName.size() - 4);
  const std::string executable =
      BundlePath() + "/Contents/Library/LoginItems/" + bundleName + "/Contents/MacOS/" + name;
  const QFileInfo program(QString::fromStdString(executable));
  if (!program.isFile() || !program.isExecutable()) return false;

  DesktopEntry entry(EntryPath(BundleIdentifier()));
  if (entry.Has("Exec") && !update) return true;
  if (!entry.Found()) SetEnabled(entry, false);
  entry.Set("Name", EscapeString(name));
  entry.Set("Exec", EscapeString(ExecArgument(executable)));
  return entry.Write();
}

}  // namespace platform::ServiceManagementModuleMBS
