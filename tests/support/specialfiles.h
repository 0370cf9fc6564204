#pragma once
// What a test puts where the program expects a small file of its own: the
// things no reader of the program may wait on, fill the memory with, or
// lose when it writes in their place.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

struct SpecialFile {
  const char* what;
  std::function<void(const std::string& path)> make;
  // Whether what stands at a path (a link itself, not its target) is what
  // `make` made.
  std::function<bool(const std::string& path)> is;
  // The reader's reason, as the log gives it after "PATH: ".
  std::string reason;
};

// A FIFO, a link to /dev/zero and a file larger than any the program reads.
inline std::vector<SpecialFile> UnreadableFiles() {
  namespace fs = std::filesystem;
  static const std::string oversized(300000, '#');
  return {
      {"a FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0600); },
       [](const std::string& path) { return fs::is_fifo(fs::symlink_status(path)); }, "not a regular file"},
      {"a link to /dev/zero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
       [](const std::string& path) {
         return fs::is_symlink(fs::symlink_status(path)) && fs::read_symlink(path) == "/dev/zero";
       },
       "not a regular file"},
      {"an oversized file", [](const std::string& path) { std::ofstream(path, std::ios::binary) << oversized; },
       [](const std::string& path) {
         std::ifstream file(path, std::ios::binary);
         return fs::is_regular_file(fs::symlink_status(path)) &&
                std::string(std::istreambuf_iterator<char>(file), {}) == oversized;
       },
       "300000 bytes, more than the 262144 bytes such a file can hold"},
  };
}

}  // namespace testing_support
