/*
 * Ties hotkeys to elements of the current scene. refresh resolves each binding to a node and makes
 * a badge for those found; indexOf and element then lead from a key to its node. targets_ runs
 * parallel to bindings_, so one index serves both.
 */
#include "engine/desktop/HotkeyButtons.h"

#include "engine/scene/SceneImpl.h"
#include "platform/ui.h"

namespace {
// Starts at the parent, so a node's own Canvas does not count.
bool underCanvas(const Node& n) {
  for (const Node* p = n.parent(); p; p = p->parent())
    if (p->getComponent<Canvas>()) return true;
  return false;
}
}  // namespace

// Only the address of labels is kept, so it must outlive this object.
HotkeyButtons::HotkeyButtons(std::vector<HotkeyBinding> b, const KeyLabels& labels)
    : bindings_(std::move(b)), labels_(&labels) {
  targets_.resize(bindings_.size());
}

void HotkeyButtons::refresh(Scene* scene) {
  badges_.clear();
  for (size_t i = 0; i < bindings_.size(); ++i) {
    // Cleared first, so a binding that finds nothing does not keep its node from the previous
    // scene.
    targets_[i].reset();
    if (!scene) continue;
    const std::string& want = bindings_[i].element;
    Node* found = want.find('/') != std::string::npos ? scene->find(want) : nullptr;
    if (!found) {
      // By name: the first active element of that name, else the first at all.
      Node* inactive = nullptr;
      for (const auto& n : scene->impl().nodes) {
        if (n->destroyed() || n->name() != want || !underCanvas(*n)) continue;
        if (n->activeInHierarchy()) {
          found = n.get();
          break;
        }
        if (!inactive) inactive = n.get();
      }
      if (!found) found = inactive;
    }
    if (!found) continue;
    targets_[i] = found;
    badges_.push_back({found, std::string(labels_->key(bindings_[i].key))});
  }
}

int HotkeyButtons::indexOf(Key k) const {
  for (size_t i = 0; i < bindings_.size(); ++i)
    if (bindings_[i].key == k) return static_cast<int>(i);
  return -1;
}

// Accepts the -1 that indexOf returns for an unbound key.
Node* HotkeyButtons::element(int index) const {
  if (index < 0 || size_t(index) >= targets_.size()) return nullptr;
  return targets_[size_t(index)].get();
}
