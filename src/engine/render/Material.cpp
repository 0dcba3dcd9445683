/*
 * Keeps a material's keywords in a list: enabling one already there adds nothing, and disabling an
 * absent one changes nothing.
 */
#include <algorithm>

#include "platform/render.h"

void Material::enableKeyword(const std::string& k) {
  if (!isKeywordEnabled(k)) keywords_.push_back(k);
}

void Material::disableKeyword(const std::string& k) {
  keywords_.erase(std::remove(keywords_.begin(), keywords_.end(), k), keywords_.end());
}

bool Material::isKeywordEnabled(const std::string& k) const {
  return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end();
}
