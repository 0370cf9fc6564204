#pragma once
// A copy of sleep at a path of the test's choosing, so that the process
// list sees a program of that name, started with the given DISPLAY or
// none; it is ended and reaped when the object goes.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

class Sleeper {
 public:
  Sleeper(const std::string& executable, const std::optional<std::string>& display) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(executable).parent_path());
    fs::copy_file("/bin/sleep", executable, fs::copy_options::overwrite_existing);
    fs::permissions(executable, fs::perms::owner_all);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (std::string(*entry).rfind("DISPLAY=", 0) != 0) environment.emplace_back(*entry);
    }
    if (display) environment.push_back("DISPLAY=" + *display);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = executable;
    std::string seconds = "60";
    char* argv[] = {path.data(), seconds.data(), nullptr};
    if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
    // Returns once the process runs the copy with its environment in place,
    // so the list sees it at once: the spawn returns while the new program
    // is still being set up, its environment not yet readable.
    for (int wait = 0; pid_ > 0 && wait < 200 && !Started(executable); ++wait) usleep(10000);
  }
  ~Sleeper() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Sleeper(const Sleeper&) = delete;
  Sleeper& operator=(const Sleeper&) = delete;
  bool Running() const { return pid_ > 0; }

 private:
  bool Started(const std::string& executable) const {
    namespace fs = std::filesystem;
    const fs::path folder = "/proc/" + std::to_string(pid_);
    std::error_code ignored;
    if (fs::read_symlink(folder / "exe", ignored) != fs::path(executable)) return false;
    std::ifstream environment(folder / "environ", std::ios::binary);
    return environment.peek() != std::ifstream::traits_type::eof();
  }

  pid_t pid_ = -1;
};

}  // namespace testing_support
