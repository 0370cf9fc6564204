// The bundle's pictures read as the toolkit's own reader reads them, and a
// damaged or missing picture is nil rather than a fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/framework/bundle.h"
#include "platform/framework/graphics.h"
#include "tests/support/tempdir.h"
#include "tests/support/widgetdriver.h"

namespace {

namespace fs = std::filesystem;

// The built bundle's Resources folder, the test's environment names it.
std::string BuiltResources() {
  // An unset variable yields an empty path rather than a null pointer, so both tests then fail on
  // missing files instead of crashing here.
  const char* resources = std::getenv("TOVALITH_RESOURCES");
  return resources != nullptr ? resources : "";
}

// The bundle's Resources folder for one test.
class ResourcesFolder {
 public:
  // The bundle's resources path is global state: construction points LoadBundlePicture at the
  // given folder, and destruction sets it back to empty so the next test starts unset. Copying is
  // deleted so only one object resets it.
  explicit ResourcesFolder(const std::string& path) { platform::SetBundleResourcesPath(path); }
  ~ResourcesFolder() { platform::SetBundleResourcesPath(""); }
  ResourcesFolder(const ResourcesFolder&) = delete;
  ResourcesFolder& operator=(const ResourcesFolder&) = delete;
};

TEST(PicturesTest, EveryBundlePictureHasTheToolkitReadersPixels) {
  const ResourcesFolder folder(BuiltResources());
  int pictures = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(BuiltResources())) {
    // Only .png files count, and the stem is the name the loader is given: "Icon300.png" is loaded
    // as "Icon300".
    if (entry.path().extension() != ".png") continue;
    ++pictures;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    const platform::Ref<platform::Picture> picture = platform::LoadBundlePicture(name);
    ASSERT_TRUE(picture);
    const std::vector<std::uint32_t> expected = testing_support::ToolkitPngPixels(entry.path().string());
    ASSERT_FALSE(expected.empty());
    // The pixel count is checked apart from the pixel values, so a size mismatch is reported on
    // its own.
    EXPECT_EQ(static_cast<std::size_t>(picture->Width() * picture->Height()), expected.size());
    EXPECT_TRUE(testing_support::PicturePixels(*picture) == expected);
  }
  // Opaque ones and ones with transparency among them.
  EXPECT_GE(pictures, 10);
}

TEST(PicturesTest, DamagedOrMissingPictureIsNil) {
  testing_support::TempDir dir;
  const std::string source = BuiltResources() + "/Icon300.png";
  std::ifstream in(source, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Needing more than 1000 bytes keeps bytes.size() - 200 positive below, and the half-file case
  // still has several hundred bytes.
  ASSERT_GT(bytes.size(), 1000u);
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"cut", bytes.substr(0, bytes.size() / 2)},
      {"header", bytes.substr(0, 8)},
      {"empty", ""},
      {"text", "not a picture"},
      {"pixelscrambled", bytes.substr(0, 200) + std::string(bytes.size() - 200, '\x5a')},
  };
  // Each temporary stream writes and closes its file within this statement, so all five files are
  // complete before the folder is switched.
  for (const auto& c : cases) std::ofstream(dir.path() + "/" + c.name + ".png", std::ios::binary) << c.content;
  const ResourcesFolder folder(dir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(platform::LoadBundlePicture(c.name));
  }
  // No file named absent.png was written, so this covers a missing picture.
  EXPECT_FALSE(platform::LoadBundlePicture("absent"));
}

}  // namespace
