/*
 * Runs the starter without windows; its App does everything in Event_Open.
 */
#include <memory>

#include "platform/framework/application.h"
#include "starter/app.h"

int main(int argc, char** argv) {
  return platform::RunWithoutWindows(argc, argv, [] { return std::make_unique<App>(); });
}
