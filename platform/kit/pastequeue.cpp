#include "platform/kit/pastequeue.h"

#include <utility>

namespace platform {

PasteQueue::PasteQueue(std::function<void(int milliseconds)> wakeIn) : wakeIn_(std::move(wakeIn)) {}

void PasteQueue::Entry(std::function<void()> write) { Post({true, std::move(write)}); }

void PasteQueue::Key(std::function<void()> send) { Post({false, std::move(send)}); }

void PasteQueue::ContentRequested() {
  // A request before the keystroke (a clipboard manager's copy of a new
  // entry) is not the paste.
  if (paste_ != Paste::Awaited) return;
  paste_ = Paste::None;
  wakeIn_(waiting_.empty() ? -1 : 0);
}

void PasteQueue::Wake() {
  // Woken while the paste is awaited: the wait ran out.
  if (paste_ == Paste::Awaited) paste_ = Paste::None;
  while (!waiting_.empty() && !(waiting_.front().entry && paste_ == Paste::Awaited)) {
    const Posted next = std::move(waiting_.front());
    waiting_.pop_front();
    Run(next);
  }
}

void PasteQueue::Post(Posted posted) {
  if (!waiting_.empty() || (posted.entry && paste_ == Paste::Awaited)) {
    waiting_.push_back(std::move(posted));
  } else {
    Run(posted);
  }
}

void PasteQueue::Run(const Posted& posted) {
  posted.run();
  if (posted.entry) {
    paste_ = Paste::Written;
  } else if (paste_ == Paste::Written) {
    paste_ = Paste::Awaited;
    wakeIn_(kWaitMilliseconds);
  }
}

}  // namespace platform
