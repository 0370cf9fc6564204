#pragma once
// A copy of sleep at a path of the test's choosing, so that the process
// list sees a program of that name, started with the given DISPLAY or
// none; it is ended and reaped when the object goes.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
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
    // Returns once the program runs, so the list sees it at once.
    if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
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
  pid_t pid_ = -1;
};

}  // namespace testing_support
