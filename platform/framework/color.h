#pragma once
#include <cstdint>

namespace platform {

struct Color {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  // 0 is opaque, 255 fully transparent.
  uint8_t alpha = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

constexpr Color RGB(int red, int green, int blue, int alpha = 0) {
  return Color{static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue),
               static_cast<uint8_t>(alpha)};
}

// From &hAARRGGBB as the framework writes colour values.
constexpr Color ColorFromValue(uint32_t value) {
  return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, (value >> 24) & 0xFF);
}

}  // namespace platform
