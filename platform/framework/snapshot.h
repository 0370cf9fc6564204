#pragma once
// What a window shows, drawn afresh into an image, so that a test can look
// at the pixels its paint events produce.
#include <memory>

#include "platform/framework/color.h"

namespace platform {

class Window;

class Snapshot {
 public:
  explicit Snapshot(const Window& window);
  ~Snapshot();
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  int Width() const;
  int Height() const;
  // The opaque colour at that point of the content area.
  Color Pixel(int x, int y) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
