/*
 * Finds the Resources folder from the bundle path and caches it, looking it up again when nothing
 * is cached or the cached folder no longer exists.
 */
#include "shell/tpsf.h"

#include "platform/framework/bundle.h"

namespace TPSF {
namespace {

platform::Ref<platform::FolderItem> mResourcesFolder;

}  // namespace

platform::Ref<platform::FolderItem> Resources() {
  if (!mResourcesFolder || !mResourcesFolder->Exists()) {
    mResourcesFolder = platform::MakeRef<platform::FolderItem>(platform::BundleResourcesPath());
  }
  return mResourcesFolder;
}

}  // namespace TPSF
