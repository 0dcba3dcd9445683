#pragma once

// Class-wide access to the newest instance of T. The newest one wins; the pointer is cleared
// only when that same instance goes.
template <class T>
class SingleInstance {
 public:
  static inline T* Instance = nullptr;

 protected:
  SingleInstance() { Instance = static_cast<T*>(this); }
  ~SingleInstance() {
    if (Instance == static_cast<T*>(this)) Instance = nullptr;
  }
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
};
