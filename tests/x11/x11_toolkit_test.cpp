// The X11 input seam beside the toolkit on an Xvfb of the test's own: a
// press the program could not read at once is recorded where it was made,
// though the pointer went elsewhere before the program read it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRasterWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/x11/x11input.h"
#include "tests/x11/privatex.h"

namespace platform {
void PrintTo(const PointerState& pointer, std::ostream* out) {
  *out << pointer.x << "," << pointer.y << (pointer.buttonDown ? " down" : " up");
}
}  // namespace platform

namespace {

testing_support::PrivateX* server = nullptr;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// True once the condition holds while the toolkit takes in its events;
// false after 3 s.
bool EventuallyWithEvents(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return condition();
}

class X11ToolkitTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(driver_, nullptr);
    window_.setFlag(Qt::X11BypassWindowManagerHint);
    window_.setGeometry(kWindow);
    window_.show();
    ASSERT_TRUE(EventuallyWithEvents([&] { return window_.isExposed(); }));
    input_ = platform::MakeX11GlobalInput();
    ASSERT_NE(input_, nullptr);
  }

  void Move(int x, int y) const {
    XTestFakeMotionEvent(driver_.get(), 0, x, y, CurrentTime);
    XSync(driver_.get(), False);
  }
  void Button(bool down) const {
    XTestFakeButtonEvent(driver_.get(), 1, down ? True : False, CurrentTime);
    XSync(driver_.get(), False);
  }

  static constexpr QRect kWindow{100, 100, 40, 40};
  std::unique_ptr<Display, DisplayCloser> driver_{XOpenDisplay(server->Name().c_str())};
  QRasterWindow window_;
  std::unique_ptr<platform::GlobalInput> input_;
};

// The program busy: nothing is read between the press, the release and
// the pointer's move, so the seam takes them all in together.
TEST_F(X11ToolkitTest, APressReadLateIsRecordedWhereItWasMade) {
  struct Case {
    const char* what;
    QPoint pressed;
    QPoint recorded;  // where the record places press and release
  };
  const QPoint elsewhere{600, 500};
  const std::vector<Case> cases{
      {"on the program's window", {110, 120}, {110, 120}},
      {"on its last column and row", {139, 139}, {139, 139}},
      // The toolkit hears nothing of it: the pointer as the seam reads it.
      {"on the desktop", {300, 300}, elsewhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Move(c.pressed.x(), c.pressed.y());
    const unsigned long seen = input_->LatestChange();
    Button(true);
    Button(false);
    Move(elsewhere.x(), elsewhere.y());
    std::vector<platform::InputState> changes;
    EXPECT_TRUE(EventuallyWithEvents([&] {
      changes = input_->ChangesAfter(seen);
      return changes.size() >= 2;
    }));
    ASSERT_EQ(changes.size(), 2U);
    EXPECT_EQ(changes[0].pointer, (platform::PointerState{c.recorded.x(), c.recorded.y(), true}));
    EXPECT_EQ(changes[1].pointer, (platform::PointerState{c.recorded.x(), c.recorded.y(), false}));
    EXPECT_EQ(input_->LatestChange(), seen + 2);
  }
}

// Until the toolkit has taken in its events, the states the seam took in
// meanwhile are not given: their positions may still come.
TEST_F(X11ToolkitTest, StatesWaitForTheToolkitsEvents) {
  Move(120, 120);
  const unsigned long seen = input_->LatestChange();
  Button(true);
  Button(false);
  Move(600, 500);
  // Shift seen down: the seam has taken in every event before it.
  const KeyCode shift = XKeysymToKeycode(driver_.get(), XK_Shift_L);
  XTestFakeKeyEvent(driver_.get(), shift, True, CurrentTime);
  XSync(driver_.get(), False);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!input_->ModifierDown(platform::Modifier::Shift) && std::chrono::steady_clock::now() < end) usleep(1000);
  ASSERT_TRUE(input_->ModifierDown(platform::Modifier::Shift));
  EXPECT_TRUE(input_->ChangesAfter(seen).empty());
  EXPECT_EQ(input_->LatestChange(), seen);
  XTestFakeKeyEvent(driver_.get(), shift, False, CurrentTime);
  XSync(driver_.get(), False);
  std::vector<platform::InputState> changes;
  EXPECT_TRUE(EventuallyWithEvents([&] {
    changes = input_->ChangesAfter(seen);
    return changes.size() >= 4;
  }));
  ASSERT_EQ(changes.size(), 4U);
  EXPECT_EQ(changes[0].pointer, (platform::PointerState{120, 120, true}));
  EXPECT_EQ(changes[1].pointer, (platform::PointerState{120, 120, false}));
  EXPECT_TRUE(changes[2].Down(platform::Modifier::Shift));
  EXPECT_FALSE(changes[3].Down(platform::Modifier::Shift));
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing_support::PrivateX privateX;
  if (privateX.Name().empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  server = &privateX;
  setenv("DISPLAY", privateX.Name().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
