#include "platform/framework/timer.h"

#include <QTimer>

#include "platform/framework/dispatch.h"

namespace platform {

struct Timer::Impl {
  QTimer qtimer;
  int period = 1000;
  int mode = Timer::kModeOff;

  void Start() {
    qtimer.setSingleShot(mode == Timer::kModeSingle);
    qtimer.start(period);
  }
};

Timer::Timer() : impl_(std::make_unique<Impl>()) {
  impl_->qtimer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&impl_->qtimer, &QTimer::timeout, [this] { Fire(); });
}

Timer::~Timer() = default;

int Timer::Period() const { return impl_->period; }

void Timer::SetPeriod(int milliseconds) {
  impl_->period = milliseconds < 0 ? 0 : milliseconds;
  if (impl_->mode != kModeOff) impl_->qtimer.setInterval(impl_->period);
}

int Timer::Mode() const { return impl_->mode; }

void Timer::SetMode(int mode) {
  if (mode != kModeSingle && mode != kModeMultiple) mode = kModeOff;
  if (mode == impl_->mode && impl_->qtimer.isActive()) return;
  impl_->mode = mode;
  if (mode == kModeOff) {
    impl_->qtimer.stop();
  } else {
    impl_->Start();
  }
}

void Timer::Reset() {
  if (impl_->mode == kModeOff) impl_->mode = kModeSingle;
  impl_->Start();
}

void Timer::Fire() {
  if (impl_->mode == kModeSingle) {
    impl_->mode = kModeOff;
    impl_->qtimer.stop();
  }
  if (Action) Dispatch("Timer.Action", [this] { Action(*this); });
}

}  // namespace platform
