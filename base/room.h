#pragma once
// Room layouts as the data file gives them, and the running room's layers, views and
// cameras as the engine holds them and the drawing reads them.
#include <string>
#include <vector>

namespace mv {

// Where and how a room places something drawn from a sprite.
struct Placement {
  double x = 0, y = 0;
  double xscale = 1, yscale = 1, angle = 0, alpha = 1;
  int colour = 0xFFFFFF;
  double image_index = 0;
};

struct PlacedInstance : Placement {
  int object = -1;
  double image_speed = 1;
  std::string creation_code;  // key of registered creation code, or empty
};

struct LayerDef {
  std::string name;
  double depth = 0;
  bool visible = true;
  enum class Kind { instances, background, assets } kind = Kind::instances;
  // Background layers.
  int sprite = -1;
  int colour = 0;       // 24-bit, blue high
  double alpha = 1;
  bool htiled = false, vtiled = false, stretch = false;
  double x = 0, y = 0, hspeed = 0, vspeed = 0;
  std::vector<PlacedInstance> instances;  // instances layers
  struct AssetSprite : Placement {
    int sprite = -1;
  };
  std::vector<AssetSprite> sprites;  // asset layers
};

struct ViewDef {
  bool visible = false;
  double x = 0, y = 0, w = 2048, h = 1152;  // camera in room coordinates
  double port_x = 0, port_y = 0, port_w = 2048, port_h = 1152;
};

struct RoomDef {
  int index = -1;
  std::string name;
  double width = 2048, height = 1152;
  double speed = 60;
  bool persistent = false;
  bool views_enabled = false;
  std::vector<ViewDef> views;  // up to 8
  int background_colour = 0;
  bool clear_display = true;
  std::string creation_code;
  std::vector<LayerDef> layers;
};

struct Layer {
  int id = -1;
  std::string name;
  double depth = 0;
  bool visible = true;
  LayerDef def;  // background and asset content
  double x = 0, y = 0;
};

struct View {
  bool visible = false;
  int camera = -1;
  double port_x = 0, port_y = 0, port_w = 2048, port_h = 1152;
  int surface = -1;  // draw this view into a surface (view_set_surface_id)
};

struct Camera {
  double x = 0, y = 0, w = 2048, h = 1152;
};

}  // namespace mv
