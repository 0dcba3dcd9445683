#pragma once
// Reading our YAML data files with errors that point at the line and column. Every data file
// goes through readYamlFile or parseYamlText, so the readers after it only ever see a finite tree
// of bounded depth: an alias may point back into its own anchor, which makes the node graph a
// loop that any recursive reader would follow for ever. Its scalars are read by YamlReader, so a
// number, a bool or a text means the same, and is refused in the same words, in every file.
// This header and YamlFile.cpp are the only code that asks yaml-cpp to parse, convert or place.
//
// Numbers are decimals as a person writes them: an optional sign, digits with an optional
// fraction, an optional exponent (12, -0.5, +1, .5, 3., 1e3, 2.5E-4). Whole numbers are an
// optional sign and digits. Hexadecimal, octal, YAML's .inf and .nan, and nan or inf are refused:
// none is a value an author means in a data file, and a NaN would spread through the simulation
// unseen. Bools are the two words true and false: YAML's yes/no/on/off are more often typos than
// intent.
#include <yaml-cpp/yaml.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/loading/LoadError.h"

// Nesting no data file of ours comes near (the deepest are under ten).
constexpr int kYamlMaxDepth = 64;
// Nodes a file may expand to through aliases, so that anchors nested in anchors cannot blow a
// small file up into a huge tree.
constexpr size_t kYamlMaxNodes = 1000000;

// Where a node stands in its file; 0, 0 when it has no mark.
inline FileMark yamlMarkOf(const YAML::Node& n) {
  YAML::Mark m = n.Mark();
  if (m.is_null()) return {};
  return {m.line + 1, m.column + 1};
}

// An error at a node of a file (line and column 0 where the node has no mark).
inline LoadError yamlErrorAt(const std::string& file, const YAML::Node& n, std::string message) {
  FileMark m = yamlMarkOf(n);
  return {file, m.line, m.column, std::move(message)};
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

// The text forms of the syntax above, for values kept as text until their type is known.
bool parseYamlNumber(std::string_view text, double& out);
bool parseYamlWholeNumber(std::string_view text, long long& out);
bool parseYamlBool(std::string_view text, bool& out);

// A node as an error shows it: 'text', a list of N, a map, nothing.
std::string yamlShown(const YAML::Node& n);

// The scalar readers of one file. Each reads `v` into `out` or reports one error,
// "CTX: expected WHAT, got SHOWN", at `at` (`v` itself when null).
class YamlReader {
 public:
  YamlReader(std::string file, LoadErrors& errors) : file_(std::move(file)), errors_(&errors) {}

  const std::string& file() const { return file_; }
  void error(const YAML::Node& at, std::string message) const;
  void error(FileMark at, std::string message) const;

  bool readBool(const YAML::Node& v, std::string_view ctx, bool& out,
                const YAML::Node* at = nullptr) const;
  bool readWhole(const YAML::Node& v, std::string_view ctx, long long& out,
                 const YAML::Node* at = nullptr) const;
  bool readInt(const YAML::Node& v, std::string_view ctx, int& out,
               const YAML::Node* at = nullptr) const;
  bool readNumber(const YAML::Node& v, std::string_view ctx, double& out,
                  const YAML::Node* at = nullptr) const;
  bool readFloat(const YAML::Node& v, std::string_view ctx, float& out,
                 const YAML::Node* at = nullptr) const;
  // Any scalar, quoted or not, as written.
  bool readText(const YAML::Node& v, std::string_view ctx, std::string& out,
                const YAML::Node* at = nullptr) const;
  bool readNonEmptyText(const YAML::Node& v, std::string_view ctx, std::string& out,
                        const YAML::Node* at = nullptr) const;
  // A list of exactly `n` numbers.
  bool readFloats(const YAML::Node& v, std::string_view ctx, size_t n, float* out,
                  const YAML::Node* at = nullptr) const;

 private:
  bool refuse(const YAML::Node& v, std::string_view ctx, std::string_view what,
              const YAML::Node* at) const;

  std::string file_;
  LoadErrors* errors_;
};
