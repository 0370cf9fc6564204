// The kit's installed fonts against what fontconfig itself lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/framework/text.h"
#include "platform/kit/fontmanager.h"

namespace {

// The families fontconfig knows, as fc-list prints them: each family's
// names (localized ones after the first) on a line, separated by commas.
std::vector<std::vector<std::string>> FontconfigFamilies() {
  std::vector<std::vector<std::string>> families;
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("fc-list : family", "r"), pclose);
  if (!pipe) return families;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) families.push_back(platform::Split(text, ","));
  }
  return families;
}

TEST(FontManagerTest, EveryFontconfigFamilyComesOnceByNameWithoutItsFoundry) {
  const std::vector<std::vector<std::string>> families = FontconfigFamilies();
  ASSERT_FALSE(families.empty()) << "fc-list lists no fonts";
  const std::vector<std::string> names = platform::NSFontManagerMBS().availableFonts();
  std::set<std::string> listed;
  for (const std::string& name : names) {
    EXPECT_TRUE(listed.insert(name).second) << "twice: " << name;
    EXPECT_FALSE(name.ends_with("]")) << "with its foundry: " << name;
  }
  for (const std::vector<std::string>& family : families) {
    bool found = false;
    for (const std::string& name : family) found = found || listed.count(name) == 1;
    EXPECT_TRUE(found) << "missing: " << family.front();
  }
}

// Generic names such as Monospace, Sans Serif and Serif stand for whichever
// font fontconfig prefers; they are no installed font.
TEST(FontManagerTest, EveryNameIsOneThatAnInstalledFontCarries) {
  std::set<std::string> carried;
  for (const std::vector<std::string>& family : FontconfigFamilies()) carried.insert(family.begin(), family.end());
  ASSERT_FALSE(carried.empty()) << "fc-list lists no fonts";
  for (const std::string& name : platform::NSFontManagerMBS().availableFonts()) {
    EXPECT_EQ(carried.count(name), 1U) << "no installed font is named " << name;
  }
}

}  // namespace
