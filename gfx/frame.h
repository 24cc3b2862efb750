#pragma once
// The frame structure the engine's draw phase calls into: one frame, per view the room
// passes, then the GUI passes. The graphics module maps them onto its renderer.
namespace mv {

struct Layer;

void gfx_begin_frame();
void gfx_begin_view(int view);
void gfx_end_view(int view);
void gfx_begin_gui();
void gfx_end_frame();
/// Draws a background or asset layer's content.
void draw_layer_content(const Layer& layer);

}  // namespace mv
