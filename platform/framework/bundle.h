#pragma once
// The application bundle a program runs from: NAME.app/Contents/MacOS/NAME,
// with Contents/Resources beside MacOS.
#include <string>

namespace platform {

std::string BundleResourcesPath();
// For tests, which do not run from a bundle.
void SetBundleResourcesPath(const std::string& path);
// The NAME.app folder, which holds Contents/Resources.
std::string BundlePath();

int MajorVersion();
int MinorVersion();
int BugVersion();
std::string BundleIdentifier();

}  // namespace platform
