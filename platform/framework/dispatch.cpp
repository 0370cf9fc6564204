#include "platform/framework/dispatch.h"

#include <string>

#include "platform/framework/system.h"

namespace platform {
namespace {
int depth = 0;
unsigned long generation = 0;
}  // namespace

namespace detail {

void EnterDispatch() {
  if (depth++ == 0) ++generation;
}

void LeaveDispatch() { --depth; }

void ReportEscaped(const char* where, std::exception_ptr error) {
  std::string what = "unknown exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  System::DebugLog(std::string("Unhandled exception in ") + where + ": " + what);
}

}  // namespace detail

unsigned long DispatchGeneration() { return generation; }

}  // namespace platform
