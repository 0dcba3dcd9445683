#pragma once

// Class-wide access to the newest instance of T. The newest one wins; the pointer is cleared
// only when that same instance goes. T hands over `this` from its own constructor
// (`T() : SingleInstance(this) {}`): there it already is a T*, so no cast is made while the
// object is half built or half destroyed, which the sanitizer's vptr check would reject.
template <class T>
class SingleInstance {
 public:
  static inline T* Instance = nullptr;

 protected:
  explicit SingleInstance(T* self) : self_(self) { Instance = self; }
  ~SingleInstance() {
    if (Instance == self_) Instance = nullptr;
  }
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 private:
  T* self_;
};
