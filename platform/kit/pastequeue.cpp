/*
 * Entries and keys either run at once or wait in order in waiting_, depending on paste_, which Run
 * moves from None to Written (an entry went out) to Awaited (a key followed it). ContentRequested,
 * ClipboardTaken and the bound in GiveUpAtBound end an awaited paste. Wake then runs what waits
 * until an entry meets a new awaited paste. Schedule asks the desktop for the next Wake after
 * every change, so the desktop must call Wake when that wake-up comes.
 */
#include "platform/kit/pastequeue.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace platform {
namespace {

std::string Named(PasteQueue::Application application) {
  // For example, 255 reads as "0xff"; 24 bytes hold "0x", 16 hex digits and the terminating null.
  if (application == PasteQueue::kAnyApplication) return "none known";
  char hex[24];
  std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(application));
  return hex;
}

}  // namespace

PasteQueue::PasteQueue(Desktop desktop) : desktop_(std::move(desktop)) {}

void PasteQueue::Entry(std::function<void()> write) {
  // The focus and time taken here are what Wake checks the focus against and what Bound measures
  // from.
  Post({true, std::move(write), desktop_.focus(), desktop_.now()});
}

// A key has no target or time of its own; Wake and Bound read them only for entries.
void PasteQueue::Key(std::function<void()> send) { Post({false, std::move(send), kAnyApplication, 0}); }

void PasteQueue::ContentRequested(Application requestor) {
  // Any request from the silent application, even with no paste awaited, makes its pastes waited
  // for again.
  if (silentKnown_ && requestor == silent_) silentKnown_ = false;
  if (paste_ != Paste::Awaited) return;
  // Anyone else reading the content (a clipboard manager copying every new
  // entry) says nothing about the paste.
  if (pasteTarget_ != kAnyApplication && requestor != pasteTarget_) return;
  paste_ = Paste::None;
  // Bound compares these with the entry waiting first, to keep waiting while this application goes
  // on pasting.
  takenFor_ = pasteTarget_;
  takenAt_ = desktop_.now();
  Schedule();
}

void PasteQueue::ClipboardTaken() {
  // The paste awaited, if any, now gets the other program's content.
  paste_ = Paste::None;
  // Only entries are counted; for example, [entry, key, entry, key] reports "2 characters were".
  const auto entries = std::count_if(waiting_.begin(), waiting_.end(), [](const Posted& p) { return p.entry; });
  waiting_.clear();
  if (entries > 0) {
    desktop_.note(std::to_string(entries) + (entries == 1 ? " character was" : " characters were") +
                  " not pasted: another program took the clipboard before " + (entries == 1 ? "its" : "their") +
                  " turn.");
  }
  Schedule();
}

void PasteQueue::Wake() {
  GiveUpAtBound(desktop_.now());
  // Keys always run; a key that follows a written entry makes the paste Awaited, and that stops
  // the next entry here.
  while (!waiting_.empty() && !(waiting_.front().entry && paste_ == Paste::Awaited)) {
    if (waiting_.front().entry) {
      const Application focus = desktop_.focus();
      if (focus != waiting_.front().target) {
        DropFirst("A character clicked for application " + Named(waiting_.front().target) +
                  " was not pasted: application " + Named(focus) + " has the focus now.");
        // DropFirst also removed the entry's keys, so the loop looks again at the new first item.
        continue;
      }
    }
    const Posted next = std::move(waiting_.front());
    waiting_.pop_front();
    Run(next);
  }
  Schedule();
}

void PasteQueue::Post(Posted posted) {
  // An awaited paste whose bound has passed is given up before deciding whether this entry must
  // wait.
  if (posted.entry) GiveUpAtBound(posted.made);
  if (!waiting_.empty() || (posted.entry && paste_ == Paste::Awaited)) {
    waiting_.push_back(std::move(posted));
    Schedule();
  } else {
    Run(posted);
  }
}

// A key with paste_ None, or one sent while a paste is already Awaited, leaves the state and
// keysSent_ unchanged.
void PasteQueue::Run(const Posted& posted) {
  posted.run();
  if (posted.entry) {
    paste_ = Paste::Written;
    pasteTarget_ = posted.target;
  } else if (paste_ == Paste::Written) {
    // An application known to stay silent is not waited for, so the key leaves nothing Awaited.
    if (silentKnown_ && pasteTarget_ == silent_) {
      paste_ = Paste::None;
    } else {
      paste_ = Paste::Awaited;
      keysSent_ = desktop_.now();
    }
  }
}

std::int64_t PasteQueue::Bound() const {
  // For example, keysSent_ 200 and a waiting entry made at 150: the bound is min(600, 550) = 550,
  // or 600 when the target took a paste at 200.
  std::int64_t bound = keysSent_ + kWaitMilliseconds;
  if (!waiting_.empty()) {
    // Only an entry waits first in line. An application that has taken a
    // paste since that entry was made is pasting, only behind the clicks.
    const Posted& next = waiting_.front();
    const bool pasting = takenFor_ == pasteTarget_ && takenAt_ >= next.made;
    if (!pasting) bound = std::min(bound, next.made + kWaitMilliseconds);
  }
  return bound;
}

void PasteQueue::GiveUpAtBound(std::int64_t now) {
  if (paste_ != Paste::Awaited || now < Bound()) return;
  paste_ = Paste::None;
  // Silence is recorded only when the keys' own bound ran out; in the example above, a give-up at
  // 550 records none.
  if (now >= keysSent_ + kWaitMilliseconds) {
    silentKnown_ = true;
    silent_ = pasteTarget_;
  }
}

void PasteQueue::DropFirst(const std::string& why) {
  waiting_.pop_front();
  while (!waiting_.empty() && !waiting_.front().entry) waiting_.pop_front();
  desktop_.note(why);
}

void PasteQueue::Schedule() {
  if (waiting_.empty()) {
    desktop_.wakeIn(-1);
  } else if (paste_ != Paste::Awaited) {
    // With nothing awaited, what waits can run at once.
    desktop_.wakeIn(0);
  } else {
    // A bound that has already passed gives a wake-up at 0.
    desktop_.wakeIn(static_cast<int>(std::max<std::int64_t>(0, Bound() - desktop_.now())));
  }
}

}  // namespace platform
