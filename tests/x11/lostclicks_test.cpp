// Clicks the master pointer dropped, read off the slave pointer's events, as
// the toolkit's X connection sees them arrive.
#include "platform/x11/lostclicks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::x11 {
namespace {

// A stream as it arrives: "s" or "m" (slave or master), "p" or "r" (press
// or release) and the X server's millisecond, e.g. "sp10 mp10 sr12 mr12".
// Each master event is answered with the events to deliver before it,
// written the same way without the device; the answers joined with "|".
std::string Delivered(const std::string& stream) {
  LostClicks clicks;
  std::string answers;
  int masters = 0;
  std::size_t at = 0;
  while (at < stream.size()) {
    const std::size_t end = std::min(stream.find(' ', at), stream.size());
    const std::string token = stream.substr(at, end - at);
    at = end + 1;
    ButtonEvent event;
    event.press = token[1] == 'p';
    event.time = std::stoul(token.substr(2));
    event.window = 7;
    event.x = static_cast<double>(event.time);
    if (token[0] == 's') {
      clicks.Slave(event);
      continue;
    }
    std::string answer;
    for (const ButtonEvent& dropped : clicks.Master(event)) {
      if (!answer.empty()) answer += ' ';
      answer += (dropped.press ? "p" : "r") + std::to_string(dropped.time);
      EXPECT_EQ(dropped.window, 7u);
      EXPECT_EQ(dropped.x, static_cast<double>(dropped.time)) << "the dropped event's own position";
    }
    answers += (masters++ == 0 ? "" : "|") + answer;
  }
  return answers;
}

struct Case {
  const char* what;
  const char* stream;
  const char* delivered;
};

class LostClicksTest : public ::testing::TestWithParam<Case> {};

TEST_P(LostClicksTest, DeliversWhatTheMasterPointerDropped) {
  EXPECT_EQ(Delivered(GetParam().stream), GetParam().delivered) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, LostClicksTest,
    ::testing::Values(
        Case{"clicks without a grab", "sp10 mp10 sr12 mr12 sp23 mp23 sr25 mr25", "|||"},
        Case{"clicks queued behind a grab, all replayed", "sp10 sr12 sp23 sr25 mp10 mr12 mp23 mr25", "|||"},
        Case{"a release and the next press dropped (seen under openbox)", "sp39 sr40 sp40 mp39 sr44 mr44 sp50 mp50",
             "|r40 p40|"},
        Case{"two clicks dropped", "sp10 sr11 sp12 sr13 sp14 mp10 sr15 mr15", "|r11 p12 r13 p14"},
        Case{"the dropped release in the millisecond of the next one, the next click its own",
             "sp10 sr12 sp12 mp10 sr12 mr12 mp12 mr12", "|||"},
        Case{"the dropped release in the millisecond of the next one, the click dropped",
             "sp10 sr12 sp12 mp10 sr12 mr12 sp20 mp20 sr21 mr21", "||p12 r12|"},
        Case{"a window manager's move took a whole click", "sp10 sr12 sp20 mp20 sr22 mr22", "|"},
        Case{"a grab took the release of a held press", "sp10 mp10 sr12 sp20 mp20 sr22 mr22", "||"},
        Case{"slave events never sent", "mp10 mr12 mp20 mr22", "|||"},
        Case{"a press held while the master pointer skips only the release's twin", "sp10 mp10 sr12 mr13", "|"}),
    [](const ::testing::TestParamInfo<Case>& param) { return "case" + std::to_string(param.index); });

TEST(LostClicksTest, KeepsBoundedSlaveEventsTheMasterPointerNeverDelivers) {
  LostClicks clicks;
  for (unsigned long t = 1; t <= 10000; ++t) clicks.Slave({t % 2 == 1, t, 7, 0, 0, 0, 0});
  // The master pointer's next event, a press long after: nothing old comes
  // back, the press's own twin is found.
  clicks.Slave({true, 20000, 7, 0, 0, 0, 0});
  EXPECT_TRUE(clicks.Master({true, 20000, 7, 0, 0, 0, 0}).empty());
  clicks.Slave({false, 20001, 7, 0, 0, 0, 0});
  EXPECT_TRUE(clicks.Master({false, 20001, 7, 0, 0, 0, 0}).empty());
}

}  // namespace
}  // namespace platform::x11
