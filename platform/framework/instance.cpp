#include "platform/framework/instance.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <thread>

#include "platform/framework/bundle.h"
#include "platform/framework/system.h"

namespace platform {
namespace {

constexpr char kReopenMessage[] = "aevt rapp\n";
// A start that finds the lock held waits this long for the instance to
// listen: it may be starting at the same moment.
constexpr auto kAnswerWait = std::chrono::seconds(10);
constexpr auto kRetryPause = std::chrono::milliseconds(20);

std::string Errno(const std::string& path) { return path + ": " + std::strerror(errno); }

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// What a folder of the user's must be for its use.
enum class FolderUse {
  // The sockets' folder named by the environment: nobody else may enter it.
  Runtime,
  // The program's own sockets' folder: never reached through a link, and
  // made private again when it has lost its mode.
  Own,
  // A folder for the lock alone: nobody else may make or replace a file in it.
  Lock,
};

// Opens the folder and accepts it only as a folder of this user's fit for
// the use; the checks look at the open folder itself, so it cannot be
// swapped between the check and its use.
int OpenUsersFolder(const std::string& path, FolderUse use, std::string& problem) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (use == FolderUse::Own ? O_NOFOLLOW : 0));
  if (fd < 0) {
    problem = Errno(path);
    return -1;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    problem = Errno(path);
  } else if (info.st_uid != geteuid()) {
    problem = path + " belongs to user " + std::to_string(info.st_uid) + ", not to user " + std::to_string(geteuid());
  } else if (use == FolderUse::Lock) {
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0) return fd;
    problem = path + " has mode " + ModeText(info.st_mode) + ", which lets others write into it";
  } else if ((info.st_mode & 07777) == 0700) {
    return fd;
  } else if (use == FolderUse::Runtime) {
    problem = path + " has mode " + ModeText(info.st_mode) + ", not 0700";
  } else if (fchmod(fd, 0700) != 0) {
    problem = Errno(path);
  } else {
    System::DebugLog("Made " + path + " private again (mode 0700); it had mode " + ModeText(info.st_mode));
    return fd;
  }
  close(fd);
  return -1;
}

// The lock file in the folder: a regular file of this user's, which only
// the user may open. Anything else under its name (left there while the
// folder was open to others) is removed and the file made anew.
int OpenLockFile(int folder, const std::string& name, std::string& problem) {
  for (const int exclusive : {0, O_EXCL}) {
    const int fd = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | exclusive, 0600);
    if (fd < 0 && errno != ELOOP && errno != EISDIR && errno != ENXIO) {
      problem = Errno(name);
      return -1;
    }
    struct stat info {};
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
        (info.st_mode & 077) == 0) {
      return fd;
    }
    if (fd >= 0) close(fd);
    if (unlinkat(folder, name.c_str(), 0) != 0) unlinkat(folder, name.c_str(), AT_REMOVEDIR);
  }
  problem = name + " could not be made a lock file of this user's alone";
  return -1;
}

}  // namespace

std::string CacheHome() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/') return cache;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* entry = getpwuid(geteuid());
    home = entry != nullptr ? entry->pw_dir : "/";
  }
  return std::string(home) + "/.cache";
}

namespace {

// A socket path that reaches the entry through the open folder, whatever
// the folder's own path (and its length, which sun_path limits).
std::string ThroughFolder(int folder, const std::string& entry) {
  return "/proc/self/fd/" + std::to_string(folder) + "/" + entry;
}

bool FillAddress(sockaddr_un& address, const std::string& path) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Sends the re-open request; false when no instance listens there.
bool SendReopen(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(address, path)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool sent = false;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    sent = send(fd, kReopenMessage, sizeof kReopenMessage - 1, MSG_NOSIGNAL) ==
           static_cast<ssize_t>(sizeof kReopenMessage - 1);
  }
  close(fd);
  return sent;
}

// One accepted connection: reads one short line, then closes.
struct Connection {
  int fd = -1;
  std::string received;
  std::unique_ptr<QSocketNotifier> notifier;
};

}  // namespace

int OpenPrivateRuntimeFolder(std::string& problem) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string runtimeProblem;
  if (runtime == nullptr) {
    runtimeProblem = "XDG_RUNTIME_DIR is not set";
  } else if (runtime[0] == '\0') {
    runtimeProblem = "XDG_RUNTIME_DIR is empty";
  } else if (runtime[0] != '/') {
    runtimeProblem = std::string("XDG_RUNTIME_DIR is not an absolute path: \"") + runtime + "\"";
  } else {
    const int fd = OpenUsersFolder(runtime, FolderUse::Runtime, runtimeProblem);
    if (fd >= 0) return fd;
  }
  const std::string fallback = CacheHome() + "/" + BundleIdentifier() + "-runtime";
  std::error_code ignored;
  std::filesystem::create_directories(CacheHome(), ignored);
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = Errno(fallback);
    return -1;
  }
  const int fd = OpenUsersFolder(fallback, FolderUse::Own, problem);
  if (fd >= 0 && runtime != nullptr) System::DebugLog("Not using the runtime folder: " + runtimeProblem + "; using " + fallback);
  return fd;
}

struct SingleInstance::Impl {
  Role role = Role::Alone;
  std::string problem;
  int folder = -1;
  int lock = -1;
  int listener = -1;
  std::string socketName;
  std::unique_ptr<QSocketNotifier> accepting;
  std::list<Connection> connections;
  std::function<void()> reopen;

  // Takes the lock when it is free, then listens: the socket of an earlier
  // instance that ended without removing it is replaced under the lock, so
  // no running instance's socket is ever removed.
  bool TryLock() {
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) return false;
    unlinkat(folder, socketName.c_str(), 0);
    sockaddr_un address;
    listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0 || !FillAddress(address, ThroughFolder(folder, socketName)) ||
        bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, SOMAXCONN) != 0) {
      problem = Errno(socketName);
      if (listener >= 0) close(listener);
      listener = -1;
      // A program that cannot answer does not keep the place from others.
      close(lock);
      lock = -1;
      role = Role::Alone;
      return true;
    }
    role = Role::Instance;
    return true;
  }

  void Claim(const std::string& name) {
    folder = OpenPrivateRuntimeFolder(problem);
    if (folder < 0) {
      ClaimLockOnly(name + ".lock");
      return;
    }
    socketName = name + ".sock";
    const std::string lockName = name + ".lock";
    lock = OpenLockFile(folder, lockName, problem);
    if (lock < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    for (;;) {
      if (TryLock()) return;
      if (SendReopen(ThroughFolder(folder, socketName))) {
        role = Role::HandedOver;
        return;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        role = Role::Unanswered;
        problem = "the instance holding " + lockName + " does not answer on " + socketName;
        return;
      }
      std::this_thread::sleep_for(kRetryPause);
    }
  }

  // Without a private folder there is no socket to answer on, but a lock in
  // a folder of the user's own still tells a later start that one runs.
  void ClaimLockOnly(const std::string& lockName) {
    std::string lockProblem;
    const int lockFolder = OpenUsersFolder(CacheHome(), FolderUse::Lock, lockProblem);
    if (lockFolder >= 0) {
      lock = OpenLockFile(lockFolder, lockName, lockProblem);
      close(lockFolder);
    }
    if (lock < 0) {
      problem += "; nor can it hold its lock: " + lockProblem;
      return;
    }
    if (flock(lock, LOCK_EX | LOCK_NB) == 0) return;
    close(lock);
    lock = -1;
    role = Role::Unanswered;
    problem = "without its instance socket, so it cannot be asked to re-open: " + problem;
  }

  void Accept() {
    for (;;) {
      const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) return;
      // The folder admits only this user, and root; take requests from
      // this user alone.
      ucred peer{};
      socklen_t size = sizeof peer;
      if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid()) {
        close(fd);
        continue;
      }
      Connection& connection = connections.emplace_back();
      connection.fd = fd;
      connection.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
      auto it = std::prev(connections.end());
      QObject::connect(connection.notifier.get(), &QSocketNotifier::activated, [this, it] { Read(it); });
    }
  }

  void Read(std::list<Connection>::iterator it) {
    char buffer[sizeof kReopenMessage];
    const ssize_t got = recv(it->fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (got > 0) it->received.append(buffer, static_cast<size_t>(got));
    const bool line = it->received.find('\n') != std::string::npos;
    // A line is all a request is: a longer one, or the end, closes it.
    if (!line && got > 0 && it->received.size() < sizeof kReopenMessage) return;
    const bool request = it->received == kReopenMessage;
    it->notifier->setEnabled(false);
    it->notifier.release()->deleteLater();
    close(it->fd);
    connections.erase(it);
    if (request && reopen) reopen();
  }

  void StopServing() {
    accepting.reset();
    for (Connection& connection : connections) close(connection.fd);
    connections.clear();
  }

  ~Impl() {
    StopServing();
    if (listener >= 0) {
      // Removed while the lock is still held: a new instance may already
      // wait for it.
      unlinkat(folder, socketName.c_str(), 0);
      close(listener);
    }
    if (lock >= 0) close(lock);
    if (folder >= 0) close(folder);
  }
};

SingleInstance::SingleInstance(const std::string& name) : impl_(std::make_unique<Impl>()) { impl_->Claim(name); }

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::Claimed() const { return impl_->role; }

const std::string& SingleInstance::Problem() const { return impl_->problem; }

void SingleInstance::Serve(std::function<void()> reopen) {
  if (impl_->role != Role::Instance) return;
  impl_->reopen = std::move(reopen);
  impl_->accepting = std::make_unique<QSocketNotifier>(impl_->listener, QSocketNotifier::Read);
  QObject::connect(impl_->accepting.get(), &QSocketNotifier::activated, [this] { impl_->Accept(); });
}

void SingleInstance::StopServing() { impl_->StopServing(); }

}  // namespace platform
