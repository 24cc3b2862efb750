#pragma once
// The frame structure the engine's draw phase calls into: one frame, per view the room
// passes, then the GUI passes. The graphics module maps them onto its renderer.
namespace mv {

struct Camera;
struct Layer;
struct RoomDef;
struct View;

/// What the frame reads of the running game: the room (none before one starts), its
/// size, and where each of the eight views looks. The engine hands it over when the
/// program starts.
struct GfxScene {
  const RoomDef* room = nullptr;
  double room_width = 2048, room_height = 1152;
  bool views_enabled = false;
  View* views = nullptr;  // eight
  const Camera* cameras = nullptr;
  int camera_count = 0;
};
void gfx_set_scene(GfxScene (*scene)());
/// The scene handed over; before that, a fresh game's (no room, views off).
GfxScene gfx_scene();

void gfx_begin_frame();
void gfx_begin_view(int view);
/// The effects below the instances: over what draw begin drew, under the Draw pass.
void gfx_draw_effects_below();
/// The effects above the instances, then the view's end.
void gfx_end_view(int view);
void gfx_begin_gui();
void gfx_end_frame();
/// Draws a background or asset layer's content.
void draw_layer_content(const Layer& layer);

/// Puts the drawing state back as a fresh program has it (white, opaque, no font, left
/// and top, normal blending, all channels written, no shader, no targets). Tests use it.
void gfx_reset_state();

/// Counters of the last drawn frame (all zero with the null renderer).
struct GfxFrameStats {
  int draw_calls = 0, batches = 0, target_switches = 0, shader_switches = 0,
      texture_switches = 0, triangles = 0;
};
GfxFrameStats gfx_frame_stats();

}  // namespace mv
