#pragma once
// The order in which the program's clipboard entries and synthetic keys
// reach the desktop.
//
// An application pastes by asking the clipboard's owner for the content
// once it gets to the paste keystroke, a while after the key was sent. An
// entry written before it asked would be pasted in place of the one the
// keystroke was meant for, or the request refused as older than the entry,
// and a character lost. So once a key has followed an entry, the next entry
// waits until the application the keys went to has asked for the content.
// Whatever is posted behind a waiting entry waits too, in order. While no
// entry awaits its paste, nothing waits.
//
// The wait is bounded, for an application that never asks (a terminal that
// does not paste on the key): a paste not asked for within the bound is
// given up, and that application's pastes are not waited for again until
// it asks; nor does an entry wait longer than the bound after it was made
// while the application stays silent. An application that keeps asking is
// waited for as long as it keeps asking, so that it loses nothing.
//
// An entry waiting for its turn is aimed at the application that had the
// keyboard focus when it was made: when its turn comes and another has the
// focus, it is dropped with its keys. When another program takes the
// clipboard (the user copies), the entries still waiting are dropped, so
// that the clipboard keeps the user's copy. Each drop leaves a diary line.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace platform {

class PasteQueue {
 public:
  // A paste answered at all comes within tens of milliseconds even from a
  // busy editor.
  static constexpr int kWaitMilliseconds = 400;

  // An application as the desktop tells them apart; kAnyApplication when it
  // cannot tell which one has the focus, and then whoever asks for the
  // content counts as the paste.
  using Application = std::uint64_t;
  static constexpr Application kAnyApplication = 0;

  struct Desktop {
    // Asks for one call of Wake() that many milliseconds from now, in place
    // of any asked for before; a negative value asks for none.
    std::function<void(int milliseconds)> wakeIn;
    // A steady clock, in milliseconds.
    std::function<std::int64_t()> now;
    // The application that has the keyboard focus now.
    std::function<Application()> focus;
    // A line for the program's diary.
    std::function<void(const std::string&)> note;
  };

  explicit PasteQueue(Desktop desktop);

  // A clipboard entry, written now or when its turn comes; the keys posted
  // after it, up to the next entry, are its own.
  void Entry(std::function<void()> write);
  // A key event, sent now or when its turn comes.
  void Key(std::function<void()> send);
  // An application asked for the clipboard's content. It only lets the next
  // entry go: the content may still be on its way.
  void ContentRequested(Application requestor);
  // Another program took the clipboard.
  void ClipboardTaken();
  // The wake-up asked for: the turn of what waits.
  void Wake();

 private:
  struct Posted {
    bool entry;
    std::function<void()> run;
    Application target;   // an entry's: the application focused when it was made
    std::int64_t made;    // an entry's: when it was made
  };
  // Whether the entry on the clipboard has been followed by a key and not
  // yet asked for.
  enum class Paste { None, Written, Awaited };

  void Post(Posted posted);
  void Run(const Posted& posted);
  // Gives up the awaited paste once the bound has run out for it or for the
  // entry waiting behind it.
  void GiveUpAtBound(std::int64_t now);
  // The moment the bound runs out for the awaited paste or the entry behind it.
  std::int64_t Bound() const;
  // Drops the first waiting entry with its keys.
  void DropFirst(const std::string& why);
  void Schedule();

  Desktop desktop_;
  std::deque<Posted> waiting_;
  Paste paste_ = Paste::None;
  Application pasteTarget_ = kAnyApplication;  // the application of the entry on the clipboard
  std::int64_t keysSent_ = 0;                  // when the awaited paste's keys went out
  // The application of the paste last taken, and when it was taken.
  Application takenFor_ = kAnyApplication;
  std::int64_t takenAt_ = INT64_MIN;
  // The application that let a paste go unasked, and has not asked since.
  bool silentKnown_ = false;
  Application silent_ = kAnyApplication;
};

// The program's queue; installing another key injector starts it afresh.
PasteQueue& Pastes();

}  // namespace platform
