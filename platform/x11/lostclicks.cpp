#include "platform/x11/lostclicks.h"

#include <algorithm>
#include <utility>

namespace platform::x11 {
namespace {

// Far more than can queue behind one grab; bounds what slave events of
// presses the master pointer gave to another client (a window manager's
// move) keep.
constexpr std::size_t kKept = 64;

bool Twin(const ButtonEvent& a, const ButtonEvent& b) { return a.press == b.press && a.time == b.time; }

// Release, press, release, ..., press: whole clicks after a held press.
bool Clicks(const std::vector<ButtonEvent>& events) {
  if (events.empty() || events.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].press != (i % 2 == 1)) return false;
  }
  return true;
}

}  // namespace

void LostClicks::MapButtons(std::vector<unsigned char> map) { map_ = std::move(map); }

void LostClicks::Slave(const ButtonEvent& event) {
  const unsigned logical = event.button >= 1 && event.button <= map_.size() ? map_[event.button - 1] : event.button;
  if (logical != 1) return;
  slave_.push_back(event);
  slave_.back().button = 1;
  if (slave_.size() > kKept) slave_.pop_front();
}

std::vector<ButtonEvent> LostClicks::Master(const ButtonEvent& event) {
  std::vector<ButtonEvent> lost;
  if (event.button != 1) return lost;
  if (!undecided_.empty()) {
    // Unless the master pointer delivers the click's press now, the
    // release it delivered was the click's own, and the click was dropped.
    if (!Twin(undecided_.front(), event)) lost.assign(undecided_.begin(), undecided_.end());
    undecided_.clear();
  }
  const auto twin = std::find_if(slave_.begin(), slave_.end(), [&](const ButtonEvent& e) { return Twin(e, event); });
  if (twin == slave_.end()) {
    // Slave events the toolkit was not sent, or long gone: nothing known.
    slave_.clear();
    held_ = event.press;
    return lost;
  }
  std::vector<ButtonEvent> skipped(slave_.begin(), twin);
  const auto after = std::next(twin);
  if (held_ && !event.press) {
    if (Clicks(skipped)) lost.insert(lost.end(), skipped.begin(), skipped.end());
    // A newer slave release of the same millisecond: this one may be its
    // twin, the clicks up to it dropped.
    const auto newer = std::find_if(after, slave_.end(), [&](const ButtonEvent& e) { return Twin(e, event); });
    // Between them a press: one click, which the next master event decides
    // on.
    if (newer != slave_.end() && std::distance(after, newer) == 1 && after->press) undecided_ = {*after, *newer};
  }
  // Events before the twin that were not whole clicks after a held press
  // went to another client's grab.
  slave_.erase(slave_.begin(), after);
  held_ = event.press;
  return lost;
}

}  // namespace platform::x11
