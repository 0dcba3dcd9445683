/*
 * Times the physics step and, where ImGui is built in, shows a developer window with frame
 * figures, the node tree and the chosen node's fields. watch() puts two clock systems around the
 * physics world in the scene's list; they add to a sum in State that takePhysicsSeconds() reads
 * and empties. This timing needs neither ImGui nor start(), whereas draw() does nothing until
 * start() has succeeded. The clock systems refer to State, so the overlay has to outlive the last
 * physics step of a scene it watches.
 */
#include "engine/desktop/DevOverlay.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <variant>

#include "engine/physics/DrawnPoses.h"
#include "engine/scene/PropertyAccess.h"
#include "engine/scene/SceneImpl.h"
#include "platform/registry.h"

#ifdef CRANESIM_IMGUI
#include <epoxy/gl.h>
// After epoxy.
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#endif

namespace {
using Clock = std::chrono::steady_clock;

// Two systems around the physics world in the scene's system list: the world's step runs
// between their physicsStep calls.
struct PhysicsClock {
  // Written by ClockStart and read by ClockStop within the same step.
  Clock::time_point started;
  double seconds = 0;
};
class ClockStart : public SceneSystem {
 public:
  explicit ClockStart(PhysicsClock& c) : c_(c) {}
  void physicsStep(float) override { c_.started = Clock::now(); }

 private:
  PhysicsClock& c_;
};
class ClockStop : public SceneSystem {
 public:
  explicit ClockStop(PhysicsClock& c) : c_(c) {}
  void physicsStep(float) override {
    // Added, not assigned, as one frame can hold several steps: two of 1.5 ms give 3 ms.
    c_.seconds += std::chrono::duration<double>(Clock::now() - c_.started).count();
  }

 private:
  PhysicsClock& c_;
};

// Called only by the ImGui code, hence the attribute. A kind of value not handled below shows as a
// question mark.
[[maybe_unused]] std::string show(const Value& v) {
  char buf[96];
  if (std::holds_alternative<std::monostate>(v)) return "-";
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (auto* d = std::get_if<double>(&v)) {
    // Four significant digits: 3.14159 shows as 3.142 and 1234567 as 1.235e+06.
    std::snprintf(buf, sizeof buf, "%.4g", *d);
    return buf;
  }
  if (auto* s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
  if (auto* p = std::get_if<Vec3>(&v)) {
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", static_cast<double>(p->x),
                  static_cast<double>(p->y), static_cast<double>(p->z));
    return buf;
  }
  if (auto* c = std::get_if<Color>(&v)) {
    std::snprintf(buf, sizeof buf, "rgba(%.2f, %.2f, %.2f, %.2f)", static_cast<double>(c->r),
                  static_cast<double>(c->g), static_cast<double>(c->b), static_cast<double>(c->a));
    return buf;
  }
  if (auto* q = std::get_if<Quat>(&v)) {
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(q->x),
                  static_cast<double>(q->y), static_cast<double>(q->z), static_cast<double>(q->w));
    return buf;
  }
  return "?";
}
}  // namespace

struct DevOverlay::State {
  PhysicsClock clock;
  // Compared with the current scene but not followed, so it may outlast the scene it names.
  const Scene* watched = nullptr;
  bool started = false;
  // May point to a node that is gone; draw() looks it up among the scene's nodes before using it.
  const Node* selected = nullptr;
};

DevOverlay::DevOverlay() : s_(std::make_unique<State>()) {}

DevOverlay::~DevOverlay() {
#ifdef CRANESIM_IMGUI
  // Taken down in the reverse order of start(), while the GL context still lives.
  if (s_->started) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
  }
#endif
}

bool DevOverlay::available() {
#ifdef CRANESIM_IMGUI
  return true;
#else
  return false;
#endif
}

bool DevOverlay::start([[maybe_unused]] GLFWwindow* window) {
#ifdef CRANESIM_IMGUI
  // Makes the call cheap enough to repeat on each frame.
  if (s_->started) return true;
  if (!window) return false;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  // Keeps ImGui from writing its settings file, so window places are not kept between runs.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  // Chains to the callbacks the window set already.
  if (!ImGui_ImplGlfw_InitForOpenGL(window, true) || !ImGui_ImplOpenGL3_Init("#version 330")) {
    ImGui::DestroyContext();
    return false;
  }
  s_->started = true;
  return true;
#else
  return false;
#endif
}

void DevOverlay::watch(Scene* scene) {
  // Without a scene the earlier one stays noted. The second test keeps a scene from getting a
  // second pair of clocks.
  if (!scene || scene == s_->watched) return;
  s_->watched = scene;
  s_->selected = nullptr;
  auto& systems = scene->impl().systems;
  for (size_t i = 0; i < systems.size(); ++i) {
    // The physics world, seen through its Bullet-free face.
    if (!dynamic_cast<const DrawnPoses*>(systems[i].second.get())) continue;
    // The later position is filled first, so i still names the world for the second insertion. A
    // world at index 3 ends up at 4, with the start clock at 3 and the stop clock at 5. The return
    // is needed because the loop would otherwise meet the world again at i + 1.
    systems.insert(systems.begin() + long(i) + 1,
                   {std::type_index(typeid(ClockStop)), std::make_unique<ClockStop>(s_->clock)});
    systems.insert(systems.begin() + long(i),
                   {std::type_index(typeid(ClockStart)), std::make_unique<ClockStart>(s_->clock)});
    return;
  }
  s_->watched = nullptr;  // no physics yet: look again next time
}

double DevOverlay::takePhysicsSeconds() {
  // Emptied on reading, so each call gives the time since the one before.
  double s = s_->clock.seconds;
  s_->clock.seconds = 0;
  return s;
}

bool DevOverlay::wantsMouse() const {
#ifdef CRANESIM_IMGUI
  // GetIO() needs an ImGui context, so `started` has to be tested first.
  return s_->started && ImGui::GetIO().WantCaptureMouse;
#else
  return false;
#endif
}

bool DevOverlay::wantsKeyboard() const {
#ifdef CRANESIM_IMGUI
  return s_->started && ImGui::GetIO().WantCaptureKeyboard;
#else
  return false;
#endif
}

#ifdef CRANESIM_IMGUI
namespace {
void tree(const Node& n, const Node*& selected) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (n.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (&n == selected) flags |= ImGuiTreeNodeFlags_Selected;
  // Greys out an inactive node. The colour is popped under the same test before the children are
  // drawn, so each of them decides for itself.
  if (!n.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
  // The node's address serves as the ID, so nodes with the same name open and close separately.
  bool open = ImGui::TreeNodeEx(static_cast<const void*>(&n), flags, "%s", n.name().c_str());
  if (!n.activeInHierarchy()) ImGui::PopStyleColor();
  if (ImGui::IsItemClicked()) selected = &n;
  // A closed node has pushed nothing, so it must not reach TreePop().
  if (!open) return;
  for (const Node* c : n.children())
    if (!c->destroyed()) tree(*c, selected);
  ImGui::TreePop();
}

void fields(const Node& n) {
  Vec3 p = n.position(), e = n.localEuler();
  ImGui::Text("%s", n.path().c_str());
  ImGui::Text("position (%.3f, %.3f, %.3f)", static_cast<double>(p.x), static_cast<double>(p.y),
              static_cast<double>(p.z));
  ImGui::Text("local euler (%.2f, %.2f, %.2f)", static_cast<double>(e.x), static_cast<double>(e.y),
              static_cast<double>(e.z));
  for (const auto& c : n.components()) {
    if (c->destroyed()) continue;
    const TypeDesc* t = PropertyAccess::typeOf(*c);
    if (!t) continue;
    if (!ImGui::CollapsingHeader(t->name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
    for (const FieldDesc& f : t->fields) {
      std::string v;
      // Fields with a getter show their value, and keys without one are read through their address
      // and named. What remains is shown only as a reference.
      if (f.get)
        v = show(f.get(*c));
      else if (f.kind == FieldKind::Key && f.address)
        v = std::string(keyName(*static_cast<Key*>(f.address(*c))));
      else
        v = "(reference)";
      ImGui::Text("  %s: %s", f.name.c_str(), v.c_str());
    }
  }
}
}  // namespace
#endif

void DevOverlay::draw([[maybe_unused]] const FrameStats& st, [[maybe_unused]] Scene* scene) {
#ifdef CRANESIM_IMGUI
  if (!s_->started) return;
  // Both backends have to begin their frame before ImGui itself does.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  ImGui::NewFrame();
  // Applies only on first use, so the window stays where the user moves it.
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(420, 520), ImGuiCond_FirstUseEver);
  ImGui::Begin("Developer (F3)");
  // 20 ms gives 50 fps; a time of zero, as before the first measured frame, gives 0 instead of a
  // division by zero.
  ImGui::Text("frame %.2f ms (%.0f fps)", st.frameMs, st.frameMs > 0 ? 1000.0 / st.frameMs : 0.0);
  ImGui::Text("update %.2f ms, physics %.2f ms, drawing %.2f ms", st.updateMs, st.physicsMs,
              st.renderMs);
  ImGui::Text("draw calls %d, instances %d, lights %d", st.drawCalls, st.instances, st.lights);
  ImGui::Separator();
  if (scene) {
    ImGui::BeginChild("tree", ImVec2(0, 220), true);
    for (const Node* r : scene->roots())
      if (!r->destroyed()) tree(*r, s_->selected);
    ImGui::EndChild();
    // The chosen node may have been deleted since the click. Its address is therefore searched for
    // among the living nodes, and its fields are read only if it is found.
    bool alive = false;
    for (const auto& n : scene->impl().nodes) alive |= n.get() == s_->selected && !n->destroyed();
    if (alive) fields(*s_->selected);
  }
  ImGui::End();
  ImGui::Render();
  // Draws into the framebuffer bound at this moment, so it has to follow the view's drawing and
  // precede the swap.
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
#endif
}
