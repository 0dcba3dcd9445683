#pragma once
// First-play hints: on a level the player has not yet completed, one line at a time says the next
// thing to do, and moves on when the scene shows it done. Each step is a text and a condition on
// a registered field of the scene, written as data:
//
//   steps: ["Start the engine: the Engine button, or Ctrl", ...]
//   doneWhen: ["CraneTruck:ONOFFTruckCrane.startCrane_Bool = false", ...]
//
// A condition is PATH:Component.field, then =, < or >, then a number, true or false. A condition
// that names nothing in the scene is logged once with its text and the hints stay off.
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

class HintSequence : public Behaviour {
 public:
  Ref<Node> panel;  // shown while a hint is up: not this component's own node
  Ref<Text> text;
  std::vector<std::string> steps;
  std::vector<std::string> doneWhen;
  int step = 0;  // the hint on screen; steps.size() once all are done

  void onStart() override;
  void onFrame() override;

  // The condition grammar, for the loader's tests and tools: false with `why` when it is malformed.
  struct Condition {
    std::string path, component, field;
    char op = '=';
    double value = 0;
  };
  static bool parse(const std::string& text, Condition& out, std::string& why);

  static void describe(TypeInfo<HintSequence>& t);

 private:
  struct Check {
    Component* component = nullptr;
    const FieldDesc* field = nullptr;
    char op = '=';
    double value = 0;
  };
  bool holds(const Check& c) const;
  void showStep();

  std::vector<Check> checks_;
  bool on_ = false;
};
