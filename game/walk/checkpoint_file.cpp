// The walk's checkpoint: one saved state of the run in "platform_save.ini", written ten
// steps after the start and after each checkpoint flag, read back after a lost life.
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

}  // namespace

bool walk_save_checkpoint(PlatformPlayer& p) {
  if (num_eq(p.death, 1)) return false;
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
  const double d = ini_read_real(kGlobal, "y", 0);
  p.yspan = d;
  p._current_year = ini_read_real(kGlobal, "year", 2030);
  p.bck_y = ini_read_real("background", "y", 0);
  // The level's pieces stand where the saved scroll distance puts them; the items taken
  // since the save come back, the falling platforms are armed again.
  level_restore(d, p.chk_session_time);
  const double sea_y = ini_read_real("water", "y", 0);
  each<Water>([sea_y](Water& w) { w.y = sea_y; });
  p.x = ini_read_real("player", "x", 0);
  p.y = ini_read_real("player", "y", 0);
  ini_close();
  p.alpha_screen = 0;
  p.death = 0;
  p.session_time = p.chk_session_time;
}

}  // namespace game
