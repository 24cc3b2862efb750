// The recording renderer: what each drawing built-in records (texts with their position,
// alignment and colour, sprites, surfaces and shapes), for the headless runner's trace
// and the game's tests. Recording works the same whichever backend rasterises.
#include "gfx/internal.h"

namespace mv {
namespace gfx {

void record(DrawRecord r) {
  State& s = st();
  if (!s.recording) return;
  r.gui = s.in_gui;
  s.records.push_back(std::move(r));
}

void record_shape(const char* name, double x, double y) {
  if (!st().recording) return;
  DrawRecord r;
  r.kind = DrawRecord::Kind::shape;
  r.text = name;
  r.x = x;
  r.y = y;
  r.colour = st().colour;
  r.alpha = st().alpha;
  record(std::move(r));
}

void record_text(double x, double y, const std::string& s, double xs, double ys, double ang,
                 int col, double alpha) {
  if (!st().recording) return;
  DrawRecord r;
  r.kind = DrawRecord::Kind::text;
  r.text = s;
  r.x = x;
  r.y = y;
  r.halign = st().halign;
  r.valign = st().valign;
  r.colour = col;
  r.alpha = alpha;
  r.font = st().font;
  r.xscale = xs;
  r.yscale = ys;
  r.angle = ang;
  record(std::move(r));
}

void record_sprite(int spr, double sub, double x, double y, double xs, double ys, double rot,
                   int col, double alpha, DrawRecord::Kind kind) {
  if (!st().recording) return;
  DrawRecord r;
  r.kind = kind;
  r.sprite = spr;
  r.frame = sub;
  r.x = x;
  r.y = y;
  r.xscale = xs;
  r.yscale = ys;
  r.angle = rot;
  r.colour = col;
  r.alpha = alpha;
  record(std::move(r));
}

}  // namespace gfx

using namespace gfx;

// ---- What was drawn ----

void draw_record_enable(bool on) { st().recording = on; }
const std::vector<DrawRecord>& draw_records() { return st().last; }
std::vector<std::string> drawn_texts() {
  std::vector<std::string> out;
  for (auto& r : st().last)
    if (r.kind == DrawRecord::Kind::text) out.push_back(r.text);
  return out;
}

}  // namespace mv
