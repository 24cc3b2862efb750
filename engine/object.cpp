/*
 * Keeps the table of object types, the creation code and the game's hooks in one static that the
 * functions below share. A definition is stored at its own index, so lookups are direct, and gaps
 * hold entries without a `make`, which count as absent. Registering an object or clearing the
 * table raises a generation number, by which the engine knows that its collision targets are out
 * of date.
 */
#include "engine/object.h"

#include <map>

#include "base/assets.h"

namespace mv {
namespace {
struct Registry {
  std::vector<ObjectDef> objects;
  std::map<std::string, CreationCode, std::less<>> code;
  GameHooks hooks;
  uint64_t generation = 0;
};
Registry& reg() {
  static Registry r;
  return r;
}

// `asset_get_index` finds objects by name through the registry.
const bool kObjectLookup = [] {
  set_object_index_lookup([](std::string_view name) {
    for (int i = 0; i < object_count(); ++i)
      if (auto d = object_get(i); d && d->name == name) return i;
    return -1;
  });
  return true;
}();
}  // namespace

void register_object(ObjectDef def) {
  auto& v = reg().objects;
  if (def.index < 0) return;
  ++reg().generation;
  // Growing can move the definitions, so pointers from `object_get` must not be kept across a
  // registration. Index 5 in an empty table makes six slots.
  if (static_cast<size_t>(def.index) >= v.size()) v.resize(def.index + 1);
  v[def.index] = std::move(def);
}

const ObjectDef* object_get(int index) {
  auto& v = reg().objects;
  if (index < 0 || static_cast<size_t>(index) >= v.size() || !v[index].make) return nullptr;
  return &v[index];
}

int object_count() { return static_cast<int>(reg().objects.size()); }
bool object_exists(int index) { return object_get(index) != nullptr; }
std::string object_get_name(int index) {
  auto d = object_get(index);
  return d ? d->name : "<undefined>";
}
int object_get_parent(int index) {
  auto d = object_get(index);
  return d ? d->parent : -1;
}

bool object_is_a(int child, int ancestor) {
  // The depth limit ends the walk if parents form a cycle.
  for (int depth = 0; child >= 0 && depth < 64; ++depth) {
    if (child == ancestor) return true;
    child = object_get_parent(child);
  }
  return false;
}

void register_creation_code(const std::string& key, CreationCode code) {
  reg().code[key] = std::move(code);
}

const CreationCode* creation_code(const std::string& key) {
  auto& m = reg().code;
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

void set_game_hooks(GameHooks hooks) { reg().hooks = std::move(hooks); }
const GameHooks& game_hooks() { return reg().hooks; }

uint64_t registry_generation() { return reg().generation; }

void clear_registry() {
  ++reg().generation;
  reg().objects.clear();
  reg().code.clear();
  reg().hooks = {};
}

}  // namespace mv
