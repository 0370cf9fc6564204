#pragma once
// The kit's view of the installed fonts: the font families that fontconfig
// knows, each name usable as a drawing font, a button caption and a font of
// the RTF font table.
#include <string>
#include <vector>

namespace platform {

class NSFontManagerMBS {
 public:
  // The installed fonts' names, each once, in the font database's order.
  std::vector<std::string> availableFonts() const;
};

}  // namespace platform
