#include "tests/x11/privatex.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

extern char** environ;

namespace testing_support {
namespace {

// Starts a program that dies with the test: a test that crashes leaves no
// server behind.
pid_t Spawn(const std::vector<std::string>& args, char** env, int closeInChild, bool quiet) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);
  if (closeInChild >= 0) close(closeInChild);
  if (quiet) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
  }
  execvpe(argv[0], argv.data(), env);
  _exit(127);
}

}  // namespace

PrivateX::PrivateX() {
  int fds[2];
  if (pipe(fds) != 0) return;
  // Xvfb writes the number of the display it took, then a newline, to the
  // descriptor named on its command line once it accepts connections.
  // -noreset: the server keeps its state when the last client goes, and
  // takes the next one at once.
  pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                "-noreset"},
               environ, fds[0], true);
  close(fds[1]);
  std::string number;
  pollfd readable{fds[0], POLLIN, 0};
  char c = 0;
  while (pid_ > 0 && poll(&readable, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (c == '\n' && !number.empty()) name_ = ":" + number;
}

PrivateX::~PrivateX() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

int PrivateX::Run(const std::vector<std::string>& argv) const {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (std::strncmp(*variable, "DISPLAY=", 8) != 0) variables.emplace_back(*variable);
  }
  variables.push_back("DISPLAY=" + name_);
  std::vector<char*> env;
  for (std::string& variable : variables) env.push_back(variable.data());
  env.push_back(nullptr);
  const pid_t pid = Spawn(argv, env.data(), -1, false);
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace testing_support
