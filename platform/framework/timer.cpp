#include "platform/framework/timer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "platform/framework/clock.h"
#include "platform/framework/dispatch.h"

namespace platform {
namespace {

// A timer that waits for input: a resting one, or one fired by a key
// release.
class InputListener {
 public:
  virtual void HearInput(InputEvent event) = 0;
  virtual void Wake() = 0;

 protected:
  ~InputListener() = default;
};

std::vector<InputListener*>& Listeners() {
  static std::vector<InputListener*> listeners;
  return listeners;
}

void Listen(InputListener* listener) {
  if (std::find(Listeners().begin(), Listeners().end(), listener) == Listeners().end()) {
    Listeners().push_back(listener);
  }
}

}  // namespace

struct Timer::Impl final : InputListener {
  explicit Impl(Timer& timer) : owner(timer) {}

  Timer& owner;
  QTimer qtimer;
  int period = 1000;
  int mode = Timer::kModeOff;
  // Since the last firing began.
  QElapsedTimer sinceFiring;
  // Expires with the timer, for an action that might destroy its own.
  std::shared_ptr<int> life = std::make_shared<int>(0);

  bool rests = false;
  std::function<std::optional<int64_t>()> due;
  bool resting = false;
  bool wokenByInput = false;
  bool firesOnKeyRelease = false;
  bool fireQueued = false;
  bool catchesUp = false;
  // The number of the last input state a run of the action saw.
  unsigned long inputSeen = 0;

  void Start(int delay) {
    resting = false;
    wokenByInput = false;
    qtimer.setSingleShot(mode == Timer::kModeSingle);
    qtimer.start(delay);
  }
  void Start() { Start(period); }

  // The millisecond's wait lets the window system's own events for the same
  // input be handled first: a press on the palette's grid enters its
  // character from the grid's press event, which a poll ahead of it would
  // only delay.
  void Wake() override {
    if (!resting) return;
    const qint64 since = sinceFiring.isValid() ? sinceFiring.elapsed() : period;
    Start(static_cast<int>(std::max<qint64>(std::min(1, period), period - since)));
  }

  // The action read nothing pressed and nothing came in meanwhile, so the
  // next firing would find what this one found, until the moment `due`
  // names, when time itself changes what the action does.
  void MaybeRest(unsigned long eventsBefore) {
    if (mode == Timer::kModeOff || !detail::InputReported() || detail::InputEventCount() != eventsBefore) return;
    const InputReading* reading = CurrentReading();
    if (reading == nullptr || reading->pressRead) return;
    const std::optional<int64_t> until = due ? due() : std::nullopt;
    const int64_t ticksLeft = until ? *until - Ticks() : 0;
    if (until && ticksLeft <= 0) return;
    resting = true;
    if (until) {
      // Rounded up to whole milliseconds, so that the firing finds the
      // moment reached.
      qtimer.start(static_cast<int>(std::min<int64_t>((ticksLeft * 1000 + 59) / 60, INT_MAX)));
    } else {
      qtimer.stop();
    }
  }

  // False when the timer or its action went meanwhile.
  bool CatchUp(const std::weak_ptr<int>& alive) {
    const std::vector<InputState> missed = Input().ChangesAfter(inputSeen);
    for (size_t i = 0; i + 1 < missed.size(); ++i) {
      Dispatch("Timer.Action", [&] {
        CurrentReading()->past = missed[i];
        owner.Action(owner);
      });
      if (alive.expired() || !owner.Action) return false;
      const InputState& next = missed[i + 1];
      if ((missed[i].keys & ~next.keys).any() || (missed[i].modifiers & ~next.modifiers).any()) {
        detail::TimersHearInput(InputEvent::KeyUp);
      }
    }
    return true;
  }

  void HearInput(InputEvent event) override {
    if (resting) {
      Wake();
      wokenByInput = true;
    } else if (event == InputEvent::KeyUp && firesOnKeyRelease && mode != Timer::kModeOff && !fireQueued) {
      // Posted: the release may be taken in while a handler reads the keys.
      fireQueued = true;
      QTimer::singleShot(0, &qtimer, [this] {
        fireQueued = false;
        if (mode != Timer::kModeOff) owner.Fire();
      });
    }
  }
};

Timer::Timer() : impl_(std::make_unique<Impl>(*this)) {
  impl_->qtimer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&impl_->qtimer, &QTimer::timeout, [this] {
    // A timer woken, or resting until a moment, fired off its period once;
    // from here its period holds again.
    impl_->resting = false;
    if (impl_->qtimer.interval() != impl_->period && !impl_->qtimer.isSingleShot()) {
      impl_->qtimer.setInterval(impl_->period);
    }
    Fire();
  });
}

Timer::~Timer() { std::erase(Listeners(), static_cast<InputListener*>(impl_.get())); }

int Timer::Period() const { return impl_->period; }

void Timer::SetPeriod(int milliseconds) {
  impl_->period = milliseconds < 0 ? 0 : milliseconds;
  if (impl_->mode != kModeOff && !impl_->resting) impl_->qtimer.setInterval(impl_->period);
}

int Timer::Mode() const { return impl_->mode; }

void Timer::SetMode(int mode) {
  if (mode != kModeSingle && mode != kModeMultiple) mode = kModeOff;
  if (mode == impl_->mode && impl_->qtimer.isActive() && !impl_->resting) return;
  impl_->mode = mode;
  if (mode == kModeOff) {
    impl_->resting = false;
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
  impl_->sinceFiring.start();
  if (impl_->mode == kModeSingle) {
    impl_->mode = kModeOff;
    impl_->qtimer.stop();
  }
  if (Action) {
    const std::weak_ptr<int> alive = impl_->life;
    if (impl_->catchesUp && !impl_->CatchUp(alive)) return;
    const unsigned long eventsBefore = detail::InputEventCount();
    Dispatch("Timer.Action", [&] {
      Action(*this);
      if (!alive.expired() && impl_->rests) impl_->MaybeRest(eventsBefore);
    });
    if (alive.expired()) return;
    // What came in while the action read the input, it saw as it stood.
    if (impl_->catchesUp) impl_->inputSeen = Input().LatestChange();
  }
  impl_->wokenByInput = false;
}

void Timer::RestWhileInputIdle(std::function<std::optional<int64_t>()> due) {
  impl_->rests = true;
  impl_->due = std::move(due);
  Listen(impl_.get());
}

bool Timer::WokenByInput() const { return impl_->wokenByInput; }

void Timer::FireOnKeyRelease() {
  impl_->firesOnKeyRelease = true;
  Listen(impl_.get());
}

void Timer::CatchUpOnInput() {
  impl_->catchesUp = true;
  impl_->inputSeen = Input().LatestChange();
}

namespace detail {

// Neither runs an action here: a woken timer fires from the event loop.
void TimersHearInput(InputEvent event) {
  for (InputListener* listener : Listeners()) listener->HearInput(event);
}

void WakeRestingTimers() {
  for (InputListener* listener : Listeners()) listener->Wake();
}

}  // namespace detail

}  // namespace platform
