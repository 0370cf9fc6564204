#pragma once
// One running instance of a program per user and display. The instance
// holds a lock file in a folder only the user can reach and listens on a
// Unix-domain socket beside it; a later start finds the lock held and sends
// the running one a re-open request through the socket instead.
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The user's cache folder: $XDG_CACHE_HOME, or ~/.cache when that is unset
// or not an absolute path.
std::string CacheHome();

class SingleInstance {
 public:
  enum class Role {
    // This process holds the lock and listens: it is the instance.
    Instance,
    // Another process is the instance and took the re-open request.
    HandedOver,
    // Another process holds the lock but never answered, or cannot answer
    // for want of a private folder.
    Unanswered,
    // No private folder for the socket: the program runs without the
    // service, holding the lock in a folder of the user's own where it can,
    // so that later starts still find it.
    Alone,
  };

  // Claims the place of the instance named `name` (the bundle identifier
  // and the display) in the user's runtime folder, without an event loop.
  explicit SingleInstance(const std::string& name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Role Claimed() const;
  // Why the role is Alone or Unanswered, naming the path.
  const std::string& Problem() const;
  // The instance serves re-open requests from the event loop, calling
  // `reopen` for each; only for Role::Instance, after the runtime exists.
  void Serve(std::function<void()> reopen);
  // Stops serving, before the runtime ends; the place stays held until
  // this object goes.
  void StopServing();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The folder for the user's sockets: $XDG_RUNTIME_DIR when it is a folder
// of the user's own that nobody else may enter (mode 0700), else the
// folder "com.orvelsoftware.tovalith-runtime" in $XDG_CACHE_HOME (default
// ~/.cache), created with mode 0700, made 0700 again when it is the user's
// with another mode, and refused when it is a link or another user's. Gives
// the open folder (a descriptor the caller closes), or -1 with the reason in
// `problem`.
int OpenPrivateRuntimeFolder(std::string& problem);

}  // namespace platform
