#pragma once
// What the walk's level pieces share: the assets they name, and the restore's pass over
// the whole level after a lost life.
namespace game {

// Sprites the pieces draw or collide with.
inline constexpr int spr_halo = 36;          // the light rays behind items and extra lives
inline constexpr int spr_grass = 68;         // the grass tile set: nine pieces, 64 wide
inline constexpr int spr_cade = 71;          // a falling platform's collision box
// Object sprites, at indices no drawing code names (sizes in docs/sprites.md).
inline constexpr int spr_walk_player = 150;  // the walk figure's collision box, feet at the origin
inline constexpr int spr_solid = 151;        // a terrain block's 64 x 64 tile
inline constexpr int spr_checkpoint = 152;   // the checkpoint flag
inline constexpr int spr_vita = 153;         // the extra life
inline constexpr int spr_item_mask = 154;    // an item's collision shape (never drawn)
inline constexpr int spr_sea = 155;          // the sea

// Sounds of the level pieces.
inline constexpr int snd_vita = 5;           // an extra life taken
inline constexpr int snd_splash = 8;         // a falling platform reaches the sea
inline constexpr int snd_crack = 31;         // a falling platform gives way
inline constexpr int snd_checkpoint = 39;    // a checkpoint flag touched

/// Depth of terrain blocks and falling platforms.
inline constexpr double kTerrainDepth = 450;

/// The light rays behind an item or an extra life at (x, y): two faint additive copies of
/// the halo, turned by `r` and by -0.75 `r`. Left out, blend mode changes and all, where
/// neither copy can show: the level holds many pieces out of sight.
void draw_halo(double x, double y, double r);

/// The restore's pass over the level: every terrain block, falling platform, item,
/// checkpoint flag and extra life still present goes to its start position plus the
/// scroll distance `d` of the save; items taken after the save (`time_preso` above
/// `chk_session_time`) come back to their start x; falling platforms are re-armed.
void level_restore(double d, double chk_session_time);

}  // namespace game
