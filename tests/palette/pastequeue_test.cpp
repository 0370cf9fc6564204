// The order of clipboard entries and paste keys: an entry followed by a key
// holds the next entry back until its content is asked for or the bounded
// wait runs out; what comes behind waits in order; nothing waits when idle.
#include "platform/kit/pastequeue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A fake desktop: the clipboard and the keys as one record, and a clock that
// fires the wake-up the queue asked for when the test moves time on.
class PasteQueueTest : public ::testing::Test {
 protected:
  void Click(const std::string& character) {
    queue.Entry([this, character] { sent.push_back("entry " + character); });
    queue.Key([this] { sent.push_back("Control down"); });
    queue.Key([this] { sent.push_back("tap V"); });
    queue.Key([this] { sent.push_back("Control up"); });
  }
  static std::vector<std::string> Pasted(const std::vector<std::string>& characters) {
    std::vector<std::string> out;
    for (const std::string& c : characters)
      out.insert(out.end(), {"entry " + c, "Control down", "tap V", "Control up"});
    return out;
  }
  void Advance(int milliseconds) {
    now += milliseconds;
    if (wakeAt >= 0 && wakeAt <= now) {
      wakeAt = -1;
      queue.Wake();
    }
  }

  int now = 0;
  int wakeAt = -1;
  std::vector<std::string> sent;
  platform::PasteQueue queue{[this](int milliseconds) { wakeAt = milliseconds < 0 ? -1 : now + milliseconds; }};
};

TEST_F(PasteQueueTest, AClickWhileIdleGoesOutAtOnce) {
  Click("A");
  EXPECT_EQ(sent, Pasted({"A"}));
  queue.ContentRequested();
  Advance(0);
  Click("B");
  EXPECT_EQ(sent, Pasted({"A", "B"}));
}

TEST_F(PasteQueueTest, ClicksDuringAPendingPasteWaitForTheRequestAndGoOutInOrder) {
  Click("A");
  Click("B");
  Click("C");
  EXPECT_EQ(sent, Pasted({"A"}));
  // The request only lets the next one go: the toolkit is still answering it.
  queue.ContentRequested();
  EXPECT_EQ(sent, Pasted({"A"}));
  Advance(0);
  EXPECT_EQ(sent, Pasted({"A", "B"}));
  queue.ContentRequested();
  Advance(0);
  EXPECT_EQ(sent, Pasted({"A", "B", "C"}));
}

TEST_F(PasteQueueTest, WithoutARequestTheNextGoesOutWhenTheBoundedWaitRunsOut) {
  Click("A");
  Click("B");
  Advance(platform::PasteQueue::kWaitMilliseconds - 1);
  EXPECT_EQ(sent, Pasted({"A"}));
  Advance(1);
  EXPECT_EQ(sent, Pasted({"A", "B"}));
  Advance(platform::PasteQueue::kWaitMilliseconds);
  EXPECT_EQ(wakeAt, -1);
}

TEST_F(PasteQueueTest, ARequestBeforeThePasteKeysIsNotThePaste) {
  queue.Entry([this] { sent.push_back("entry A"); });
  // A clipboard manager copying the new entry.
  queue.ContentRequested();
  queue.Key([this] { sent.push_back("tap V"); });
  queue.Entry([this] { sent.push_back("entry B"); });
  EXPECT_EQ(sent, (std::vector<std::string>{"entry A", "tap V"}));
  queue.ContentRequested();
  Advance(0);
  EXPECT_EQ(sent, (std::vector<std::string>{"entry A", "tap V", "entry B"}));
}

TEST_F(PasteQueueTest, AClickArrivingBetweenTheRequestAndItsTurnKeepsItsPlace) {
  Click("A");
  Click("B");
  queue.ContentRequested();
  Click("C");
  Advance(0);
  EXPECT_EQ(sent, Pasted({"A", "B"}));
  queue.ContentRequested();
  Advance(0);
  EXPECT_EQ(sent, Pasted({"A", "B", "C"}));
}

TEST_F(PasteQueueTest, ABurstLosesNothingWhateverAnswersIt) {
  // Every third paste is never asked for.
  std::vector<std::string> clicked;
  for (int i = 0; i < 60; ++i) {
    clicked.push_back(std::to_string(i));
    Click(clicked.back());
  }
  for (int turn = 0; turn < 60; ++turn) {
    if (turn % 3 == 2) {
      Advance(platform::PasteQueue::kWaitMilliseconds);
    } else {
      queue.ContentRequested();
      Advance(0);
    }
  }
  EXPECT_EQ(sent, Pasted(clicked));
}

}  // namespace
