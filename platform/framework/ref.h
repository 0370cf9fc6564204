#pragma once
// References to framework objects. A member reached through a nil reference
// throws NilObjectException instead of crashing, so the failure ends the
// handler that made it and is logged where the event was dispatched.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>

namespace platform {

class NilObjectException : public std::runtime_error {
 public:
  NilObjectException() : std::runtime_error("NilObjectException") {}
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a reference is set to nil by plain assignment
  Ref(std::shared_ptr<T> object) : object_(std::move(object)) {}  // NOLINT
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : object_(other.Shared()) {}  // NOLINT

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  explicit operator bool() const { return object_ != nullptr; }
  bool IsNil() const { return object_ == nullptr; }
  T* Get() const { return object_.get(); }
  const std::shared_ptr<T>& Shared() const { return object_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.object_ == b.object_; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.object_ == nullptr; }

 private:
  T& Checked() const {
    if (object_ == nullptr) throw NilObjectException();
    return *object_;
  }
  std::shared_ptr<T> object_;
};

// A reference to an object the caller has just made.
template <class T, class... Args>
Ref<T> MakeRef(Args&&... args) {
  return Ref<T>(std::make_shared<T>(std::forward<Args>(args)...));
}

}  // namespace platform
