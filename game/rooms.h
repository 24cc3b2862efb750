#pragma once
// Room indices the game code names.
namespace game {

inline constexpr int rm_end_room = 1;   // credits
inline constexpr int rm_walk = 4;       // the walk (platform_room)
inline constexpr int rm_factory = 5;
inline constexpr int rm_coast = 6;
inline constexpr int rm_game = 7;       // the board

}  // namespace game
