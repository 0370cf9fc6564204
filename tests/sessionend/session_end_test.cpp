#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/framework/application.h"
#include "platform/framework/dialogs.h"
#include "platform/framework/timer.h"
#include "tests/state/state_fixture.h"

namespace {

using SessionEnd = StateTest;

// The session ends while the user's quit question is open: the question
// goes unanswered, the quit it belongs to stops, and the session file is
// the one a confirmed quit writes.
TEST_F(SessionEnd, WritesWhatAConfirmedQuitWritesAndAsksNobody) {
  auto palette = OpenPalette();
  palette->Listbox1->SetTextFont("Two\nLines");
  palette->Currentpointer = 8192;
  Module1::SetCorner("Right");
  Module1::WillStartOnLOgin = true;
  EXPECT_FALSE(palette->Event_CancelClose(true));
  const std::string confirmed = ReadFile(SessionFile());
  std::filesystem::remove(SessionFile());

  // The real question, answered by nobody.
  platform::AnswerMessageDialogs(nullptr);
  platform::Timer end;
  end.SetPeriod(200);
  end.Action = [&](platform::Timer&) { app.EndSession(143); };
  end.SetMode(platform::Timer::kModeSingle);
  app.Quit();

  EXPECT_TRUE(platform::Application::SessionEnding());
  EXPECT_FALSE(palette->IsOpen());
  EXPECT_EQ(ReadFile(SessionFile()), confirmed);

  // From now on every question answers itself and no file is chosen.
  platform::AnswerMessageDialogs([](const platform::MessageDialog&) {
    ADD_FAILURE() << "asked while the session ends";
    return platform::MessageDialog::Answer::Cancel;
  });
  platform::AnswerFileDialogs([](const platform::FileDialogRequest&) {
    ADD_FAILURE() << "a file dialog while the session ends";
    return std::string("/tmp/x.tsv");
  });
  EXPECT_EQ(platform::MessageDialog().ShowModal(), platform::MessageDialog::Answer::Action);
  EXPECT_FALSE(platform::GetOpenFolderItem("text"));
  EXPECT_FALSE(platform::GetSaveFolderItem("text", "TovalithState.tsv"));
  // A quit started now neither asks nor writes.
  std::filesystem::remove(SessionFile());
  app.Quit();
  EXPECT_FALSE(std::filesystem::exists(SessionFile()));

  // A write that fails now is a warning, with the file and the reason, and
  // no message that nobody could read.
  std::filesystem::create_directories(SessionFile());
  palette = OpenPalette();
  log.clear();
  EXPECT_FALSE(palette->Event_CancelClose(true));
  EXPECT_EQ(log,
            std::vector<std::string>{"The session state could not be saved: " + SessionFile() + ": Is a directory"});
}

}  // namespace
