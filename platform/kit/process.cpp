/*
 * GetFirstProcess scans /proc in ascending id order and keeps the processes of the effective user
 * whose DISPLAY means the same display as this process's. It stores each one's name from its
 * executable path through ProcessName. GetNextProcess and Name then walk that stored list by
 * index. Name is empty until GetFirstProcess has found a process.
 */
#include "platform/kit/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/framework/runtime.h"
#include "platform/framework/textstream.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The display a process was started with, by DisplayIdentity; nothing when
// it had none.
std::optional<std::string> DisplayOf(const fs::path& processFolder) {
  // No process's environment is larger than the room the system gives a
  // program's arguments and environment.
  static const size_t limit = static_cast<size_t>(std::max(sysconf(_SC_ARG_MAX), 0L));
  std::string environment;
  try {
    // The read is capped at the system's argument limit; a missing file reads as an empty
    // environment.
    environment = ReadSmallFile(processFolder / "environ", limit).value_or("");
  } catch (const IOException&) {
    // A process that ended meanwhile, or another user's.
    return std::nullopt;
  }
  size_t start = 0;
  // Entries are separated by NUL bytes: "HOME=/h\0DISPLAY=:0\0" gives DisplayIdentity(":0"). The
  // first DISPLAY wins, and substr(8) skips "DISPLAY=".
  while (start < environment.size()) {
    size_t end = environment.find('\0', start);
    if (end == std::string::npos) end = environment.size();
    const std::string_view entry(environment.data() + start, end - start);
    if (entry.starts_with("DISPLAY=")) return DisplayIdentity(std::string(entry.substr(8)));
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> OwnDisplay() {
  const char* display = std::getenv("DISPLAY");
  // With no DISPLAY, only processes that were started without one match.
  if (display == nullptr) return std::nullopt;
  return DisplayIdentity(display);
}

std::vector<long> ProcessIds() {
  std::vector<long> ids;
  std::error_code error;
  // With the error_code overload, a failure to open /proc gives no ids instead of an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    // Only all-digit names are process folders; "self" is skipped.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    ids.push_back(std::strtol(name.c_str(), nullptr, 10));
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

void ProcessMBS::GetFirstProcess() {
  names_.clear();
  current_ = 0;
  const uid_t user = geteuid();
  const std::optional<std::string> display = OwnDisplay();
  for (const long id : ProcessIds()) {
    const fs::path folder = fs::path("/proc") / std::to_string(id);
    struct stat owner {};
    // The folder's owner is the process's user; a process that has already ended fails the stat
    // and is skipped.
    if (stat(folder.c_str(), &owner) != 0 || owner.st_uid != user) continue;
    // Two empty optionals compare equal, so a session without a display lists the processes
    // without one.
    if (DisplayOf(folder) != display) continue;
    std::error_code error;
    std::string executable = fs::read_symlink(folder / "exe", error).string();
    // Kernel threads have no executable.
    if (error || executable.empty()) continue;
    // A program whose file was replaced while it runs (an update) still runs.
    constexpr std::string_view kDeleted = " (deleted)";
    if (executable.ends_with(kDeleted)) executable.resize(executable.size() - kDeleted.size());
    names_.push_back(ProcessName(executable));
  }
}

bool ProcessMBS::GetNextProcess() {
  // With an empty list, 0 + 1 >= 0 holds as well; the index never moves past the last name.
  if (current_ + 1 >= names_.size()) return false;
  ++current_;
  return true;
}

std::string ProcessMBS::Name() const { return current_ < names_.size() ? names_[current_] : std::string(); }

std::string ProcessName(const std::string& executablePath) {
  const fs::path executable(executablePath);
  const fs::path macOS = executable.parent_path();
  const fs::path contents = macOS.parent_path();
  const std::string bundle = contents.parent_path().filename();
  // For example, /opt/Foo.app/Contents/MacOS/foo gives "Foo.app" and /usr/bin/bash gives "bash";
  // the size check rejects a folder named just ".app".
  if (macOS.filename() == "MacOS" && contents.filename() == "Contents" && bundle.size() > 4 && bundle.ends_with(".app")) {
    return bundle;
  }
  return executable.filename();
}

}  // namespace platform
