// The walk's checkpoint: one saved state of the run in "platform_save.ini", written ten
// steps after the start and after each checkpoint flag, read back after a lost life.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/runtime.h"
#include "base/value.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/walk/level.h"
#include "game/walk/platform_player.h"
#include "game/walk/water.h"
#include "io/files.h"

using namespace mv;

namespace game {

namespace {

constexpr const char* kFile = "platform_save.ini";
// The section of the scroll distance and the year is spelled so in the file.
constexpr const char* kGlobal = "glboal";

/// The six values of a save, as read (or the defaults of a file that counts as absent).
struct Saved {
  double yspan = 0, year = 2030, sea_y = 0, bck_y = 0, x = 0, y = 0;
};

/// The save in the file, checked: a value that is not finite or lies outside its range
/// (the year 2030 to 2100, the positions inside the room) makes the whole file count as
/// absent, with one line on stderr.
Saved read_save() {
  Saved v;
  v.yspan = ini_read_real(kGlobal, "y", 0);
  v.year = ini_read_real(kGlobal, "year", 2030);
  v.bck_y = ini_read_real("background", "y", 0);
  v.sea_y = ini_read_real("water", "y", 0);
  v.x = ini_read_real("player", "x", 0);
  v.y = ini_read_real("player", "y", 0);
  const double rw = room_width(), rh = room_height();
  struct Check {
    const char* name;
    double value, lo, hi;
  };
  const Check checks[] = {{"the scroll distance", v.yspan, -HUGE_VAL, HUGE_VAL},
                          {"the year", v.year, 2030, 2100},
                          {"the background offset", v.bck_y, -HUGE_VAL, HUGE_VAL},
                          {"the sea line", v.sea_y, 0, rh},
                          {"the player's x", v.x, 0, rw},
                          {"the player's y", v.y, 0, rh}};
  for (const Check& c : checks) {
    if (std::isfinite(c.value) && c.value >= c.lo && c.value <= c.hi) continue;
    std::fprintf(stderr, "marivelle: %s holds %s = %s, out of its range; the save is not used\n",
                 kFile, c.name, std::to_string(c.value).c_str());
    return {};
  }
  return v;
}

}  // namespace

bool walk_save_checkpoint(PlatformPlayer& p) {
  // A figure already below the room would be put back there to fall again; the last save
  // stays.
  if (num_eq(p.death, 1) || num_gt(p.y, room_height())) return false;
  ini_open(kFile);
  ini_write_real(kGlobal, "y", p.yspan);
  ini_write_real(kGlobal, "year", p._current_year);
  if (Water* sea = first<Water>()) ini_write_real("water", "y", sea->y);
  ini_write_real("background", "y", p.bck_y);
  ini_write_real("player", "x", p.x);
  ini_write_real("player", "y", p.y);
  ini_close();
  globals().s_mem = globals().s;
  return true;
}

void walk_restore_checkpoint(PlatformPlayer& p) {
  Globals& g = globals();
  g.s = g.s_mem;
  g.respawn = 1;  // the next step lifts the player and the world back into view
  ini_open(kFile);
  const Saved v = read_save();
  ini_close();
  const double d = v.yspan;
  p.yspan = d;
  p._current_year = v.year;
  p.bck_y = v.bck_y;
  // The level's pieces stand where the saved scroll distance puts them; the items taken
  // since the save come back, the falling platforms are armed again.
  level_restore(d, p.chk_session_time);
  each<Water>([&v](Water& w) { w.y = v.sea_y; });
  p.x = v.x;
  p.y = v.y;
  p.alpha_screen = 0;
  p.death = 0;
  p.session_time = p.chk_session_time;
}

}  // namespace game
