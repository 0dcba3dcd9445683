/*
 * Shows and hides panels from named boolean parameters. Entry i of parameterNames is a rule for
 * entry i of panels, and a panel is shown only while every rule naming it holds. setBool stores a
 * value and reapplies the rules at once, and the interface system also calls apply each frame.
 */
#include <algorithm>

#include "engine/ui/UiComponentSupport.h"

void Animator::describe(TypeInfo<Animator>& t) {
  t.field("parameterNames", &Animator::parameterNames);
  t.field("panels", &Animator::panels);
  describeEnabledProperty(t);
}

void Animator::onAttached() { uiOf(*this).add(this); }

void Animator::onDetached() {
  if (UiSystem* ui = findUiOf(*this)) ui->remove(this);
}

void Animator::setBool(std::string_view name, bool v) {
  auto it =
      std::find_if(values_.begin(), values_.end(), [&](const auto& p) { return p.first == name; });
  if (it != values_.end())
    it->second = v;
  else
    values_.emplace_back(std::string(name), v);
  apply();
}

bool Animator::getBool(std::string_view name) const {
  for (const auto& [n, v] : values_)
    if (n == name) return v;
  return false;
}

// "!open" holds while open is false; an unset parameter reads as false, so it holds before any
// setBool.
bool Animator::holds(size_t rule) const {
  std::string_view name = parameterNames[rule];
  bool want = true;
  if (!name.empty() && name.front() == '!') {
    want = false;
    name.remove_prefix(1);
  }
  return getBool(name) == want;
}

void Animator::apply() {
  if (!isActiveAndEnabled()) return;
  // A name or panel without a partner at its index is ignored.
  size_t n = std::min(parameterNames.size(), panels.size());
  for (size_t i = 0; i < n; ++i) {
    Node* panel = panels[i].get();
    if (!panel) continue;
    bool show = true;
    for (size_t j = 0; j < n && show; ++j)
      if (panels[j].get() == panel && !holds(j)) show = false;
    panel->setActive(show);
  }
}

REGISTER_COMPONENT(Animator)
