// Clicks the master pointer dropped, read off the slave pointer's events, as
// the toolkit's X connection sees them arrive.
#include "platform/x11/lostclicks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::x11 {
namespace {

// A stream as it arrives: "s" or "m" (slave or master), "p" or "r" (press
// or release) and the X server's millisecond, then "b" and the button the
// device reports when it is not 1, and "c" when Control is held, e.g.
// "sp10 mp10 sr12 mr12" or "sp10b3c mp10c". Each master event is answered
// with the events to deliver before it, written the same way without the
// device and button (each delivered as the logical button 1); the answers
// joined with "|".
std::string Delivered(const std::string& stream, const std::vector<unsigned char>& map = {}) {
  constexpr unsigned kControl = 4;  // X's ControlMask
  LostClicks clicks;
  if (!map.empty()) clicks.MapButtons(map);
  std::string answers;
  int masters = 0;
  std::size_t at = 0;
  while (at < stream.size()) {
    const std::size_t end = std::min(stream.find(' ', at), stream.size());
    const std::string token = stream.substr(at, end - at);
    at = end + 1;
    ButtonEvent event;
    event.press = token[1] == 'p';
    std::size_t read = 0;
    event.time = std::stoul(token.substr(2), &read);
    std::size_t rest = 2 + read;
    if (rest < token.size() && token[rest] == 'b') {
      event.button = std::stoul(token.substr(rest + 1), &read);
      rest += 1 + read;
    }
    if (rest < token.size() && token[rest] == 'c') event.modifiers = kControl | 0x10;  // with Num Lock (Mod2)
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
      if (dropped.modifiers == (kControl | 0x10)) {
        answer += 'c';
      } else {
        EXPECT_EQ(dropped.modifiers, 0u) << "the dropped event's own modifiers";
      }
      EXPECT_EQ(dropped.button, 1u) << "the logical primary button";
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
  std::vector<unsigned char> map = {};  // the pointer's button map; none: each button itself
};

class LostClicksTest : public ::testing::TestWithParam<Case> {};

TEST_P(LostClicksTest, DeliversWhatTheMasterPointerDropped) {
  EXPECT_EQ(Delivered(GetParam().stream, GetParam().map), GetParam().delivered) << GetParam().what;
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
        Case{"a press held while the master pointer skips only the release's twin", "sp10 mp10 sr12 mr13", "|"},
        // Control held: the dropped clicks are contextual clicks.
        Case{"a Control+click dropped keeps Control", "sp39c sr40c sp40c mp39c sr44c mr44c sp50 mp50", "|r40c p40c|"},
        Case{"Control let go between dropped clicks", "sp10c sr11c sp12 sr13 sp14c mp10c sr15c mr15c",
             "|r11c p12 r13 p14c"},
        // Recorded on Xvfb with the map "3 2 1": the user's primary button
        // is physical button 3, which slave devices report; the master
        // pointer reports it as button 1.
        Case{"left-handed, clicks without a grab", "sp10b3 mp10 sr12b3 mr12", "|", {3, 2, 1}},
        Case{"left-handed, a release and the next press dropped", "sp39b3 sr40b3 sp40b3 mp39 sr44b3 mr44 sp50b3 mp50",
             "|r40 p40|", {3, 2, 1}},
        Case{"left-handed, a Control+click dropped", "sp39b3c sr40b3c sp40b3c mp39c sr44b3c mr44c", "|r40c p40c",
             {3, 2, 1}},
        Case{"left-handed, the secondary button (physical 1) clicked while the primary is held",
             "sp10b3 mp10 sp11b1 mp11b3 sr12b1 mr12b3 sr13b3 mr13", "|||", {3, 2, 1}},
        Case{"right-handed, a secondary button between the primary's events", "sp10 sp11b3 mp10 mp11b3 sr12 mr12",
             "||"},
        Case{"a map that names fewer buttons than the device has", "sp10 sr11 sp12 mp10 sr15 sp16b8 mr15 mp16b8",
             "|r11 p12|", {1, 2, 3}}),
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
