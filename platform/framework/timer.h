#pragma once
// Timers: a period in milliseconds and a mode, 0 off, 1 fires once,
// 2 repeats. The action runs on the GUI thread.
#include <functional>
#include <memory>

namespace platform {

class Timer {
 public:
  static constexpr int kModeOff = 0;
  static constexpr int kModeSingle = 1;
  static constexpr int kModeMultiple = 2;

  Timer();
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  int Period() const;
  void SetPeriod(int milliseconds);
  int Mode() const;
  // Setting the mode a running timer already has leaves its count running.
  void SetMode(int mode);
  // Restarts the count; an off timer is armed to fire once.
  void Reset();
  // Runs the action now, as a firing would; a single-shot timer is off
  // before its action runs, so the action may arm it again.
  void Fire();

  std::function<void(Timer&)> Action;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
