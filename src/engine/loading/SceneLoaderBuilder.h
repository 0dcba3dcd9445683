#pragma once
// Builds parsed files into a scene: nodes and components in file order with their plain fields set
// before they attach, then (resolve) every reference once all nodes exist. Problems it finds (a
// path to nothing, a component missing on a node) go to `errors`; a tree built from checked data
// finds none.
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/loading/LoadError.h"
#include "engine/loading/SceneLoaderData.h"

class SceneLoaderBuilder {
 public:
  SceneLoaderBuilder(Scene& scene, LoadErrors& errors) : scene_(scene), errors_(errors) {}

  // A scene file's roots; paths in it start at the scene root.
  void buildScene(const TemplateData& doc);
  // A copy of a prefab under `parent`; its root at a world pose when `pose` is given.
  struct Pose {
    Vec3 position;
    Quat rotation;
  };
  Node* buildPrefab(const TemplateData& t, Node* parent, const Pose* pose);
  // Second pass: references, in the order they were met.
  void resolve();
  // Paths from the scene root ("/X") are left alone: a prefab's one-time check has no scene.
  void skipSceneRootPaths() { skipSceneRoot_ = true; }
  // Whether every "/X" path in a template (and the prefabs inside it) names something in the
  // scene now; what does not goes to `errors`. Builds nothing.
  bool sceneRootPathsResolve(const TemplateData& t);

 private:
  // Where the paths of one file's text start: the scene root, or a prefab copy's root.
  struct Scope {
    Node* root = nullptr;  // null for the scene
    bool isScene = false;
    const std::string* file = nullptr;
    std::string via;  // the instance it was built through (FILE:LINE:COLUMN, outward), for messages
  };
  // A `set:` entry on its way down to its node; `next` is the next path segment to match.
  struct Carried {
    const LoadOverride* override;
    size_t next;
    const Scope* scope;
  };
  struct Pending {
    Component* component;
    const LoadField* field;
    const Scope* scope;
  };

  Node* build(const LoadNode& spec, Node* parent, const Scope* scope, std::vector<Carried> carried,
              std::vector<const LoadNode*> outer, std::vector<Scope*> rootOf, const Pose* pose);
  void attachComponents(Node* node, const LoadNode& spec, const Scope* scope,
                        const std::vector<Carried>& carried);

  Node* find(const Scope& s, const std::string& path, bool& hidden) const;
  bool apply(const FieldDesc& f, void* at, const LoadDatum& d, const Scope& s,
             const std::string& ctx);
  void error(const Scope& s, LoadMark m, std::string message);
  void checkSceneRootPaths(const LoadNode& n, const Scope& s);

  Scene& scene_;
  LoadErrors& errors_;
  std::deque<Scope> scopes_;  // stable addresses
  std::vector<Pending> pending_;
  // Instances whose prefab could not be read: paths into them are not reported again.
  std::set<const Node*> opaque_;
  std::set<const Node*> unnamed_;  // of those, the ones whose root name is unknown too
  bool skipSceneRoot_ = false;
};
