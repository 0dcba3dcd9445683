/*
 * Steps through a list of hint texts, each held on screen until its condition on a scene field is
 * true. onStart parses every condition and resolves it to a component and a field descriptor, so
 * onFrame only has to read the current one. on_ stays false unless the whole list resolved, and
 * then steps and checks_ have equal length, so step can index both.
 */
#include "game/HintSequence.h"

#include <charconv>
#include <cmath>

#include "core/Log.h"
#include "platform/levels.h"

namespace {
std::string trimmed(const std::string& s) {
  // Strips spaces only, not tabs; a string of nothing but spaces becomes empty.
  const size_t a = s.find_first_not_of(' ');
  const size_t b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}
}  // namespace

bool HintSequence::parse(const std::string& text, Condition& out, std::string& why) {
  const size_t opAt = text.find_first_of("=<>");
  // The colon is the last one before the operator and the dot the first after that colon, so a
  // path may itself hold colons and dots. "CraneTruck:ONOFFTruckCrane.startCrane_Bool = false"
  // gives path CraneTruck, component ONOFFTruckCrane, field startCrane_Bool, op '=' and value 0.
  const size_t colon = text.rfind(':', opAt);
  const size_t dot = text.find('.', colon == std::string::npos ? 0 : colon);
  if (opAt == std::string::npos || colon == std::string::npos || dot == std::string::npos ||
      dot > opAt) {
    why = "'" + text + "' is not PATH:Component.field = value";
    return false;
  }
  out.path = trimmed(text.substr(0, colon));
  out.component = trimmed(text.substr(colon + 1, dot - colon - 1));
  out.field = trimmed(text.substr(dot + 1, opAt - dot - 1));
  out.op = text[opAt];
  const std::string v = trimmed(text.substr(opAt + 1));
  if (v == "true" || v == "false") {
    out.value = v == "true" ? 1 : 0;
  } else {
    const char* end = v.data() + v.size();
    auto [ptr, ec] = std::from_chars(v.data(), end, out.value);
    // ptr must reach the end, so "3x" is refused and not read as 3.
    if (ec != std::errc() || ptr != end || v.empty()) {
      why = "'" + text + "': the value is a number, true or false";
      return false;
    }
  }
  if (out.path.empty() || out.component.empty() || out.field.empty()) {
    why = "'" + text + "' is not PATH:Component.field = value";
    return false;
  }
  return true;
}

void HintSequence::onStart() {
  on_ = false;
  if (panel) panel->setActive(false);
  const Levels& levels = Levels::get();
  if (levels.isCompleted(levels.currentLevelName())) return;  // hints are for the first play
  if (steps.size() != doneWhen.size() || !text) {
    Log::warning("hints on '" + node().name() + "': " + std::to_string(steps.size()) +
                 " steps and " + std::to_string(doneWhen.size()) + " conditions; no hints shown");
    return;
  }
  checks_.clear();
  for (const std::string& w : doneWhen) {
    Condition c;
    std::string why;
    if (!parse(w, c, why)) {
      Log::warning("hints on '" + node().name() + "': " + why + "; no hints shown");
      return;
    }
    Node* n = scene().find(c.path);
    const TypeDesc* type = TypeRegistry::get().find(c.component);
    Component* comp = nullptr;
    if (n && type)
      for (const auto& owned : n->components()) {
        const Component& candidate = *owned;
        // Compares the registered type of the object's own class, so a component of a derived
        // class does not match its base. If the node has several of the type, the last one is
        // used.
        if (TypeRegistry::get().find(std::type_index(typeid(candidate))) == type)
          comp = owned.get();
      }
    const FieldDesc* f = type ? type->findField(c.field) : nullptr;
    if (!comp || !f || !f->get) {
      Log::warning("hints on '" + node().name() + "': '" + w +
                   "' names no readable field in this scene; no hints shown");
      return;
    }
    checks_.push_back({comp, f, c.op, c.value});
  }
  on_ = !checks_.empty();
  step = 0;
  showStep();
}

bool HintSequence::holds(const Check& c) const {
  const Value v = c.field->get(*c.component);
  double x;
  // Other kinds of value never hold, so a step on such a field stays on screen.
  if (const bool* b = std::get_if<bool>(&v))
    x = *b ? 1 : 0;
  else if (const double* d = std::get_if<double>(&v))
    x = *d;
  else
    return false;
  switch (c.op) {
    case '<':
      return x < c.value;
    case '>':
      return x > c.value;
    default:
      return std::fabs(x - c.value) < 1e-9;
  }
}

void HintSequence::showStep() {
  const bool more = on_ && step < static_cast<int>(steps.size());
  if (panel) panel->setActive(more);
  if (more) text->text = steps[static_cast<size_t>(step)];
}

void HintSequence::onFrame() {
  if (!on_ || step >= static_cast<int>(checks_.size())) return;
  if (!holds(checks_[static_cast<size_t>(step)])) return;
  // At most one step a frame: conditions that are already true are passed one by one.
  ++step;
  showStep();
}

void HintSequence::describe(TypeInfo<HintSequence>& t) {
  t.field("panel", &HintSequence::panel).optional();
  t.field("text", &HintSequence::text);
  t.field("steps", &HintSequence::steps);
  t.field("doneWhen", &HintSequence::doneWhen);
  t.field("step", &HintSequence::step);
}

REGISTER_COMPONENT(HintSequence)
