#pragma once
// The loading screen, and the fade that ends a mini-game and goes back to the board.

namespace game {

/// Covers the room with white and writes "LOADING..." at its centre in font asset 0 and
/// `text_colour`. Leaves the alignment at left and top.
void draw_loading_screen(int text_colour);

/// One frame of a mini-game's end: the room whitens by 0.01 a frame (`alpha_screen`); from
/// 0.95 the board's panels are freed, to be drawn afresh, and the loading screen shows;
/// at 1 the sound stops and the game goes back to the board.
void fade_back_to_board(double& alpha_screen);

}  // namespace game
