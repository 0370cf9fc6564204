#include "platform/framework/bundle.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {
namespace {

std::string& OverridePath() {
  static std::string path;
  return path;
}

}  // namespace

std::string BundleResourcesPath() {
  if (!OverridePath().empty()) return OverridePath();
  QDir dir(QCoreApplication::applicationDirPath());
  return QDir::cleanPath(dir.absoluteFilePath("../Resources")).toStdString();
}

void SetBundleResourcesPath(const std::string& path) { OverridePath() = path; }

std::string BundlePath() {
  return QDir::cleanPath(QString::fromStdString(BundleResourcesPath()) + "/../..").toStdString();
}

int MajorVersion() { return TOVALITH_VERSION_MAJOR; }
int MinorVersion() { return TOVALITH_VERSION_MINOR; }
int BugVersion() { return TOVALITH_VERSION_PATCH; }
std::string BundleIdentifier() { return TOVALITH_BUNDLE_ID; }

}  // namespace platform
