#pragma once
// Timers: a period in milliseconds and a mode, 0 off, 1 fires once,
// 2 repeats. The action runs on the GUI thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/framework/input.h"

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

  // For a timer whose action only watches the global input, so that a
  // desktop nobody touches costs no wake-ups. After a firing in which the
  // action read no button and no key as down and no input arrived, the
  // timer rests: it keeps its mode but fires no more until device input
  // arrives anywhere on the desktop (a button or key pressed or released,
  // the pointer moved); then it fires 1 ms later, or one period after its
  // last firing if that is later, and every period from there. Where time
  // alone changes what the action does, `due` (when given) names the Ticks
  // at which it next does: the rest ends then too, with a firing at that
  // moment; a moment already reached keeps the timer firing. Arming it
  // again wakes it too. It never rests where the input seam cannot report
  // input.
  void RestWhileInputIdle(std::function<std::optional<int64_t>()> due = {});
  // True in the firing that input woke from a rest: until that input, the
  // desktop was as the firing before it read it.
  bool WokenByInput() const;
  // Runs the action also at once when a key is released anywhere while the
  // timer is on; the timer's own firings keep their rhythm.
  void FireOnKeyRelease();
  // For a timer whose action polls the global input: no press is lost while
  // the thread is kept from firing it (a press and release both made
  // between two firings). Each firing first runs the action once for each
  // state the input went through since the last firing that no run saw,
  // but the latest, which the firing's own run reads, with the global input
  // reading as it was in that state; a key let go after it is heard then,
  // as by FireOnKeyRelease's timers.
  void CatchUpOnInput();

  std::function<void(Timer&)> Action;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

namespace detail {
// The input seam's report: wakes the resting timers and runs the actions
// that wait for a key release.
void TimersHearInput(InputEvent event);
// Wakes every resting timer, as when the input seam changes.
void WakeRestingTimers();
}  // namespace detail

}  // namespace platform
