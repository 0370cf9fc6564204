#pragma once
// A view of an HTML page; a link followed in it opens in the default
// browser.
#include <string>

#include "platform/framework/control.h"

namespace platform {

class HTMLViewer : public Control {
 public:
  HTMLViewer(Window& owner, std::string name);
  void LoadURL(const std::string& url);
  // The address of the page shown, empty before the first load.
  std::string URL() const;
};

}  // namespace platform
