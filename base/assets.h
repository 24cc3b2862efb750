#pragma once
// The asset tables of the data file, by index: what every module needs to know about a
// sprite, sound, font or shader without loading its pixels or samples. The graphics,
// audio and collision modules load the content from the files named here.
#include <string>
#include <string_view>
#include <vector>

namespace mv {

enum class MaskKind { box, precise, ellipse };

struct SpriteAsset {
  bool present = false;
  std::string name;
  int width = 0, height = 0;
  int xorigin = 0, yorigin = 0;
  std::vector<std::string> frames;  // PNG files, relative to the data folder
  MaskKind mask = MaskKind::box;
  // Collision bounding box in sprite pixels (inclusive), as the data file gives it.
  int bbox_left = 0, bbox_top = 0, bbox_right = -1, bbox_bottom = -1;
  double speed = 1;  // frames per step at image_speed 1
  bool dynamic = false;  // added at run time (sprite_add, sprite_create_from_surface)
};

struct SoundAsset {
  bool present = false;
  std::string name;
  std::string file;  // Ogg Vorbis, relative to the data folder
  bool stream = false;  // music: streamed, not decoded up front
  double gain = 1;
};

struct FontAsset {
  bool present = false;
  std::string name;
  std::string file;  // glyph description JSON, relative to the data folder
  double size = 0;
};

struct ShaderAsset {
  bool present = false;
  std::string name;
  std::string vertex, fragment;  // GLSL files, relative to the data folder
};

struct AssetTables {
  std::string data_dir;  // the folder the data file was read from
  std::vector<SpriteAsset> sprites;
  std::vector<SoundAsset> sounds;
  std::vector<FontAsset> fonts;
  std::vector<ShaderAsset> shaders;
};

/// The tables of the loaded data file.
AssetTables& assets();

const SpriteAsset* sprite_asset(int index);
const SoundAsset* sound_asset(int index);
const FontAsset* font_asset(int index);
const ShaderAsset* shader_asset(int index);

/// Adds a sprite entry at run time and returns its index.
int add_sprite_asset(SpriteAsset s);

// Built-ins on sprite metadata.
bool sprite_exists(int spr);
double sprite_get_width(int spr);
double sprite_get_height(int spr);
double sprite_get_xoffset(int spr);
double sprite_get_yoffset(int spr);
double sprite_get_number(int spr);
std::string sprite_get_name(int spr);
/// The index of a sprite, sound, font, shader or object named so, or -1.
int asset_get_index(std::string_view name);
/// How `asset_get_index` finds an object by name: the object registry hands it over when
/// the program starts (no objects are known before).
void set_object_index_lookup(int (*lookup)(std::string_view name));

}  // namespace mv
