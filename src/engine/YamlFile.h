#pragma once
// Reading our YAML data files with errors that point at the line and column.
#include <yaml-cpp/yaml.h>

#include <string>

#include "engine/LoadError.h"

// An error at a node of a file (line and column 0 where the node has no mark).
inline LoadError yamlErrorAt(const std::string& file, const YAML::Node& n, std::string message) {
  YAML::Mark m = n.Mark();
  if (m.is_null()) return {file, 0, 0, std::move(message)};
  return {file, m.line + 1, m.column + 1, std::move(message)};
}

// Parses a whole file; a syntax error or an unreadable file becomes one error.
inline bool readYamlFile(const std::string& file, YAML::Node& root, LoadErrors& errors) {
  try {
    root = YAML::LoadFile(file);
  } catch (const YAML::ParserException& e) {
    errors.push_back({file, e.mark.line + 1, e.mark.column + 1, e.msg});
    return false;
  } catch (const YAML::Exception& e) {
    errors.push_back({file, 0, 0, e.what()});
    return false;
  }
  return true;
}
