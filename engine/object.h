#pragma once
// The object table: what the game registers for each object type.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/instance.h"

namespace mv {

struct ObjectDef {
  int index = -1;
  std::string name;
  int parent = -1;
  int sprite = -1;
  int mask = -1;
  double depth = 0;
  bool visible = true;
  bool solid = false;
  bool persistent = false;
  /// Objects whose instances raise this object's collision event when they overlap.
  std::vector<int> collides_with;
  std::function<std::unique_ptr<Instance>()> make;
};

/// Registers an object type by its index. Calling it twice for one index replaces it.
void register_object(ObjectDef def);

/// Helper for the common case: `register_object_type<Ctrl>("ctrl", {...})`.
template <class T>
ObjectDef object_def(std::string name) {
  ObjectDef d;
  d.index = T::kObject;
  d.name = std::move(name);
  d.make = [] { return std::make_unique<T>(); };
  return d;
}

const ObjectDef* object_get(int index);
int object_count();
bool object_exists(int index);
std::string object_get_name(int index);
int object_get_parent(int index);
/// True when `child` is `ancestor` or descends from it.
bool object_is_a(int child, int ancestor);

/// Instance creation code and room creation code, registered by the game under the keys
/// that the data file's rooms name.
using CreationCode = std::function<void()>;
void register_creation_code(const std::string& key, CreationCode code);
const CreationCode* creation_code(const std::string& key);

/// Hooks the game gives the engine: what a restart resets.
struct GameHooks {
  std::function<void()> reset_globals;
};
void set_game_hooks(GameHooks hooks);
const GameHooks& game_hooks();

/// Clears the object table and the creation code (tests use it between fixtures).
void clear_registry();
/// Grows whenever the object table changes (caches built from it check it).
uint64_t registry_generation();

}  // namespace mv
