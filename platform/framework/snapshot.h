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
  // Whether a snapshot is being drawn: what a control would leave to a
  // later frame on the display comes into the snapshot at once.
  static bool Drawing();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
