#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/framework/instance.h"
#include "platform/framework/runtime.h"
#include "tests/support/scopedenv.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using platform::SingleInstance;
using testing_support::ScopedEnv;
using testing_support::TempDir;

constexpr uid_t kNobody = 65534;

class Instance : public ::testing::Test {
 protected:
  Instance() : runtime_("XDG_RUNTIME_DIR", Runtime()), cache_("XDG_CACHE_HOME", root.path() + "/cache") {
    fs::create_directory(Runtime());
    chmod(Runtime().c_str(), 0700);
  }
  std::string Runtime() const { return root.path() + "/runtime"; }
  std::string Fallback() const { return root.path() + "/cache/com.orvelsoftware.tovalith-runtime"; }

  TempDir root;

 private:
  ScopedEnv runtime_;
  ScopedEnv cache_;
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
    const int fd = platform::OpenPrivateRuntimeFolder(problem);
    ASSERT_GE(fd, 0) << problem;
    EXPECT_EQ(Inode(fd), Inode(c.runtimeUsed ? Runtime() : Fallback()));
    if (!c.runtimeUsed) {
      EXPECT_EQ(Mode(Fallback()), 0700u);
    }
    close(fd);
  }
}

TEST_F(Instance, AFallbackFolderOfAnotherModeOrOwnerIsRefused) {
  unsetenv("XDG_RUNTIME_DIR");
  fs::create_directories(Fallback());
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string problem;
    bool needsRoot = false;
  };
  const std::vector<Case> cases{
      {"mode 0755", [&] { chmod(Fallback().c_str(), 0755); }, Fallback() + " has mode 0755, not 0700"},
      {"mode 0777", [&] { chmod(Fallback().c_str(), 0777); }, Fallback() + " has mode 0777, not 0700"},
      {"another user's",
       [&] {
         chmod(Fallback().c_str(), 0700);
         chown(Fallback().c_str(), kNobody, kNobody);
       },
       Fallback() + " belongs to user 65534, not to user 0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) continue;
    c.arrange();
    std::string problem;
    EXPECT_EQ(platform::OpenPrivateRuntimeFolder(problem), -1);
    EXPECT_EQ(problem, c.problem);
    SingleInstance instance("test");
    EXPECT_EQ(instance.Claimed(), SingleInstance::Role::Alone);
    EXPECT_EQ(instance.Problem(), c.problem);
    EXPECT_TRUE(fs::is_empty(Fallback()));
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
  first.Serve([&] { ++reopened; });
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
