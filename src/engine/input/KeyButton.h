#pragma once
// An on-screen button that holds a key while a pointer holds it, for the actions a component
// reads as a key only (the trailer's coupling, a handbrake): the key goes down with the press and
// up with the release, so the action sees it exactly as the keyboard's. It names the binding, so
// a key the player chose on the controls screen is the one held; or a key by name.
#include <string>

#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

class KeyButton : public Behaviour {
 public:
  std::string binding;  // a key binding of the layout ("joinTrailer"), or empty
  Key key = Key::None;  // used when no binding is named

  void onPointerDown(const PointerEvent&) override;
  void onPointerUp(const PointerEvent&) override;
  void onDestroy() override;

  static void describe(TypeInfo<KeyButton>& t);

 private:
  Key resolved() const;
  Key down_ = Key::None;  // the key this button holds now
};
