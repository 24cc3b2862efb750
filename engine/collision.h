#pragma once
// Collision masks and queries. An instance's mask comes from its `mask_index` sprite, or
// its `sprite_index` when that is -1, scaled and rotated with the instance; its kind is
// the sprite's (box, ellipse or precise: the frame's opaque pixels, loaded from the
// frame's PNG when first needed). The rules (edges, granularity, already overlapping)
// are written down in docs/engine-rules.md.
#include "engine/instance.h"

namespace mv {

/// A box in room coordinates: left and top edges inside, right and bottom edges outside.
struct Box {
  double left = 0, top = 0, right = -1, bottom = -1;
  bool empty() const { return right <= left || bottom <= top; }
};

/// The axis-aligned bounding box of an instance's mask in room coordinates
/// (empty without a sprite or mask). For a rotated instance it encloses the turned mask.
Box instance_bbox(const Instance& inst);
/// The same box with the instance placed at (x, y).
Box instance_bbox_at(const Instance& inst, double x, double y);
/// True when the point lies inside the instance's mask (its shape: box, ellipse or
/// opaque pixels); with `precise` false, inside its bounding box.
bool instance_contains_point(const Instance& inst, double px, double py, bool precise = true);
/// True when two instances' masks overlap (the first placed at x, y).
bool instances_overlap_at(const Instance& a, double x, double y, const Instance& b);

// Built-ins. `obj` is an object index (descendants count), an instance id or `all`;
// `prec` asks for the other instances' mask shapes (false: their bounding boxes);
// `notme` skips the running instance. They return an instance id or noone.
int collision_point(double x, double y, int obj, bool prec, bool notme);
/// The rectangle includes both corners.
int collision_rectangle(double x1, double y1, double x2, double y2, int obj, bool prec, bool notme);
int collision_line(double x1, double y1, double x2, double y2, int obj, bool prec, bool notme);
int collision_circle(double x, double y, double r, int obj, bool prec, bool notme);
/// The running instance moved to (x, y): does its mask meet an instance of `obj`?
/// It never meets itself.
bool place_meeting(double x, double y, int obj);
/// The running instance moved to (x, y): is it clear of every solid instance?
bool place_free(double x, double y);
/// The running instance moved to (x, y): is it clear of every instance of `obj`?
bool place_empty(double x, double y, int obj);
/// Moves the running instance in `dir` (degrees) by whole pixels, up to `maxdist`
/// (0 or less: 1000), and stops at the last position clear of solid instances. An
/// instance that already overlaps one does not move.
void move_contact_solid(double dir, double maxdist);
/// Moves the running instance in `dir` a pixel at a time, at most `maxdist` (0 or less:
/// 1000), until it no longer overlaps a solid instance.
void move_outside_solid(double dir, double maxdist);
/// The gap between the running instance's bounding box and the nearest instance of
/// `obj`'s (0 when they touch or overlap; 1000000 when there is none).
double distance_to_object(int obj);
double distance_to_point(double x, double y);

/// Forgets the loaded pixel masks (a new data folder, tests).
void collision_masks_clear();

}  // namespace mv
