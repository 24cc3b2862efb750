/*
 * Holds one process-wide set of asset tables and answers queries on it by index or by name. Index
 * queries go through a single checked lookup, so a bad index yields null, and the sprite built-ins
 * turn that into 0 or a placeholder name. Object names are resolved by a function registered from
 * outside.
 */
#include "base/assets.h"

namespace mv {

namespace {
int (*g_object_index)(std::string_view) = nullptr;
}

void set_object_index_lookup(int (*lookup)(std::string_view name)) { g_object_index = lookup; }

AssetTables& assets() {
  // Built on the first call, so it can be used while other static objects are still being
  // initialised.
  static AssetTables tables;
  return tables;
}

template <class T>
static const T* lookup(const std::vector<T>& v, int i) {
  // The sign test comes first, as a negative index would become a huge size_t. Slots not marked
  // present count as missing.
  if (i < 0 || static_cast<size_t>(i) >= v.size() || !v[i].present) return nullptr;
  return &v[i];
}

const SpriteAsset* sprite_asset(int i) { return lookup(assets().sprites, i); }
const SoundAsset* sound_asset(int i) { return lookup(assets().sounds, i); }
const FontAsset* font_asset(int i) { return lookup(assets().fonts, i); }
const ShaderAsset* shader_asset(int i) { return lookup(assets().shaders, i); }

// Always appends, so existing indices keep their meaning. The push may reallocate the table, so
// pointers obtained earlier from sprite_asset must not be kept across this call.
int add_sprite_asset(SpriteAsset s) {
  s.present = true;
  s.dynamic = true;
  auto& v = assets().sprites;
  v.push_back(std::move(s));
  return static_cast<int>(v.size()) - 1;
}

bool sprite_exists(int spr) { return sprite_asset(spr) != nullptr; }
double sprite_get_width(int spr) { auto s = sprite_asset(spr); return s ? s->width : 0; }
double sprite_get_height(int spr) { auto s = sprite_asset(spr); return s ? s->height : 0; }
double sprite_get_xoffset(int spr) { auto s = sprite_asset(spr); return s ? s->xorigin : 0; }
double sprite_get_yoffset(int spr) { auto s = sprite_asset(spr); return s ? s->yorigin : 0; }
double sprite_get_number(int spr) {
  auto s = sprite_asset(spr);
  return s ? static_cast<double>(s->frames.size()) : 0;
}
std::string sprite_get_name(int spr) { auto s = sprite_asset(spr); return s ? s->name : "<undefined>"; }

// Each table counts from 0, so the result does not tell which kind matched. Tables are tried in a
// fixed order: a sprite hides a sound of the same name, and within a table the lowest index wins.
int asset_get_index(std::string_view name) {
  auto& a = assets();
  auto find = [&](const auto& v) -> int {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i].present && v[i].name == name) return static_cast<int>(i);
    return -1;
  };
  if (int i = find(a.sprites); i >= 0) return i;
  if (int i = find(a.sounds); i >= 0) return i;
  if (int i = find(a.fonts); i >= 0) return i;
  if (int i = find(a.shaders); i >= 0) return i;
  return g_object_index ? g_object_index(name) : -1;
}

}  // namespace mv
