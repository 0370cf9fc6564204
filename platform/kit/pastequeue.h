#pragma once
// The order in which the program's clipboard entries and synthetic keys
// reach the desktop.
//
// An application pastes by asking the clipboard's owner for the content
// once it gets to the paste keystroke, a while after the key was sent. An
// entry written before it asked would be pasted in place of the one the
// keystroke was meant for, or the request refused as older than the entry,
// and a character lost. So once a key has followed an entry, the next entry
// waits until another program has asked for the content, or, for one that
// never asks (a terminal that does not paste on the key), until a bounded
// wait has run out. Whatever is posted behind a waiting entry waits too, in
// order. While no entry awaits its paste, nothing waits.
#include <deque>
#include <functional>

namespace platform {

class PasteQueue {
 public:
  // A paste answered at all comes within tens of milliseconds even from a
  // busy editor; a click a person makes after a keystroke no program answers
  // waits no longer than a press lasts plus this.
  static constexpr int kWaitMilliseconds = 400;

  // `wakeIn(ms)` asks for one call of Wake() that many milliseconds from now,
  // in place of any asked for before; a negative value asks for none.
  explicit PasteQueue(std::function<void(int milliseconds)> wakeIn);

  // A clipboard entry, written now or when its turn comes.
  void Entry(std::function<void()> write);
  // A key event, sent now or when its turn comes.
  void Key(std::function<void()> send);
  // Another program asked for the clipboard's content. It only lets the next
  // entry go: the content may still be on its way.
  void ContentRequested();
  // The wake-up asked for: the turn of what waits.
  void Wake();

 private:
  struct Posted {
    bool entry;
    std::function<void()> run;
  };
  // Whether the entry on the clipboard has been followed by a key and not
  // yet asked for.
  enum class Paste { None, Written, Awaited };

  void Post(Posted posted);
  void Run(const Posted& posted);

  std::function<void(int)> wakeIn_;
  std::deque<Posted> waiting_;
  Paste paste_ = Paste::None;
};

// The program's queue; installing another key injector starts it afresh.
PasteQueue& Pastes();

}  // namespace platform
