#pragma once
// assets/bindings/*.yaml: the named key axes and their smoothing rates, and the key layout
// (binding name -> key) that key-binding components start from.
#include <string>
#include <vector>

#include "engine/InputState.h"
#include "engine/LoadError.h"

struct Bindings {
  std::vector<KeyAxis> axes;
  std::vector<NamedKey> keys;  // file order
};

bool loadBindings(const std::string& file, Bindings& out, LoadErrors& errors);
