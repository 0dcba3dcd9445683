#pragma once
// Reading our YAML data files with errors that point at the line and column. Every data file
// goes through readYamlFile or parseYamlText, so the readers after it only ever see a finite tree
// of bounded depth: an alias may point back into its own anchor, which makes the node graph a
// loop that any recursive reader would follow for ever.
#include <yaml-cpp/yaml.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/LoadError.h"

// Nesting no data file of ours comes near (the deepest are under ten).
constexpr int kYamlMaxDepth = 64;
// Nodes a file may expand to through aliases, so that anchors nested in anchors cannot blow a
// small file up into a huge tree.
constexpr size_t kYamlMaxNodes = 1000000;

// An error at a node of a file (line and column 0 where the node has no mark).
inline LoadError yamlErrorAt(const std::string& file, const YAML::Node& n, std::string message) {
  YAML::Mark m = n.Mark();
  if (m.is_null()) return {file, 0, 0, std::move(message)};
  return {file, m.line + 1, m.column + 1, std::move(message)};
}

// A yaml-cpp exception as an error at its own mark, or at `near` when it carries none.
inline LoadError yamlExceptionAt(const std::string& file, const YAML::Node& near,
                                 const YAML::Exception& e) {
  if (!e.mark.is_null()) return {file, e.mark.line + 1, e.mark.column + 1, e.msg};
  return yamlErrorAt(file, near, e.msg);
}

namespace yamlFileDetail {
// Depth first; `path` holds the ancestors of `n`. False at the first problem.
inline bool walk(const std::string& file, const YAML::Node& n, std::vector<YAML::Node>& path,
                 size_t& visited, LoadErrors& errors) {
  for (const YAML::Node& up : path)
    if (n.is(up)) {
      errors.push_back(yamlErrorAt(file, n, "an alias refers to a node that contains it"));
      return false;
    }
  if (path.size() >= static_cast<size_t>(kYamlMaxDepth)) {
    errors.push_back(
        yamlErrorAt(file, n, "nested deeper than " + std::to_string(kYamlMaxDepth) + " levels"));
    return false;
  }
  if (++visited > kYamlMaxNodes) {
    errors.push_back(yamlErrorAt(
        file, n, "aliases expand the file past " + std::to_string(kYamlMaxNodes) + " nodes"));
    return false;
  }
  if (!n.IsMap() && !n.IsSequence()) return true;
  path.push_back(n);
  bool ok = true;
  for (auto it = n.begin(); ok && it != n.end(); ++it) {
    if (n.IsMap())
      ok = walk(file, it->first, path, visited, errors) &&
           walk(file, it->second, path, visited, errors);
    else
      ok = walk(file, *it, path, visited, errors);
  }
  path.pop_back();
  return ok;
}
}  // namespace yamlFileDetail

// Checks that `root` is a tree our readers can walk: no alias loops, bounded depth and size.
inline bool checkYamlTree(const std::string& file, const YAML::Node& root, LoadErrors& errors) {
  std::vector<YAML::Node> path;
  size_t visited = 0;
  try {
    return yamlFileDetail::walk(file, root, path, visited, errors);
  } catch (const YAML::Exception& e) {
    errors.push_back(yamlExceptionAt(file, root, e));
    return false;
  }
}

// Parses `text` (of `file`, for messages) and checks the tree; a syntax error becomes one error.
inline bool parseYamlText(const std::string& file, const std::string& text, YAML::Node& root,
                          LoadErrors& errors) {
  try {
    root = YAML::Load(text);
  } catch (const YAML::Exception& e) {
    errors.push_back(yamlExceptionAt(file, YAML::Node(), e));
    return false;
  }
  return checkYamlTree(file, root, errors);
}

// The same for a whole file; an unreadable file is one error.
inline bool readYamlFile(const std::string& file, YAML::Node& root, LoadErrors& errors) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back({file, 0, 0, "cannot read the file"});
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parseYamlText(file, text.str(), root, errors);
}

// Runs `read`, turning anything yaml-cpp throws from it (a subscript of a scalar, a conversion)
// into an error at the exception's mark or at `near`. False when it threw.
template <class Read>
bool guardYaml(const std::string& file, const YAML::Node& near, LoadErrors& errors, Read&& read) {
  try {
    read();
    return true;
  } catch (const YAML::Exception& e) {
    errors.push_back(yamlExceptionAt(file, near, e));
    return false;
  }
}
