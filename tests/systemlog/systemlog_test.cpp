#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/framework/system.h"
#include "tests/support/scopedenv.h"
#include "tests/support/widgetdriver.h"

// The system log as the program hands lines to it: the C library's syslog
// calls land here, so no test writes into the machine's log.
namespace {

struct Entry {
  int priority;
  std::string line;
  bool operator==(const Entry&) const = default;
  friend void PrintTo(const Entry& entry, std::ostream* out) {
    *out << "{priority " << entry.priority << ", \"" << entry.line << "\"}";
  }
};

std::vector<Entry>& SystemLog() {
  static std::vector<Entry> entries;
  return entries;
}

std::string& SystemLogIdent() {
  static std::string ident;
  return ident;
}

void Record(int priority, const char* format, va_list arguments) {
  char line[4096];
  std::vsnprintf(line, sizeof line, format, arguments);
  // As the C library's own, safe from any thread.
  static std::mutex guard;
  const std::lock_guard<std::mutex> lock(guard);
  SystemLog().push_back({priority, line});
}

}  // namespace

extern "C" void openlog(const char* ident, int /*option*/, int /*facility*/) {
  SystemLogIdent() = ident != nullptr ? ident : "";
}

extern "C" void syslog(int priority, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Record(priority, format, arguments);
  va_end(arguments);
}

// What syslog becomes where the build fortifies the C library's calls.
extern "C" void __syslog_chk(int priority, int /*flag*/, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Record(priority, format, arguments);
  va_end(arguments);
}

namespace {

using testing_support::ScopedEnv;

// Puts a file in the place of one of the standard streams for the test's
// time and gives what was written to it.
class Captured {
 public:
  Captured(int stream, int replacement) : stream_(stream), saved_(dup(stream)) {
    std::fflush(nullptr);
    dup2(replacement, stream);
  }
  ~Captured() {
    std::fflush(nullptr);
    dup2(saved_, stream_);
    close(saved_);
  }
  Captured(const Captured&) = delete;
  Captured& operator=(const Captured&) = delete;

 private:
  int stream_;
  int saved_;
};

std::string ReadAll(int fd) {
  std::fflush(nullptr);
  std::string text;
  char buffer[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
  return text;
}

// What the program writes on standard error while `act` runs.
template <typename Act>
std::string StandardErrorOf(Act act) {
  FILE* file = std::tmpfile();
  {
    const Captured captured(STDERR_FILENO, fileno(file));
    act();
  }
  const std::string text = ReadAll(fileno(file));
  std::fclose(file);
  return text;
}

std::string ProgramName() { return std::filesystem::read_symlink("/proc/self/exe").filename().string(); }

// The diary goes to the system log at debug level under the program's name,
// and to standard error only when asked.
TEST(SystemLog, DebugLinesReachStandardErrorOnlyWhenAsked) {
  struct Case {
    std::optional<std::string> asked;
    bool onStandardError;
  };
  const std::vector<Case> cases{{std::nullopt, false}, {"1", true}, {"yes", true}, {"0", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked.value_or("(not set)"));
    ScopedEnv env("TOVALITH_DEBUG_LOG", "");
    if (c.asked) {
      setenv("TOVALITH_DEBUG_LOG", c.asked->c_str(), 1);
    } else {
      unsetenv("TOVALITH_DEBUG_LOG");
    }
    SystemLog().clear();
    const std::string written = StandardErrorOf([] { platform::System::DebugLog("montre toi"); });
    EXPECT_EQ(written, c.onStandardError ? "montre toi\n" : "");
    EXPECT_EQ(SystemLog(), (std::vector<Entry>{{LOG_DEBUG, "montre toi"}}));
    EXPECT_EQ(SystemLogIdent(), ProgramName());
  }
}

// A warning is for the user: on standard error whatever the diary does, and
// once however often it comes.
TEST(SystemLog, EachWarningComesOnceOnStandardErrorAndInTheLog) {
  for (const char* asked : {"0", "1"}) {
    SCOPED_TRACE(asked);
    const ScopedEnv env("TOVALITH_DEBUG_LOG", asked);
    SystemLog().clear();
    std::vector<std::string> observed;
    platform::SetLogObserver([&](const std::string& line) { observed.push_back(line); });
    const std::string first = std::string("The display is slow ") + asked;
    const std::string second = std::string("A font is missing ") + asked;
    const std::string written = StandardErrorOf([&] {
      for (int time = 0; time < 3; ++time) platform::System::Warn(first);
      platform::System::Warn(second);
      platform::System::Warn(first);
    });
    platform::SetLogObserver(nullptr);
    EXPECT_EQ(written, first + "\n" + second + "\n");
    EXPECT_EQ(SystemLog(), (std::vector<Entry>{{LOG_WARNING, first}, {LOG_WARNING, second}}));
    EXPECT_EQ(observed.size(), 5u);
  }
}

// The toolkit gives its warnings on whichever thread has one: given on
// several threads at once, each still comes exactly once.
TEST(SystemLog, WarningsFromSeveralThreadsAtOnceComeOnceEach) {
  constexpr int kThreads = 8;
  constexpr int kTexts = 300;
  const ScopedEnv env("TOVALITH_DEBUG_LOG", "0");
  SystemLog().clear();
  const std::string written = StandardErrorOf([] {
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
      threads.emplace_back([] {
        for (int text = 0; text < kTexts; ++text) testing_support::ToolkitWarning("at once " + std::to_string(text));
      });
    }
    for (std::thread& thread : threads) thread.join();
  });
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = written.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(written.substr(start, end - start));
  }
  std::sort(lines.begin(), lines.end());
  std::vector<Entry> logged = SystemLog();
  std::sort(logged.begin(), logged.end(), [](const Entry& a, const Entry& b) { return a.line < b.line; });
  std::vector<std::string> expected;
  std::vector<Entry> expectedLog;
  for (int text = 0; text < kTexts; ++text) expected.push_back("at once " + std::to_string(text));
  std::sort(expected.begin(), expected.end());
  for (const std::string& line : expected) expectedLog.push_back({LOG_WARNING, line});
  EXPECT_EQ(lines.size(), expected.size()) << "lines on standard error";
  EXPECT_EQ(logged.size(), expectedLog.size()) << "lines in the system log";
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(logged, expectedLog);
}

// The line for a user at a terminal goes nowhere else.
TEST(SystemLog, TheTerminalIsToldOnlyWhenStandardOutputIsOne) {
  const std::string line = "Tovalith runs: click the box";
  SystemLog().clear();

  FILE* file = std::tmpfile();
  std::string errors = StandardErrorOf([&] {
    const Captured captured(STDOUT_FILENO, fileno(file));
    platform::System::TellTerminal(line);
  });
  EXPECT_EQ(ReadAll(fileno(file)), "");
  std::fclose(file);

  int ours = -1;
  int theirs = -1;
  ASSERT_EQ(openpty(&ours, &theirs, nullptr, nullptr, nullptr), 0);
  errors += StandardErrorOf([&] {
    const Captured captured(STDOUT_FILENO, theirs);
    platform::System::TellTerminal(line);
  });
  char buffer[256] = {};
  pollfd ready{ours, POLLIN, 0};
  const ssize_t got = poll(&ready, 1, 1000) == 1 ? read(ours, buffer, sizeof buffer) : 0;
  close(theirs);
  close(ours);
  EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0), line + "\r\n");
  EXPECT_EQ(errors, "");
  EXPECT_TRUE(SystemLog().empty());
}

}  // namespace
