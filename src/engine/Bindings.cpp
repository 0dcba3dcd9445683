/*
 * Loads a bindings file into named axes and named keys. loadBindings first checks the top-level
 * section names, then reads "axes" and "keys" through readKey and readRate. Faults inside the map
 * are collected rather than ending the load, so one run reports as many as it can, and `out` may
 * be partly filled when the result is false.
 */
#include "engine/Bindings.h"

#include "engine/YamlFile.h"

namespace {

bool readKey(const std::string& file, const YAML::Node& n, Key& out, LoadErrors& errors) {
  // A missing setting is no error and leaves the caller's default. A setting written with no value
  // is a defined null node, so it fails the scalar check below.
  if (!n) return true;
  if (!n.IsScalar() || !keyFromName(n.Scalar(), out)) {
    errors.push_back(
        yamlErrorAt(file, n, "unknown key name '" + (n.IsScalar() ? n.Scalar() : "") + "'"));
    return false;
  }
  return true;
}

bool readRate(const std::string& file, const YAML::Node& n, float& out, LoadErrors& errors) {
  if (!n) return true;
  try {
    out = n.as<float>();
    // Zero, negative numbers and NaN all fail this test and, like text that does not convert, fall
    // through to the one error below.
    if (out > 0) return true;
  } catch (const YAML::Exception&) {
  }
  errors.push_back(yamlErrorAt(file, n, "a rate must be a positive number"));
  return false;
}
}  // namespace

bool loadBindings(const std::string& file, Bindings& out, LoadErrors& errors) {
  // The list may already hold errors from elsewhere, so success means that this call added none.
  size_t before = errors.size();
  YAML::Node root;
  if (!readYamlFile(file, root, errors)) return false;
  // An empty file parses to a null node and is refused here.
  if (!root.IsMap()) {
    errors.push_back(yamlErrorAt(file, root, "a bindings file is a map"));
    return false;
  }
  for (auto it = root.begin(); it != root.end(); ++it) {
    std::string key = it->first.Scalar();
    // Without this check a misspelt section would be skipped in silence.
    if (key != "axes" && key != "keys" && key != "hotkeys" && key != "gamepad")
      errors.push_back(yamlErrorAt(file, it->first, "unknown section '" + key + "'"));
  }
  if (YAML::Node axes = root["axes"]) {
    if (!axes.IsMap()) {
      errors.push_back(yamlErrorAt(file, axes, "'axes' maps axis names to their keys"));
    } else {
      for (auto it = axes.begin(); it != axes.end(); ++it) {
        KeyAxis a;
        a.name = it->first.Scalar();
        const YAML::Node v = it->second;  // a copy: the iterator's node is a temporary
        // The IsMap test keeps the loop from running over an axis that is not a map.
        for (auto f = v.begin(); v.IsMap() && f != v.end(); ++f) {
          std::string k = f->first.Scalar();
          bool ok = k == "positive" || k == "negative" || k == "altPositive" ||
                    k == "altNegative" || k == "sensitivity" || k == "gravity" || k == "snap";
          if (!ok)
            errors.push_back(yamlErrorAt(file, f->first, "unknown axis setting '" + k + "'"));
        }
        // The results can be ignored, because each failure has added an error and the final count
        // sees it. The axis is stored either way.
        readKey(file, v["positive"], a.positive, errors);
        readKey(file, v["negative"], a.negative, errors);
        readKey(file, v["altPositive"], a.altPositive, errors);
        readKey(file, v["altNegative"], a.altNegative, errors);
        readRate(file, v["sensitivity"], a.sensitivity, errors);
        readRate(file, v["gravity"], a.gravity, errors);
        if (v["snap"]) a.snap = v["snap"].as<bool>(true);
        out.axes.push_back(a);
      }
    }
  }
  if (YAML::Node keys = root["keys"]) {
    if (!keys.IsMap()) {
      errors.push_back(yamlErrorAt(file, keys, "'keys' maps binding names to key names"));
    } else {
      for (auto it = keys.begin(); it != keys.end(); ++it) {
        NamedKey k;
        k.name = it->first.Scalar();
        bool repeated = false;
        // A linear scan, which lets `keys` stay a vector in file order. The first entry of a name
        // wins; one dropped for a bad key name was never stored, so a later entry of that name
        // does not count as repeated.
        for (const NamedKey& seen : out.keys) repeated |= seen.name == k.name;
        if (repeated) {
          errors.push_back(yamlErrorAt(file, it->first, "binding '" + k.name + "' given twice"));
          continue;
        }
        if (readKey(file, it->second, k.key, errors)) out.keys.push_back(k);
      }
    }
  }
  return errors.size() == before;
}
