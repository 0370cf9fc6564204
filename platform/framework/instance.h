#pragma once
// One running instance of a program per user and display. The display
// decides which start runs: the instance owns a selection named for the
// user on it, which every start on the display sees, whatever its folders.
// The instance listens on a Unix-domain socket in a folder only the user
// can reach and writes where on its selection's window; a later start finds
// the selection owned and sends the running one a re-open request there.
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
    // This process owns the place on the display and listens: it is the
    // instance.
    Instance,
    // Another process is the instance and took the re-open request.
    HandedOver,
    // Another process is the instance but cannot be asked: it has no
    // socket, does not answer, or names a socket that is not this user's.
    Unanswered,
    // No private folder for the socket (or no display to ask): the program
    // runs without the service, owning its place on the display all the
    // same, so that later starts still find it.
    Alone,
  };

  // Claims the place of the instance; `name` (the bundle identifier and the
  // display) names its socket. Without an event loop.
  explicit SingleInstance(const std::string& name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Role Claimed() const;
  // Why the role is Alone or Unanswered, or why the place was lost.
  const std::string& Problem() const;
  // From the event loop, the instance serves re-open requests, calling
  // `reopen` for each, and calls `displaced` once when another program
  // took its place on the display; for Role::Instance and Role::Alone,
  // after the runtime exists.
  void Serve(std::function<void()> reopen, std::function<void()> displaced);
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
// the open folder (a descriptor the caller closes) and its path in `path`,
// or -1 with the reason in `problem`.
int OpenPrivateRuntimeFolder(std::string& problem, std::string& path);

}  // namespace platform
