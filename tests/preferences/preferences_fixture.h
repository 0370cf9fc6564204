#pragma once
// The shell on its fake screen, with a private preference and autostart
// folder and a running bundle of our own making, which holds the starter
// unless a test takes it away.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/framework/bundle.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/scopedenv.h"
#include "tests/support/tempdir.h"

class PreferencesTest : public ShellTest {
 protected:
  explicit PreferencesTest(const std::string& bundleName = "Tovalith.app")
      : configHome_("XDG_CONFIG_HOME", ConfigHome()), dataHome_("XDG_DATA_HOME", root.path() + "/data") {
    bundle = root.path() + "/" + bundleName;
    std::filesystem::create_directories(bundle + "/Contents/Resources");
    platform::SetBundleResourcesPath(bundle + "/Contents/Resources");
    starter = bundle + "/Contents/Library/LoginItems/Tovalith-Starter.app/Contents/MacOS/Tovalith-Starter";
    std::filesystem::create_directories(std::filesystem::path(starter).parent_path());
    std::ofstream(starter) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$#\" > \"$STARTER_RECORD\"\n";
    chmod(starter.c_str(), 0755);
    Module1::WillStartOnLOgin = false;
  }
  ~PreferencesTest() override { platform::SetBundleResourcesPath(""); }

  std::string ConfigHome() const { return root.path() + "/config"; }
  std::string EntryPath() const { return ConfigHome() + "/autostart/com.orvelsoftware.tovalith.desktop"; }

  // The entry file's text; nothing when there is none.
  std::optional<std::string> Entry() const {
    std::ifstream file(EntryPath());
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  testing_support::TempDir root;
  std::string bundle;
  // A script standing in for the starter: it writes the path it was
  // started as and its number of arguments to $STARTER_RECORD.
  std::string starter;

 private:
  testing_support::ScopedEnv configHome_;
  testing_support::ScopedEnv dataHome_;
};
