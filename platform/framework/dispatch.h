#pragma once
// The boundary where the layer hands an event to the program's handlers.
// An exception that escapes a handler is caught here, logged, and the
// program goes on.
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/framework/input.h"

namespace platform {

namespace detail {
void EnterDispatch();
void LeaveDispatch();
void ReportEscaped(const char* where, std::exception_ptr error);
}  // namespace detail

// Runs a handler that gives no result.
template <class F>
  requires std::is_void_v<std::invoke_result_t<F>>
void Dispatch(const char* where, F&& handler) {
  detail::EnterDispatch();
  try {
    std::forward<F>(handler)();
  } catch (...) {
    detail::LeaveDispatch();
    detail::ReportEscaped(where, std::current_exception());
    return;
  }
  detail::LeaveDispatch();
}

// Runs a handler; returns its result, or `fallback` when it threw.
template <class F, class R = std::invoke_result_t<F>>
  requires(!std::is_void_v<R>)
R Dispatch(const char* where, F&& handler, R fallback = R()) {
  detail::EnterDispatch();
  try {
    R result = std::forward<F>(handler)();
    detail::LeaveDispatch();
    return result;
  } catch (...) {
    detail::LeaveDispatch();
    detail::ReportEscaped(where, std::current_exception());
    return fallback;
  }
}

// What the running handler has read of the global input (see System): each
// handler, at whatever depth of nested event loops it runs, has a reading
// of its own, so a timer firing under a modal dialog reads afresh.
struct InputReading {
  std::optional<PointerState> pointer;
  // A button or key was read as down.
  bool pressRead = false;
  // The input as it was at a moment the handler catches up on: read instead
  // of the input as it is.
  std::optional<InputState> past;
};

// The reading of the innermost running handler; null outside any handler.
InputReading* CurrentReading();

}  // namespace platform
