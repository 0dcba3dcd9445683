#pragma once
// Header-only; engine/scene/ (Node.cpp) gives each node and component its lifetime token.
#include <memory>

// Lifetime token held by every node and component; references watch it, so a reference to
// something destroyed reads as gone instead of dangling.
struct Lifetime {};
using LifeToken = std::shared_ptr<Lifetime>;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : p_(p) {
    if (p) life_ = p->lifeToken();
  }
  template <class U>
  Ref(const Ref<U>& o) : p_(o.get()), life_(o.token()) {}

  T* get() const { return (p_ && !life_.expired()) ? p_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  const std::weak_ptr<Lifetime>& token() const { return life_; }
  void reset() {
    p_ = nullptr;
    life_.reset();
  }

 private:
  T* p_ = nullptr;
  std::weak_ptr<Lifetime> life_;
};
