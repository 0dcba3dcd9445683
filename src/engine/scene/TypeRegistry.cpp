/*
 * Keeps one process-wide table of type descriptions, looked up by name or by type_index. The name
 * map owns each description and the id map points at the same object.
 */
#include "platform/registry.h"

TypeRegistry& TypeRegistry::get() {
  static TypeRegistry r;
  return r;
}

void TypeRegistry::add(std::type_index id, std::unique_ptr<TypeDesc> t) {
  // Taken before the move below empties `t`; both maps need it.
  const TypeDesc* raw = t.get();
  byType_[id] = raw;
  byName_[raw->name] = std::move(t);
}

const TypeDesc* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeDesc* TypeRegistry::find(std::type_index id) const {
  auto it = byType_.find(id);
  return it == byType_.end() ? nullptr : it->second;
}

std::string TypeRegistry::nameOf(const std::type_info& t) const {
  const TypeDesc* d = find(std::type_index(t));
  return d ? d->name : t.name();
}

std::vector<std::string> TypeRegistry::names() const {
  std::vector<std::string> out;
  for (auto& [n, _] : byName_) out.push_back(n);
  return out;
}
