#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "palette/window1.h"
#include "platform/framework/dialogs.h"
#include "platform/framework/snapshot.h"
#include "shell/modglobal.h"
#include "shell/windowpreferences.h"
#include "tests/preferences/preferences_fixture.h"
#include "tests/support/dialogs.h"
#include "trigger/windowtrigger.h"

namespace {

using platform::Color;
using platform::New;
using platform::Ref;

constexpr int kPaletteAway = 123;

class WindowPreferencesTest : public PreferencesTest {
 protected:
  WindowPreferencesTest() {
    app.MainWindow = New<Window1>();
    app.MainWindow->SetLeft(kPaletteAway);
    // Only what the Preferences window logs.
    log.clear();
  }

  int RightEdgeLeft() const { return 900 - app.MainWindow->Width(); }

  // Exactly one corner box is ticked, and the corner and both windows say
  // the same side.
  void ExpectSide(const Ref<WindowPreferences>& window, bool right) {
    EXPECT_EQ(window->CkbxLeft->Value(), !right);
    EXPECT_EQ(window->CkbxRight->Value(), right);
    EXPECT_EQ(Module1::Corner(), right ? "Right" : "Left");
    EXPECT_EQ(app.MainWindow->Left(), right ? RightEdgeLeft() : 0);
    EXPECT_EQ(WindowTrigger::Instance()->Left(), right ? 889 : 0);
  }
};

TEST_F(WindowPreferencesTest, LayoutTitleAndFrame) {
  const Ref<WindowPreferences> window = WindowPreferences::Instance();
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->Frame(), platform::WindowFrame::MovableModal);
  EXPECT_EQ(window->Title(), "Preferences");
  EXPECT_EQ(window->Width(), 342);
  EXPECT_EQ(window->Height(), 130);
  // In the middle of the main screen's available area, clear of the
  // palette and the trigger box at its edges.
  EXPECT_EQ(window->Left(), (900 - 342) / 2);
  EXPECT_EQ(window->Top(), 25 + (675 - 130) / 2);

  struct Expected {
    platform::Control* control;
    const char* name;
    int left, top, width, height;
  };
  for (const Expected& e : std::vector<Expected>{{window->Canvas1.Get(), "Canvas1", 331, 0, 11, 11},
                                                 {window->CkbxLeft.Get(), "CkbxLeft", 20, 23, 123, 20},
                                                 {window->CkbxRight.Get(), "CkbxRight", 308, 24, 22, 20},
                                                 {window->Label1.Get(), "Label1", 189, 24, 115, 20},
                                                 {window->CkbxStartOnLogin.Get(), "CkbxStartOnLogin", 97, 90, 245, 20}}) {
    EXPECT_EQ(e.control->Name(), e.name);
    EXPECT_EQ((std::vector<int>{e.control->Left(), e.control->Top(), e.control->Width(), e.control->Height()}),
              (std::vector<int>{e.left, e.top, e.width, e.height}))
        << e.name;
  }
  // Created in this order, which is also the order of the Tab key.
  const auto& controls = window->Controls();
  ASSERT_EQ(controls.size(), 5u);
  EXPECT_EQ(controls[0]->Name(), "Canvas1");
  EXPECT_EQ(controls[4]->Name(), "CkbxStartOnLogin");

  EXPECT_EQ(window->CkbxLeft->Caption(), "Left corner");
  EXPECT_EQ(window->CkbxRight->Caption(), "");
  EXPECT_EQ(window->Label1->Text(), "Right corner");
  EXPECT_EQ(window->CkbxStartOnLogin->Caption(), "Start on login");
  EXPECT_FALSE(window->CkbxStartOnLogin->Value());
}

TEST_F(WindowPreferencesTest, OpeningTicksTheBoxOfTheCorner) {
  struct Case {
    const char* corner;
    bool right;
    const char* cornerAfter;
  };
  for (const Case& c : std::vector<Case>{{"Right", true, "Right"},
                                         {"right", true, "Right"},
                                         {"Left", false, "Left"},
                                         {"left", false, "left"},
                                         {"", false, ""},
                                         {"Other", true, "Right"}}) {
    SCOPED_TRACE(std::string("Corner \"") + c.corner + "\"");
    // Set behind the setter's back, so that only the window moves anything.
    Module1::SetCorner(c.corner);
    app.MainWindow->SetLeft(kPaletteAway);

    const Ref<WindowPreferences> window = WindowPreferences::Instance();
    EXPECT_EQ(window->CkbxLeft->Value(), !c.right);
    EXPECT_EQ(window->CkbxRight->Value(), c.right);
    EXPECT_EQ(Module1::Corner(), c.cornerAfter);
    // Only a switch to the right moves the palette; an empty corner stays
    // empty until the user clicks.
    EXPECT_EQ(app.MainWindow->Left(), c.right ? RightEdgeLeft() : kPaletteAway);
    window->Close();
  }
}

TEST_F(WindowPreferencesTest, TheCornerBoxesActAsRadioButtons) {
  const Ref<WindowPreferences> window = WindowPreferences::Instance();
  ASSERT_TRUE(window->CkbxLeft->Value());

  window->CkbxLeft->SetValue(false);
  ExpectSide(window, true);
  window->CkbxRight->SetValue(false);
  ExpectSide(window, false);
  window->CkbxRight->SetValue(true);
  ExpectSide(window, true);
  window->CkbxLeft->SetValue(true);
  ExpectSide(window, false);

  // The value a box already has runs nothing.
  Module1::SetCorner("left");
  window->CkbxLeft->SetValue(true);
  window->CkbxRight->SetValue(false);
  EXPECT_EQ(Module1::Corner(), "left");
}

TEST_F(WindowPreferencesTest, OpeningWithTheChoiceOffWritesNothing) {
  WindowPreferences::Instance();
  EXPECT_EQ(log, std::vector<std::string>{});
  EXPECT_EQ(ModGlobal::LoadPrefs("OpenAuto"), "");
  EXPECT_FALSE(Entry());
}

TEST_F(WindowPreferencesTest, OpeningWithTheChoiceOnStoresAndRegistersAgain) {
  Module1::WillStartOnLOgin = true;
  const Ref<WindowPreferences> window = WindowPreferences::Instance();
  EXPECT_TRUE(window->CkbxStartOnLogin->Value());
  EXPECT_EQ(ModGlobal::LoadPrefs("OpenAuto"), "True");
  EXPECT_EQ(log, (std::vector<std::string>{"---TL-- True", " --TL-- ServiceManagementModuleMBS.LoginItemSetEnabled",
                                           " --TL-- ServiceManagementModuleMBS.RegisterHelperApp"}));
  EXPECT_TRUE(Entry());
}

TEST_F(WindowPreferencesTest, StartOnLoginStoresTheChoiceAndAlwaysEnablesTheLoginItem) {
  const Ref<WindowPreferences> window = WindowPreferences::Instance();
  for (const bool on : {true, false, true}) {
    log.clear();
    window->CkbxStartOnLogin->SetValue(on);
    const std::string text = on ? "True" : "False";
    EXPECT_EQ(Module1::WillStartOnLOgin, on);
    EXPECT_EQ(ModGlobal::LoadPrefs("OpenAuto"), text);
    EXPECT_EQ(log, (std::vector<std::string>{"---TL-- " + text, " --TL-- ServiceManagementModuleMBS.LoginItemSetEnabled",
                                             " --TL-- ServiceManagementModuleMBS.RegisterHelperApp"}));
    // Unticking never withdraws the login item: the starter reads the
    // preference at login.
    const std::optional<std::string> entry = Entry();
    ASSERT_TRUE(entry);
    EXPECT_NE(entry->find("\nHidden=false\n"), std::string::npos) << *entry;
    EXPECT_NE(entry->find("\nExec=\"" + starter + "\"\n"), std::string::npos) << *entry;
  }
}

// A refused call ends the steps after it; the choice is kept all the same.
TEST_F(WindowPreferencesTest, AFailedLoginItemCallSkipsTheLaterSteps) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases{
      {"the starter is missing from the bundle", [&] { std::filesystem::remove(starter); },
       {"---TL-- True", " --TL-- ServiceManagementModuleMBS.LoginItemSetEnabled"}},
      {"the autostart folder cannot be made",
       [&] {
         std::filesystem::create_directories(ConfigHome());
         std::ofstream(ConfigHome() + "/autostart") << "a file in the way";
       },
       {"---TL-- True"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(ConfigHome());
    setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
    Module1::WillStartOnLOgin = false;
    const Ref<WindowPreferences> window = WindowPreferences::Instance();
    c.arrange();
    log.clear();

    window->CkbxStartOnLogin->SetValue(true);
    EXPECT_EQ(log, c.log);
    EXPECT_TRUE(Module1::WillStartOnLOgin);
    window->Close();
  }
}

// A choice that cannot be stored leaves the box, and the choice the session
// file keeps, at what the starter will read, and says why.
TEST_F(WindowPreferencesTest, AFailedStoreShowsTheStoredChoiceAndSaysWhy) {
  std::vector<platform::MessageDialog> shown;
  platform::AnswerMessageDialogs([&](const platform::MessageDialog& dialog) {
    shown.push_back(dialog);
    return platform::MessageDialog::Answer::Action;
  });
  const std::string file = ConfigHome() + "/com.orvelsoftware.tovalith.json";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string reason;
  };
  const std::vector<Case> cases{
      {"the folder cannot be made", [&] { std::ofstream(ConfigHome()) << "a file in the way"; },
       "cannot create a file in " + ConfigHome() + ": Not a directory"},
      {"the file is a folder", [&] { std::filesystem::create_directories(file); }, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(ConfigHome());
    Module1::WillStartOnLOgin = false;
    const Ref<WindowPreferences> window = WindowPreferences::Instance();
    c.arrange();
    log.clear();
    shown.clear();

    window->CkbxStartOnLogin->SetValue(true);
    EXPECT_FALSE(window->CkbxStartOnLogin->Value()) << "the box shows what is stored";
    EXPECT_FALSE(Module1::WillStartOnLOgin);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Icon, 2);
    EXPECT_EQ(shown[0].Message, "The start at login choice could not be stored.");
    EXPECT_EQ(shown[0].Explanation, file + ": " + c.reason);
    std::vector<std::string> loginLines;
    std::copy_if(log.begin(), log.end(), std::back_inserter(loginLines),
                 [](const std::string& line) { return line.find("-TL-- ") != std::string::npos; });
    EXPECT_EQ(loginLines, std::vector<std::string>{"---TL-- "});
    EXPECT_FALSE(Entry()) << "no login item for a choice that is not stored";
    window->Close();
  }
  testing_support::AnswerDialogsByDefault();
}

bool Grey(Color c) { return c == platform::RGB(0x7C, 0x7C, 0x7C); }
// Antialiased white on grey stays grey: no colour, no darker than the ground.
bool Neutral(Color c) { return c.red == c.green && c.green == c.blue && c.red >= 0x7C; }
bool White(Color c) { return Neutral(c) && c.red >= 0xF0; }

// What an 11 x 11 square of a snapshot holds.
struct Square {
  Square(const platform::Snapshot& shot, int origin) {
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 11; ++x) {
        pixels[y][x] = shot.Pixel(origin + x, y);
        if (Grey(pixels[y][x])) continue;
        ink += pixels[y][x].red - 0x7C;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, x);
      }
    }
  }
  std::string Picture() const {
    std::string text;
    for (const auto& row : pixels) {
      for (const Color c : row) text += White(c) ? '#' : (Grey(c) ? '.' : '+');
      text += '\n';
    }
    return text;
  }
  Color pixels[11][11];
  int ink = 0;
  // The first and last rows that hold more than the grey ground.
  int top = -1;
  int bottom = -1;
  // The first column that does.
  int left = 11;
};

// A plain T drawn the way the badge is, to hold the badge's bold T against.
class PlainT : public platform::Window {
 public:
  PlainT() {
    SetWidth(11);
    SetHeight(11);
  }
  void Event_Paint(platform::Graphics& g) override {
    g.SetForeColor(platform::ColorFromValue(0x7C7C7C));
    g.FillRect(0, 0, 11, 11);
    g.SetForeColor(platform::ColorFromValue(0xFFFFFF));
    g.SetTextSize(9);
    g.DrawString("T", 2, static_cast<int>(std::lround(g.TextAscent() - 1)));
  }
};

TEST_F(WindowPreferencesTest, BothTopCornersShowTheTriggerBadge) {
  const Ref<WindowPreferences> window = WindowPreferences::Instance();
  const platform::Snapshot shot(*window);
  ASSERT_EQ(shot.Width(), 342);
  const Ref<PlainT> plainWindow = New<PlainT>();
  const Square plain(platform::Snapshot(*plainWindow), 0);

  for (const int left : {0, 331}) {
    const Square badge(shot, left);
    SCOPED_TRACE("badge at x " + std::to_string(left) + ":\n" + badge.Picture());
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {10, 0}, {0, 10}, {10, 10}, {1, 5}}) {
      EXPECT_TRUE(Grey(badge.pixels[y][x])) << x << "," << y;
    }
    EXPECT_FALSE(Grey(shot.Pixel(left, 11)));
    EXPECT_FALSE(Grey(shot.Pixel(left == 0 ? 11 : left - 1, 0)));

    // A white letter, nothing left of x 2: a bar on its top row, a stem
    // below the bar.
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 11; ++x) {
        EXPECT_TRUE(Neutral(badge.pixels[y][x])) << x << "," << y;
        if (x < 2) {
          EXPECT_TRUE(Grey(badge.pixels[y][x])) << x << "," << y;
        }
      }
    }
    ASSERT_GE(badge.top, 0);
    int bar = 0;
    for (int x = 0; x < 11; ++x) bar += White(badge.pixels[badge.top][x]) ? 1 : 0;
    EXPECT_GE(bar, 4);
    int stem = 0;
    for (int x = 0; x < 11; ++x) {
      int rows = 0;
      for (int y = badge.top + 2; y <= badge.bottom; ++y) rows += White(badge.pixels[y][x]) ? 1 : 0;
      stem = std::max(stem, rows);
    }
    EXPECT_GE(stem, 4);

    // The same size and place as a plain T of 9 points, and bolder; hinting
    // may set a bold bar one row apart from a plain one.
    EXPECT_LE(std::abs(badge.top - plain.top), 1) << "plain:\n" << plain.Picture();
    EXPECT_EQ(badge.bottom, plain.bottom) << "plain:\n" << plain.Picture();
    EXPECT_EQ(badge.left, plain.left) << "plain:\n" << plain.Picture();
    EXPECT_GT(badge.ink, plain.ink * 5 / 4) << "plain:\n" << plain.Picture();
  }
}

}  // namespace
