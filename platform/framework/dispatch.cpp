/*
 * Keeps a stack of InputReadings: EnterDispatch pushes one as a dispatched handler starts and
 * LeaveDispatch pops it as the handler ends, so each leave pairs with an earlier enter.
 * CurrentReading gives the innermost handler's reading, or null outside any handler.
 */
#include "platform/framework/dispatch.h"

#include <string>
#include <vector>

#include "platform/framework/system.h"

namespace platform {
namespace {
// One reading per running handler, innermost last.
std::vector<InputReading>& Readings() {
  static std::vector<InputReading> readings;
  return readings;
}
}  // namespace

namespace detail {

void EnterDispatch() { Readings().emplace_back(); }

void LeaveDispatch() { Readings().pop_back(); }

void ReportEscaped(const char* where, std::exception_ptr error) {
  std::string what = "unknown exception";
  try {
    // Rethrows to read the message: a std::exception gives its what(), and anything else keeps the
    // fallback text.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  System::Warn(std::string("Unhandled exception in ") + where + ": " + what);
}

}  // namespace detail

// The pointer stays valid only until the next handler is entered or this one leaves, since the
// vector may reallocate or pop it.
InputReading* CurrentReading() { return Readings().empty() ? nullptr : &Readings().back(); }

}  // namespace platform
