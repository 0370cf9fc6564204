// The order and the moments in which clipboard entries and their paste keys
// go out, on a fake desktop and a fake clock: an entry followed by keys
// holds the next one back until the application it was pasted into asks for
// it; nobody else's read counts; no click waits longer than 400 ms after it
// was made unless the application is busy taking the ones before; a waiting
// character is never pasted into another application, nor over the user's
// own copy.
#include "platform/kit/pastequeue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using Application = platform::PasteQueue::Application;
constexpr Application kTerminal = 0x400000;  // never asks for the clipboard
constexpr Application kEditor = 0x600000;
constexpr Application kManager = 0x800000;  // a clipboard manager reading every entry
constexpr Application kOther = 0xA00000;

// One thing that happens on the desktop at a moment, in milliseconds.
struct Step {
  enum class Kind { Click, Focus, Ask, Copy } kind;
  std::int64_t at;
  std::string character;  // Click
  Application application = 0;  // Focus, Ask
};
Step Click(std::int64_t at, const std::string& character) { return {Step::Kind::Click, at, character}; }
Step FocusOn(std::int64_t at, Application application) { return {Step::Kind::Focus, at, "", application}; }
Step Ask(std::int64_t at, Application application) { return {Step::Kind::Ask, at, "", application}; }
Step Copy(std::int64_t at) { return {Step::Kind::Copy, at, ""}; }

// A fake desktop: the queue's writes and keys as one record ("A@400" for the
// entry of A written 400 ms in, "V" for its paste key), the diary, and a
// clock that fires the wake-up the queue asked for as time moves on.
class FakeDesktop {
 public:
  explicit FakeDesktop(Application focus) : focus_(focus) {}

  // Runs the steps in order, then lets time run on until nothing waits.
  void Run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      MoveTo(step.at);
      switch (step.kind) {
        case Step::Kind::Click: Click(step.character); break;
        case Step::Kind::Focus: focus_ = step.application; break;
        case Step::Kind::Ask: queue.ContentRequested(step.application); break;
        case Step::Kind::Copy: queue.ClipboardTaken(); break;
      }
    }
    MoveTo(now_ + 10000);
  }

  // Moves the clock on, firing each wake-up that falls due before the
  // moment: what happens at the moment itself comes first.
  void MoveTo(std::int64_t moment) {
    while (wakeAt_ >= 0 && wakeAt_ < moment) {
      now_ = wakeAt_;
      wakeAt_ = -1;
      queue.Wake();
    }
    now_ = moment;
  }

  // What one click on the palette posts.
  void Click(const std::string& character) {
    made[character] = now_;
    queue.Entry([this, character] {
      record.push_back(character + "@" + std::to_string(now_));
      written[character] = now_;
    });
    queue.Key([this] { record.push_back("Control down"); });
    queue.Key([this] { record.push_back("V"); });
    queue.Key([this] { record.push_back("Control up"); });
  }

  // The entries written, with their moments, each followed by its paste key.
  std::string Pasted() const {
    std::string out;
    for (const std::string& r : record) {
      if (r == "Control down" || r == "Control up") continue;
      out += (out.empty() ? "" : " ") + r;
    }
    return out;
  }

  std::int64_t now_ = 0;
  std::int64_t wakeAt_ = -1;
  Application focus_;
  std::vector<std::string> record;
  std::vector<std::string> notes;
  std::map<std::string, std::int64_t> made;
  std::map<std::string, std::int64_t> written;
  platform::PasteQueue queue{{
      [this](int milliseconds) { wakeAt_ = milliseconds < 0 ? -1 : now_ + milliseconds; },
      [this] { return now_; },
      [this] { return focus_; },
      [this](const std::string& line) { notes.push_back(line); },
  }};
};

TEST(PasteQueueTest, AClickWhileIdleGoesOutAtOnceEntryFirstThenItsKeys) {
  FakeDesktop desktop(kEditor);
  desktop.Click("A");
  EXPECT_EQ(desktop.record, (std::vector<std::string>{"A@0", "Control down", "V", "Control up"}));
}

struct Case {
  const char* name;
  Application focus;
  std::vector<Step> steps;
  std::string pasted;
  std::vector<std::string> notes;  // texts the diary lines hold, in order
};

TEST(PasteQueueTest, TableOfDesktops) {
  const std::vector<Case> cases = {
      {"clicks behind a paste go out as the editor asks for each, in order",
       kEditor,
       {Click(0, "A"), Click(10, "B"), Click(20, "C"), Ask(30, kEditor), Ask(45, kEditor), Ask(60, kEditor)},
       "A@0 V B@30 V C@45 V",
       {}},
      {"a clipboard manager reading every entry does not let the next one go",
       kEditor,
       {Click(0, "A"), Ask(2, kManager), Click(13, "B"), Ask(20, kManager), Ask(40, kEditor), Ask(41, kManager),
        Ask(60, kEditor)},
       "A@0 V B@40 V",
       {}},
      {"a click between the editor's request and the next one's turn keeps its place",
       kEditor,
       {Click(0, "A"), Click(10, "B"), Ask(30, kEditor), Click(30, "C"), Ask(50, kEditor)},
       "A@0 V B@30 V C@50 V",
       {}},
      {"five clicks 100 ms apart into a terminal that never asks: none waits 400 ms",
       kTerminal,
       {Click(0, "A"), Click(100, "B"), Click(200, "C"), Click(300, "D"), Click(400, "E")},
       "A@0 V B@400 V C@400 V D@400 V E@400 V",
       {}},
      {"once a terminal let a paste go unasked, its clicks go out at once",
       kTerminal,
       {Click(0, "A"), Click(1000, "B"), Click(1100, "C"), Click(1113, "D")},
       "A@0 V B@1000 V C@1100 V D@1113 V",
       {}},
      {"a terminal that asks after all is waited for again",
       kTerminal,
       {Click(0, "A"), Click(500, "B"), Ask(600, kTerminal), Click(700, "C"), Click(710, "D"), Ask(720, kTerminal)},
       "A@0 V B@500 V C@700 V D@720 V",
       {}},
      {"another silent application focused behind a silent one: each click within 400 ms of itself",
       kTerminal,
       {Click(0, "A"), FocusOn(50, kOther), Click(100, "B"), Click(120, "C"), Click(150, "D")},
       "A@0 V B@400 V C@520 V D@550 V",
       {}},
      {"the focus moves to another window while a character waits: it is dropped with its keys",
       kTerminal,
       {Click(0, "A"), Click(80, "B"), FocusOn(150, kEditor), Click(600, "C")},
       "A@0 V C@600 V",
       {"0x400000 was not pasted: application 0x600000 has the focus"}},
      {"the focus moves while an editor pastes: the rest, aimed at it, are dropped",
       kEditor,
       {Click(0, "A"), Click(13, "B"), Click(26, "C"), FocusOn(30, kOther), Ask(40, kEditor)},
       "A@0 V",
       {"0x600000 was not pasted: application 0xa00000 has the focus",
        "0x600000 was not pasted: application 0xa00000 has the focus"}},
      {"the focus comes back before the character's turn: it goes where it was aimed",
       kTerminal,
       {Click(0, "A"), Click(80, "B"), FocusOn(150, kEditor), FocusOn(300, kTerminal)},
       "A@0 V B@400 V",
       {}},
      {"the user copies while characters wait: they are dropped and the copy stays",
       kTerminal,
       {Click(0, "A"), Click(80, "B"), Click(90, "C"), Copy(180), Click(600, "D")},
       "A@0 V D@600 V",
       {"2 characters were not pasted: another program took the clipboard"}},
      {"the user copies while nothing waits: nothing is dropped, and the next click goes at once",
       kEditor,
       {Click(0, "A"), Copy(100), Click(120, "B")},
       "A@0 V B@120 V",
       {}},
      {"the focused window's application cannot be told: any request lets the next go",
       platform::PasteQueue::kAnyApplication,
       {Click(0, "A"), Click(10, "B"), Ask(20, kManager)},
       "A@0 V B@20 V",
       {}},
      {"an editor that asks only after 400 ms is given up on, and waited for again once it asks",
       kEditor,
       {Click(0, "A"), Click(100, "B"), Ask(450, kEditor), Click(460, "C"), Click(465, "D"), Ask(470, kEditor)},
       "A@0 V B@400 V C@460 V D@470 V",
       {}},
  };
  for (const Case& c : cases) {
    FakeDesktop desktop(c.focus);
    desktop.Run(c.steps);
    EXPECT_EQ(desktop.Pasted(), c.pasted) << c.name;
    ASSERT_EQ(desktop.notes.size(), c.notes.size()) << c.name;
    for (size_t i = 0; i < c.notes.size(); ++i) {
      EXPECT_NE(desktop.notes[i].find(c.notes[i]), std::string::npos) << c.name << ": " << desktop.notes[i];
    }
    EXPECT_EQ(desktop.wakeAt_, -1) << c.name << ": a wake-up is left asked for";
  }
}

// Names for many clicks: "c0", "c1", ...
std::string Nth(int n) { return "c" + std::to_string(n); }

TEST(PasteQueueTest, NoClickWaitsLongerThan400MsHoweverManyCameBeforeWhileNobodyAsks) {
  struct Burst {
    const char* name;
    int clicks;
    int apart;
    std::vector<Step> before;
  };
  const std::vector<Burst> bursts = {
      {"300 clicks at 76 a second", 300, 13, {}},
      {"20 clicks 100 ms apart", 20, 100, {}},
      {"clicks 399 ms apart", 10, 399, {}},
      {"clicks 401 ms apart", 10, 401, {}},
  };
  for (const Burst& b : bursts) {
    FakeDesktop desktop(kTerminal);
    std::vector<Step> steps;
    for (int i = 0; i < b.clicks; ++i) steps.push_back(Click(i * b.apart, Nth(i)));
    desktop.Run(steps);
    ASSERT_EQ(desktop.written.size(), static_cast<size_t>(b.clicks)) << b.name;
    for (int i = 0; i < b.clicks; ++i) {
      EXPECT_LE(desktop.written[Nth(i)] - desktop.made[Nth(i)], 400) << b.name << ": click " << i;
    }
  }
}

TEST(PasteQueueTest, AnEditorTakingPastesSlowerThanTheClicksComeLosesNoneAndKeepsTheirOrder) {
  // 40 clicks at 76 a second; the editor takes one paste every 50 ms, 20 ms
  // after its keys, and a clipboard manager reads every entry at once.
  FakeDesktop desktop(kEditor);
  std::vector<std::string> expected;
  std::vector<Step> steps;
  for (int i = 0; i < 40; ++i) {
    steps.push_back(Click(i * 13, Nth(i)));
    expected.push_back(Nth(i));
  }
  desktop.queue.ContentRequested(kManager);
  std::vector<std::string> order;
  int asked = 0;
  for (std::int64_t t = 0; t < 5000; ++t) {
    while (!steps.empty() && steps.front().at == t) {
      desktop.MoveTo(t);
      desktop.Click(steps.front().character);
      steps.erase(steps.begin());
    }
    desktop.MoveTo(t);
    if (t % 50 == 20 && asked < static_cast<int>(desktop.written.size())) {
      desktop.queue.ContentRequested(kManager);
      desktop.queue.ContentRequested(kEditor);
      ++asked;
    }
  }
  for (const std::string& r : desktop.record) {
    if (r.find('@') != std::string::npos) order.push_back(r.substr(0, r.find('@')));
  }
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(desktop.notes.empty());
  // The editor was pasting the whole time: the last click waited for the
  // ones before it, longer than 400 ms.
  EXPECT_GT(desktop.written[Nth(39)] - desktop.made[Nth(39)], 400);
}

TEST(PasteQueueTest, AKeyPostedWithoutAnEntryGoesOutAtOnceWhileNothingWaits) {
  FakeDesktop desktop(kEditor);
  desktop.queue.Key([&] { desktop.record.push_back("tap V"); });
  EXPECT_EQ(desktop.record, std::vector<std::string>{"tap V"});
  desktop.Click("A");
  desktop.Click("B");
  desktop.queue.Key([&] { desktop.record.push_back("tap V alone"); });
  // Behind the waiting entry, in order.
  EXPECT_EQ(desktop.record.back(), "Control up");
  desktop.queue.ContentRequested(kEditor);
  desktop.MoveTo(1);
  EXPECT_EQ(desktop.record.back(), "tap V alone");
}

}  // namespace
