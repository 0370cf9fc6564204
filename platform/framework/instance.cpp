#include "platform/framework/instance.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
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
#include "platform/x11/x11instance.h"

namespace platform {
namespace {

constexpr char kReopenMessage[] = "aevt rapp\n";
// A start that finds the place on the display owned waits this long for
// the instance to listen: it may be starting at the same moment, or ending.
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

enum class Request {
  Sent,
  // Nobody listens there (yet, or any more).
  NoAnswer,
  // Whoever listens there is not to be asked.
  Refused,
};

// Sends the re-open request to the socket the instance wrote on its
// selection's window. Any client of the display could have written it: the
// socket must be in a folder of this user's that nobody else may enter, and
// the process answering on it must run as this user.
Request SendReopen(const std::string& path, std::string& problem) {
  const size_t slash = path.rfind('/');
  if (path.empty() || path[0] != '/' || slash + 1 == path.size()) {
    problem = "it names no socket: \"" + path + "\"";
    return Request::Refused;
  }
  std::string why;
  const int folder = OpenUsersFolder(slash == 0 ? "/" : path.substr(0, slash), FolderUse::Runtime, why);
  if (folder < 0) {
    problem = "the socket it names, " + path + ", is not in a folder of this user's alone: " + why;
    return Request::Refused;
  }
  sockaddr_un address;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  Request result = Request::NoAnswer;
  if (fd >= 0 && FillAddress(address, ThroughFolder(folder, path.substr(slash + 1))) &&
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid()) {
      problem = "the program answering on " + path + " runs as user " + std::to_string(peer.uid) + ", not as user " +
                std::to_string(geteuid());
      result = Request::Refused;
    } else if (send(fd, kReopenMessage, sizeof kReopenMessage - 1, MSG_NOSIGNAL) ==
               static_cast<ssize_t>(sizeof kReopenMessage - 1)) {
      result = Request::Sent;
    }
  }
  if (fd >= 0) close(fd);
  close(folder);
  return result;
}

// One accepted connection: reads one short line, then closes.
struct Connection {
  int fd = -1;
  std::string received;
  std::unique_ptr<QSocketNotifier> notifier;
};

}  // namespace

int OpenPrivateRuntimeFolder(std::string& problem, std::string& path) {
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
    if (fd >= 0) {
      path = runtime;
      return fd;
    }
  }
  const std::string fallback = CacheHome() + "/" + BundleIdentifier() + "-runtime";
  std::error_code ignored;
  std::filesystem::create_directories(CacheHome(), ignored);
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = Errno(fallback);
    return -1;
  }
  const int fd = OpenUsersFolder(fallback, FolderUse::Own, problem);
  if (fd >= 0) path = fallback;
  if (fd >= 0 && runtime != nullptr) System::DebugLog("Not using the runtime folder: " + runtimeProblem + "; using " + fallback);
  return fd;
}

// The place of the user's instance on the display, and the property of its
// window that tells where the instance listens.
std::string SelectionName() { return BundleIdentifier() + ".user-" + std::to_string(geteuid()); }
std::string AddressProperty() { return BundleIdentifier() + ".socket"; }

struct SingleInstance::Impl {
  // Declared first, so it goes last: the socket is removed while the place
  // is still held, and a new instance may already wait for the place.
  X11InstanceSelection place{SelectionName(), AddressProperty()};
  bool held = false;
  Role role = Role::Alone;
  std::string problem;
  int folder = -1;
  int listener = -1;
  std::string socketName;
  std::unique_ptr<QSocketNotifier> accepting;
  std::unique_ptr<QSocketNotifier> watching;
  std::list<Connection> connections;
  std::function<void()> reopen;
  std::function<void()> displaced;

  void Claim(const std::string& name) {
    if (!place.Connected()) {
      const char* display = std::getenv("DISPLAY");
      problem = std::string("no X display answers at DISPLAY=\"") + (display != nullptr ? display : "") +
                "\", so nothing tells whether another instance runs";
      return;
    }
    socketName = name + ".sock";
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    for (;;) {
      if (place.TryTake()) {
        held = true;
        Listen();
        return;
      }
      std::string address;
      switch (place.OwnersAddress(deadline, address)) {
        case X11InstanceSelection::Owner::Silent:
          role = Role::Unanswered;
          problem = "the program that owns its place on the display (the selection " + SelectionName() +
                    ") does not say where it listens";
          return;
        case X11InstanceSelection::Owner::Gone: break;
        case X11InstanceSelection::Owner::Wrote: {
          if (address.empty()) {
            role = Role::Unanswered;
            problem = "without its instance socket, so it cannot be asked to re-open";
            return;
          }
          const Request request = SendReopen(address, problem);
          if (request != Request::NoAnswer) {
            role = request == Request::Sent ? Role::HandedOver : Role::Unanswered;
            return;
          }
          std::this_thread::sleep_for(kRetryPause);
          break;
        }
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        role = Role::Unanswered;
        problem = address.empty()
                      ? "its place on the display (the selection " + SelectionName() + ") keeps changing hands"
                      : "it does not answer on " + address;
        return;
      }
    }
  }

  // The place is ours, so any socket under the name was left by an
  // instance that ended without removing it: it is replaced. Later starts
  // wait for what is written on the place, the socket or nothing.
  void Listen() {
    std::string path;
    folder = OpenPrivateRuntimeFolder(problem, path);
    if (folder < 0) {
      place.Publish("");
      return;
    }
    unlinkat(folder, socketName.c_str(), 0);
    sockaddr_un address;
    listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0 || !FillAddress(address, ThroughFolder(folder, socketName)) ||
        bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, SOMAXCONN) != 0) {
      problem = Errno(socketName);
      if (listener >= 0) close(listener);
      listener = -1;
      place.Publish("");
      return;
    }
    role = Role::Instance;
    place.Publish(path + "/" + socketName);
  }

  // What came on the display's connection; the place lost ends serving.
  void Watch() {
    if (place.HandleEvents() || !watching) return;
    watching.reset();
    problem = "another program took its place on the display (the selection " + SelectionName() + ")";
    if (displaced) displaced();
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
    watching.reset();
    for (Connection& connection : connections) close(connection.fd);
    connections.clear();
  }

  ~Impl() {
    StopServing();
    if (listener >= 0) {
      // Removed while the place on the display is still held: a new
      // instance replaces whatever it finds under the name.
      unlinkat(folder, socketName.c_str(), 0);
      close(listener);
    }
    if (folder >= 0) close(folder);
  }
};

SingleInstance::SingleInstance(const std::string& name) : impl_(std::make_unique<Impl>()) { impl_->Claim(name); }

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::Claimed() const { return impl_->role; }

const std::string& SingleInstance::Problem() const { return impl_->problem; }

void SingleInstance::Serve(std::function<void()> reopen, std::function<void()> displaced) {
  if (!impl_->held) return;
  impl_->reopen = std::move(reopen);
  impl_->displaced = std::move(displaced);
  if (impl_->listener >= 0) {
    impl_->accepting = std::make_unique<QSocketNotifier>(impl_->listener, QSocketNotifier::Read);
    QObject::connect(impl_->accepting.get(), &QSocketNotifier::activated, [this] { impl_->Accept(); });
  }
  impl_->watching = std::make_unique<QSocketNotifier>(impl_->place.Descriptor(), QSocketNotifier::Read);
  QObject::connect(impl_->watching.get(), &QSocketNotifier::activated, [this] { impl_->Watch(); });
  // Events read while the place was claimed wait in the connection's queue.
  QTimer::singleShot(0, impl_->watching.get(), [this] { impl_->Watch(); });
}

void SingleInstance::StopServing() { impl_->StopServing(); }

}  // namespace platform
