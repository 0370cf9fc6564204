#pragma once
// An Xvfb of the test's own on a display number the server picks itself, so
// that programs running side by side never meet; it goes when the object
// does, also when a test fails.
#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

class PrivateX {
 public:
  PrivateX();
  ~PrivateX();
  PrivateX(const PrivateX&) = delete;
  PrivateX& operator=(const PrivateX&) = delete;

  // ":<n>", for XOpenDisplay; empty when the server did not start.
  const std::string& Name() const { return name_; }

  // Runs a program with DISPLAY set to this server and waits for it; its
  // exit status, or -1 when it could not be run.
  int Run(const std::vector<std::string>& argv) const;

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace testing_support
