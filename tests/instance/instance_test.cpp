// The place of the one instance, on an X server of the test's own, and the
// folder of its socket.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/framework/instance.h"
#include "platform/framework/runtime.h"
#include "platform/framework/system.h"
#include "tests/support/scopedenv.h"
#include "tests/support/tempdir.h"
#include "tests/x11/privatex.h"

// Last: Xlib's macros clash with the names above.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using platform::SingleInstance;
using testing_support::ScopedEnv;
using testing_support::TempDir;

constexpr uid_t kNobody = 65534;

// One X server for the whole program: each test's instances are gone
// before the next test claims the place.
const testing_support::PrivateX& Server() {
  static const testing_support::PrivateX server;
  return server;
}

class Instance : public ::testing::Test {
 protected:
  Instance()
      : display_("DISPLAY", Server().Name()),
        runtime_("XDG_RUNTIME_DIR", Runtime()),
        cache_("XDG_CACHE_HOME", root.path() + "/cache") {
    fs::create_directory(Runtime());
    chmod(Runtime().c_str(), 0700);
  }
  void SetUp() override { ASSERT_FALSE(Server().Name().empty()) << "Xvfb did not start"; }
  std::string Runtime() const { return root.path() + "/runtime"; }
  std::string Fallback() const { return root.path() + "/cache/com.orvelsoftware.tovalith-runtime"; }

  TempDir root;

 private:
  ScopedEnv display_;
  ScopedEnv runtime_;
  ScopedEnv cache_;
};

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// Another client of the display that owns the instance's selection, as any
// program on the display can, having written on its window what it likes.
class Poser {
 public:
  explicit Poser(const std::optional<std::string>& address) : display_(XOpenDisplay(Server().Name().c_str())) {
    Display* display = display_.get();
    window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    if (address) {
      XChangeProperty(display, window_, XInternAtom(display, "com.orvelsoftware.tovalith.socket", False),
                      XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(address->data()), static_cast<int>(address->size()));
    }
    selection_ = XInternAtom(display, ("com.orvelsoftware.tovalith.user-" + std::to_string(geteuid())).c_str(), False);
    XSetSelectionOwner(display, selection_, window_, CurrentTime);
    XSync(display, False);
  }
  bool Owns() const { return XGetSelectionOwner(display_.get(), selection_) == window_; }

 private:
  std::unique_ptr<Display, DisplayCloser> display_;
  Window window_ = 0;
  Atom selection_ = 0;
};

ino_t Inode(int fd) {
  struct stat info {};
  fstat(fd, &info);
  return info.st_ino;
}

ino_t Inode(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_ino;
}

unsigned Mode(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// The folder for the sockets is one that only the user can enter; any
// other is passed over for a folder of the user's own, never used.
TEST_F(Instance, TheRuntimeFolderIsUsedOnlyWhenItIsPrivate) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool runtimeUsed;
    bool needsRoot = false;
  };
  const std::vector<Case> cases{
      {"private", [] {}, true},
      {"open to the group and others", [&] { chmod(Runtime().c_str(), 0755); }, false},
      {"writable by everyone", [&] { chmod(Runtime().c_str(), 0777); }, false},
      {"not set", [] { unsetenv("XDG_RUNTIME_DIR"); }, false},
      {"relative", [] { setenv("XDG_RUNTIME_DIR", "runtime", 1); }, false},
      {"missing", [&] { fs::remove(Runtime()); }, false},
      {"another user's", [&] { chown(Runtime().c_str(), kNobody, kNobody); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) continue;
    fs::remove_all(root.path() + "/cache");
    fs::remove_all(Runtime());
    fs::create_directory(Runtime());
    chmod(Runtime().c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
    c.arrange();
    std::string problem;
    std::string path;
    const int fd = platform::OpenPrivateRuntimeFolder(problem, path);
    ASSERT_GE(fd, 0) << problem;
    EXPECT_EQ(Inode(fd), Inode(c.runtimeUsed ? Runtime() : Fallback()));
    EXPECT_EQ(path, c.runtimeUsed ? Runtime() : Fallback());
    if (!c.runtimeUsed) {
      EXPECT_EQ(Mode(Fallback()), 0700u);
    }
    close(fd);
  }
}

// The fallback folder is the program's own: one of the user's that lost
// its mode is made private again and used; one that is not the user's own
// folder is never used.
TEST_F(Instance, AFallbackFolderOfTheUsersOwnIsMadePrivateAndAnyOtherIsRefused) {
  unsetenv("XDG_RUNTIME_DIR");
  std::vector<std::string> log;
  platform::SetLogObserver([&](const std::string& line) { log.push_back(line); });
  const std::string elsewhere = root.path() + "/elsewhere";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    // Empty when the folder is used.
    std::string problem;
    bool needsRoot = false;
  };
  const std::vector<Case> cases{
      {"mode 0755", [&] { chmod(Fallback().c_str(), 0755); }, ""},
      {"mode 0777", [&] { chmod(Fallback().c_str(), 0777); }, ""},
      {"mode 1777", [&] { chmod(Fallback().c_str(), 01777); }, ""},
      {"a link to a private folder of the user's",
       [&] {
         fs::remove(Fallback());
         fs::create_directory(elsewhere);
         chmod(elsewhere.c_str(), 0700);
         fs::create_directory_symlink(elsewhere, Fallback());
       },
       Fallback() + ": " + std::strerror(ENOTDIR)},
      {"a file",
       [&] {
         fs::remove(Fallback());
         std::ofstream(Fallback()) << "x";
       },
       Fallback() + ": " + std::strerror(ENOTDIR)},
      {"another user's",
       [&] {
         chmod(Fallback().c_str(), 0777);
         chown(Fallback().c_str(), kNobody, kNobody);
       },
       Fallback() + " belongs to user 65534, not to user 0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) continue;
    fs::remove_all(root.path() + "/cache");
    fs::remove_all(elsewhere);
    fs::create_directories(Fallback());
    c.arrange();
    log.clear();
    std::string problem;
    std::string path;
    const int fd = platform::OpenPrivateRuntimeFolder(problem, path);
    if (c.problem.empty()) {
      ASSERT_GE(fd, 0) << problem;
      EXPECT_EQ(Inode(fd), Inode(Fallback()));
      EXPECT_EQ(Mode(Fallback()), 0700u);
      EXPECT_EQ(log, std::vector<std::string>{"Made " + Fallback() + " private again (mode 0700); it had mode " +
                                              std::string(c.what + 5)});
      close(fd);
      SingleInstance instance("test");
      EXPECT_EQ(instance.Claimed(), SingleInstance::Role::Instance) << instance.Problem();
    } else {
      EXPECT_EQ(fd, -1);
      EXPECT_EQ(problem, c.problem);
      EXPECT_FALSE(fs::exists(elsewhere) && !fs::is_empty(elsewhere));
    }
  }
  platform::SetLogObserver(nullptr);
}

// The problem with XDG_RUNTIME_DIR is named as it is.
TEST_F(Instance, TheLogSaysWhatIsWrongWithTheRuntimeFolder) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string reason;
  };
  const std::vector<Case> cases{
      {"relative", [] { setenv("XDG_RUNTIME_DIR", "runtime", 1); },
       "XDG_RUNTIME_DIR is not an absolute path: \"runtime\""},
      {"empty", [] { setenv("XDG_RUNTIME_DIR", "", 1); }, "XDG_RUNTIME_DIR is empty"},
      {"open to others", [&] { chmod(Runtime().c_str(), 0755); }, Runtime() + " has mode 0755, not 0700"},
  };
  std::vector<std::string> log;
  platform::SetLogObserver([&](const std::string& line) { log.push_back(line); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
    chmod(Runtime().c_str(), 0700);
    c.arrange();
    log.clear();
    std::string problem;
    std::string path;
    const int fd = platform::OpenPrivateRuntimeFolder(problem, path);
    ASSERT_GE(fd, 0) << problem;
    close(fd);
    EXPECT_EQ(log, std::vector<std::string>{"Not using the runtime folder: " + c.reason + "; using " + Fallback()});
  }
  platform::SetLogObserver(nullptr);
}

// Without any private folder there is no socket, but the place on the
// display still tells a later start that one runs, and it never becomes a
// second instance.
TEST_F(Instance, WithoutAPrivateFolderThePlaceAloneFindsTheRunningOne) {
  unsetenv("XDG_RUNTIME_DIR");
  fs::create_directories(root.path() + "/cache");
  std::ofstream(Fallback()) << "x";
  const std::string noFolder = Fallback() + ": " + std::strerror(ENOTDIR);
  {
    SingleInstance first("test");
    ASSERT_EQ(first.Claimed(), SingleInstance::Role::Alone);
    EXPECT_EQ(first.Problem(), noFolder);
    for (int start = 1; start <= 2; ++start) {
      SingleInstance later("test");
      EXPECT_EQ(later.Claimed(), SingleInstance::Role::Unanswered);
      EXPECT_EQ(later.Problem(), "without its instance socket, so it cannot be asked to re-open");
    }
    // A later start with a private folder of its own finds it all the same.
    setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
    SingleInstance later("test");
    EXPECT_EQ(later.Claimed(), SingleInstance::Role::Unanswered);
    EXPECT_FALSE(fs::exists(Runtime() + "/test.sock"));
  }
  // The place is free again once the first has gone.
  SingleInstance next("test");
  EXPECT_EQ(next.Claimed(), SingleInstance::Role::Instance) << next.Problem();
}

// Every start on the display finds the running one, whatever folders its
// environment names: the instance says on the display where it listens.
TEST_F(Instance, LaterStartsWithOtherFoldersHandTheirRequestToTheRunningOne) {
  const std::string other = root.path() + "/other-runtime";
  fs::create_directory(other);
  chmod(other.c_str(), 0700);
  const std::string cacheFile = root.path() + "/cache-file";
  std::ofstream(cacheFile) << "x";
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const std::vector<Case> cases{
      {"the same folders", [] {}},
      {"another private runtime folder", [&] { setenv("XDG_RUNTIME_DIR", other.c_str(), 1); }},
      {"no runtime folder", [] { unsetenv("XDG_RUNTIME_DIR"); }},
      {"no folder for a socket at all",
       [&] {
         unsetenv("XDG_RUNTIME_DIR");
         setenv("XDG_CACHE_HOME", cacheFile.c_str(), 1);
       }},
  };
  int reopened = 0;
  SingleInstance first("test");
  ASSERT_EQ(first.Claimed(), SingleInstance::Role::Instance) << first.Problem();
  first.Serve([&] { ++reopened; }, [] { ADD_FAILURE() << "displaced"; });
  const std::string cache = root.path() + "/cache";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    c.arrange();
    const int before = reopened;
    SingleInstance later("test");
    EXPECT_EQ(later.Claimed(), SingleInstance::Role::HandedOver) << later.Problem();
    platform::Runtime::Current().RunFor(100);
    EXPECT_EQ(reopened, before + 1);
    EXPECT_FALSE(fs::exists(other + "/test.sock"));
  }
  first.StopServing();
}

// Any client of the display may own the selection and write there what it
// likes: a start that finds such an owner asks nobody and runs no second
// instance, and says why.
TEST_F(Instance, AnOwnerThatNamesNoSocketOfTheUsersOwnIsNotAsked) {
  const std::string open = root.path() + "/open";
  fs::create_directory(open);
  chmod(open.c_str(), 01777);
  struct Case {
    const char* what;
    std::string address;
    std::string problem;
  };
  const std::vector<Case> cases{
      {"no socket", "", "without its instance socket, so it cannot be asked to re-open"},
      {"a relative path", "test.sock", "it names no socket: \"test.sock\""},
      {"a folder open to others", open + "/test.sock",
       "the socket it names, " + open + "/test.sock, is not in a folder of this user's alone: " + open +
           " has mode 1777, not 0700"},
      {"a missing folder", root.path() + "/missing/test.sock",
       "the socket it names, " + root.path() + "/missing/test.sock, is not in a folder of this user's alone: " +
           root.path() + "/missing: " + std::strerror(ENOENT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      const Poser poser(c.address);
      SingleInstance later("test");
      EXPECT_EQ(later.Claimed(), SingleInstance::Role::Unanswered);
      EXPECT_EQ(later.Problem(), c.problem);
      EXPECT_FALSE(fs::exists(Runtime() + "/test.sock"));
    }
  }
}

// A socket in the user's own private folder that a process of another
// user's answers on (made before that process gave up being root) is not
// asked either.
TEST_F(Instance, AnOwnerWhoseSocketAnotherUserAnswersIsNotAsked) {
  if (geteuid() != 0) GTEST_SKIP() << "a process of another user's needs root";
  const std::string path = Runtime() + "/foreign.sock";
  int ready[2];
  int done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    close(done[1]);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // The listening socket carries the credentials of the moment it listens.
    char byte = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                setresuid(kNobody, kNobody, kNobody) == 0 && listen(fd, 16) == 0;
    [[maybe_unused]] ssize_t io = write(ready[1], &byte, 1);
    io = read(done[0], &byte, 1);
    _exit(0);
  }
  close(ready[1]);
  close(done[0]);
  char listening = 0;
  ASSERT_EQ(read(ready[0], &listening, 1), 1);
  ASSERT_EQ(listening, 1);
  {
    const Poser poser(path);
    SingleInstance later("test");
    EXPECT_EQ(later.Claimed(), SingleInstance::Role::Unanswered);
    EXPECT_EQ(later.Problem(), "the program answering on " + path + " runs as user 65534, not as user 0");
  }
  close(done[1]);
  close(ready[0]);
  waitpid(child, nullptr, 0);
}

// The display decides which start runs: the instance whose place another
// client took learns it and is told to end.
TEST_F(Instance, TheInstanceLearnsWhenAnotherClientTakesItsPlace) {
  for (const bool socket : {true, false}) {
    SCOPED_TRACE(socket ? "with its socket" : "without a socket");
    if (!socket) {
      unsetenv("XDG_RUNTIME_DIR");
      fs::create_directories(root.path() + "/cache");
      std::ofstream(Fallback()) << "x";
    }
    SingleInstance instance("test");
    ASSERT_EQ(instance.Claimed(), socket ? SingleInstance::Role::Instance : SingleInstance::Role::Alone);
    int displaced = 0;
    instance.Serve([] {}, [&] { ++displaced; });
    platform::Runtime::Current().RunFor(100);
    EXPECT_EQ(displaced, 0);
    const Poser poser(std::nullopt);
    for (int i = 0; i < 20 && displaced == 0; ++i) platform::Runtime::Current().RunFor(50);
    EXPECT_EQ(displaced, 1);
    EXPECT_EQ(instance.Problem(),
              "another program took its place on the display (the selection "
              "com.orvelsoftware.tovalith.user-" +
                  std::to_string(geteuid()) + ")");
    EXPECT_TRUE(poser.Owns());
    instance.StopServing();
  }
}

// Starts at the same moment, as separate processes with folders of their
// own: exactly one becomes the instance, and each other one hands its
// request to it.
TEST_F(Instance, StartsAtTheSameMomentLeaveOneInstance) {
  constexpr int kStarts = 12;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int go[2];
    int done[2];
    int roles[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    ASSERT_EQ(pipe(roles), 0);
    std::vector<pid_t> children;
    for (int start = 0; start < kStarts; ++start) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // Every other start finds no runtime folder, so their folders differ.
        if (start % 2 == 1) unsetenv("XDG_RUNTIME_DIR");
        char byte = 0;
        close(go[1]);
        [[maybe_unused]] ssize_t got = read(go[0], &byte, 1);
        SingleInstance instance("test");
        byte = static_cast<char>('0' + static_cast<int>(instance.Claimed()));
        [[maybe_unused]] ssize_t sent = write(roles[1], &byte, 1);
        // The instance stays until every start has ended.
        close(done[1]);
        got = read(done[0], &byte, 1);
        _exit(0);
      }
      children.push_back(child);
    }
    close(go[0]);
    close(go[1]);
    close(roles[1]);
    close(done[0]);
    std::string claimed;
    char byte = 0;
    while (claimed.size() < kStarts && read(roles[0], &byte, 1) == 1) claimed += byte;
    close(done[1]);
    close(roles[0]);
    for (const pid_t child : children) waitpid(child, nullptr, 0);
    const std::string instance(1, static_cast<char>('0' + static_cast<int>(SingleInstance::Role::Instance)));
    const std::string handedOver(1, static_cast<char>('0' + static_cast<int>(SingleInstance::Role::HandedOver)));
    std::string sorted = claimed;
    std::sort(sorted.begin(), sorted.end());
    std::string expected = instance;
    for (int start = 1; start < kStarts; ++start) expected += handedOver;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected) << "roles: " << claimed << " (0: instance, 1: handed over)";
  }
}

// Sends the bytes to the instance's socket as a later start would.
void Send(const std::string& folder, const std::string& bytes) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = folder + "/test.sock";
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

TEST_F(Instance, TheFirstHoldsThePlaceAndLaterStartsHandTheirRequestToIt) {
  int reopened = 0;
  SingleInstance first("test");
  ASSERT_EQ(first.Claimed(), SingleInstance::Role::Instance) << first.Problem();
  first.Serve([&] { ++reopened; }, [] { ADD_FAILURE() << "displaced"; });
  const ino_t socket = Inode(Runtime() + "/test.sock");
  for (int start = 1; start <= 3; ++start) {
    SingleInstance later("test");
    EXPECT_EQ(later.Claimed(), SingleInstance::Role::HandedOver);
  }
  platform::Runtime::Current().RunFor(200);
  EXPECT_EQ(reopened, 3);
  EXPECT_EQ(Inode(Runtime() + "/test.sock"), socket) << "no later start replaced the instance's socket";

  // Only the one request line counts.
  for (const std::string& bytes : {std::string("hello\n"), std::string("aevt rapp"), std::string("aevt rapp\nmore"),
                                   std::string(10000, 'x')}) {
    Send(Runtime(), bytes);
  }
  platform::Runtime::Current().RunFor(200);
  EXPECT_EQ(reopened, 3);
  first.StopServing();
}

TEST_F(Instance, ASocketLeftByAnEndedInstanceIsReplacedAndAnEndedOneRemovesItsOwn) {
  {
    // An instance that crashed: its socket file stays, its lock went with it.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = Runtime() + "/test.sock";
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
  }
  {
    SingleInstance instance("test");
    EXPECT_EQ(instance.Claimed(), SingleInstance::Role::Instance) << instance.Problem();
  }
  EXPECT_FALSE(fs::exists(Runtime() + "/test.sock"));
  SingleInstance next("test");
  EXPECT_EQ(next.Claimed(), SingleInstance::Role::Instance) << next.Problem();
}

}  // namespace
