#pragma once
// Collision masks and queries. A mask is the sprite's (or mask_index's) bounding box,
// scaled and rotated with the instance; precise masks test the frame's opaque pixels.
#include "engine/instance.h"

namespace mv {

struct Box {
  double left = 0, top = 0, right = -1, bottom = -1;
  bool empty() const { return right < left || bottom < top; }
};

/// The axis-aligned bounding box of an instance's mask in room coordinates
/// (empty without a sprite or mask).
Box instance_bbox(const Instance& inst);
/// The same box with the instance placed at (x, y).
Box instance_bbox_at(const Instance& inst, double x, double y);
/// True when the point lies inside the instance's mask.
bool instance_contains_point(const Instance& inst, double px, double py);
/// True when two instances' masks overlap (the first placed at x, y).
bool instances_overlap_at(const Instance& a, double x, double y, const Instance& b);

// Built-ins. `obj` is an object index, an instance id or `all`; `prec` asks for
// precise masks; `notme` skips the running instance. They return an instance id or noone.
int collision_point(double x, double y, int obj, bool prec, bool notme);
int collision_rectangle(double x1, double y1, double x2, double y2, int obj, bool prec, bool notme);
int collision_line(double x1, double y1, double x2, double y2, int obj, bool prec, bool notme);
int collision_circle(double x, double y, double r, int obj, bool prec, bool notme);
/// The running instance moved to (x, y): does it meet `obj`?
bool place_meeting(double x, double y, int obj);
/// The running instance moved to (x, y): is it clear of every solid instance?
bool place_free(double x, double y);
bool place_empty(double x, double y, int obj);
/// Moves the running instance in `dir` (degrees) up to `maxdist` pixels (-1 or 0 for a
/// default of 1000) until it touches a solid instance.
void move_contact_solid(double dir, double maxdist);
/// Moves the running instance in `dir` until it no longer overlaps a solid instance.
void move_outside_solid(double dir, double maxdist);
/// The distance between the running instance's box and the nearest instance of `obj`.
double distance_to_object(int obj);
double distance_to_point(double x, double y);

}  // namespace mv
