/*
 * Works out an instance's sprite size, mask box and default drawing from its current fields on
 * each call, caching nothing.
 */
#include "engine/instance.h"

#include "base/assets.h"
#include "engine/collision.h"
#include "engine/runtime.h"
#include "gfx/draw.h"

namespace mv {

// Starts with the alarms disarmed; the array has no initializer, so its counters would otherwise
// be indeterminate.
Instance::Instance() { alarm.fill(-1); }

double Instance::sprite_width() const { return sprite_get_width(sprite_index) * image_xscale; }
double Instance::sprite_height() const { return sprite_get_height(sprite_index) * image_yscale; }
double Instance::image_number() const { return sprite_get_number(sprite_index); }

double Instance::bbox_left() const { return instance_bbox(*this).left; }
double Instance::bbox_right() const { return instance_bbox(*this).right; }
double Instance::bbox_top() const { return instance_bbox(*this).top; }
double Instance::bbox_bottom() const { return instance_bbox(*this).bottom; }

void draw_self() {
  Instance& i = self();
  draw_sprite_ext(i.sprite_index, i.image_index, i.x, i.y, i.image_xscale, i.image_yscale,
                  i.image_angle, i.image_blend, i.image_alpha);
}

void Instance::on_draw() {
  // draw_self draws self(), not this, so the instance must be the running one when the event is
  // called.
  if (sprite_index >= 0) draw_self();
}

}  // namespace mv
