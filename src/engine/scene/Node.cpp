/*
 * Keeps the scene tree. A node stores its local position, rotation and scale; world values are
 * computed by climbing the parents on each call, and world setters convert back to local values
 * before storing. Activity is cached instead: activeInTree_ combines a node's own flag with its
 * ancestors', and refreshActive carries changes down after setActive or setParent.
 */
#include <algorithm>

#include "engine/scene/SceneImpl.h"
#include "platform/registry.h"

Node::Node(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), life_(std::make_shared<Lifetime>()) {}

Node::~Node() = default;

void Node::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root has no parent to switch it off, so it counts as having an active one.
  refreshActive(parent_ ? parent_->activeInTree_ : true);
}

void Node::refreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyed();
  if (now != activeInTree_) {
    activeInTree_ = now;
    // Copy-free walk: components added by a hook land after the ones walked here.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->destroyed()) continue;
      c->onStateChanged();
      // A behaviour attached while its node was inactive was not passed to createBehaviour by
      // attach; it gets there here.
      if (now)
        if (auto* b = dynamic_cast<Behaviour*>(c)) scene_->impl().createBehaviour(b);
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(activeInTree_);
}

void Node::setParent(Node* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this) return;
  for (Node* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // The world pose must be read before relinking, since afterwards the getters would go through
  // the new parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  auto& oldList = parent_ ? parent_->children_ : scene_->roots_;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
  parent_ = parent;
  (parent_ ? parent_->children_ : scene_->roots_).push_back(this);
  if (keepWorldPose) {
    setPosition(wp);
    setRotation(wr);
    // World scale divided by the parent's: 2 under a parent of 4 becomes 0.5. An axis where the
    // parent is 0 keeps the world value.
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                   ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  touched();
  refreshActive(parent_ ? parent_->activeInTree_ : true);
}

// Follows names split by slashes, taking the first live match at each level without going back: if
// two children are called "a" and only the second has "b", "a/b" gives null. An empty path gives
// this node.
Node* Node::find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (Node* c : cur->children_)
      if (c->name_ == part && !c->destroyed()) {
        next = c;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(cur);
}

std::string Node::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void Node::setLocalPosition(Vec3 p) {
  localPos_ = p;
  touched();
}
void Node::setLocalRotation(Quat q) {
  // Keeps rounding errors from building up over many small turns.
  localRot_ = q.normalized();
  touched();
}
void Node::setLocalScale(Vec3 s) {
  localScale_ = s;
  touched();
}

// Scale, then rotation, then position, then the same for each parent upwards.
Vec3 Node::transformPoint(Vec3 p) const {
  Vec3 q = localPos_ + localRot_ * Vec3::scale(localScale_, p);
  return parent_ ? parent_->transformPoint(q) : q;
}

// Undoes transformPoint from the root down. An axis scaled to 0 cannot be undone and gives 0.
Vec3 Node::inverseTransformPoint(Vec3 p) const {
  Vec3 q = parent_ ? parent_->inverseTransformPoint(p) : p;
  Vec3 r = localRot_.inverse() * (q - localPos_);
  return {localScale_.x != 0 ? r.x / localScale_.x : 0,
          localScale_.y != 0 ? r.y / localScale_.y : 0,
          localScale_.z != 0 ? r.z / localScale_.z : 0};
}

// Directions ignore position and scale, so their length is kept.
Vec3 Node::transformDirection(Vec3 d) const { return rotation() * d; }
Vec3 Node::inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }

Vec3 Node::position() const { return parent_ ? parent_->transformPoint(localPos_) : localPos_; }

void Node::setPosition(Vec3 p) {
  localPos_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  touched();
}

Quat Node::rotation() const { return parent_ ? parent_->rotation() * localRot_ : localRot_; }

void Node::setRotation(Quat q) {
  localRot_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
  touched();
}

void Node::setPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}

// Multiplied axis by axis without regard to rotation.
Vec3 Node::lossyScale() const {
  return parent_ ? Vec3::scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Node::rotate(Vec3 e, Space space) {
  if (space == Space::Self)
    setLocalRotation(localRot_ * Quat::euler(e));
  else
    setRotation(Quat::euler(e) * rotation());
}

// Multiplying on the right turns about the node's own axes, on the left about the world's.
void Node::rotate(Vec3 axis, float degrees, Space space) {
  if (space == Space::Self)
    setLocalRotation(localRot_ * Quat::angleAxis(degrees, axis));
  else
    setRotation(Quat::angleAxis(degrees, axis) * rotation());
}

// Swings the position about the point and turns the node by the same amount. Half a turn about y
// around (1, 0, 0) takes (2, 0, 0) to the origin.
void Node::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = Quat::angleAxis(degrees, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Node::lookAt(Vec3 target, Vec3 up) {
  Vec3 d = target - position();
  // A target closer than about 1e-6 gives no usable direction, so the rotation stays.
  if (d.sqrLength() < 1e-12f) return;
  setRotation(Quat::lookRotation(d, up));
}

void Node::translate(Vec3 delta, Space space) {
  setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

// The node takes ownership and returns a plain pointer. node_ and type_ are set before onAttached
// so the hook can use them, and a behaviour is listed with the scene even when the node is
// inactive.
Component* Node::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->node_ = this;
  if (!raw->type_) raw->type_ = TypeRegistry::get().find(std::type_index(typeid(*raw)));
  components_.push_back(std::move(c));
  auto* b = dynamic_cast<Behaviour*>(raw);
  if (b) scene_->impl().behaviours.push_back(b);
  raw->onAttached();
  if (activeInTree_) {
    raw->onStateChanged();
    if (b) scene_->impl().createBehaviour(b);
  }
  return raw;
}
