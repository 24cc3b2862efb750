#pragma once
// The loading screen, and the fade that ends a mini-game and goes back to the board.

namespace game {

/// Covers the room with white and writes "LOADING..." at its centre in font asset 0 and
/// `text_colour`. Leaves the alignment at left and top.
void draw_loading_screen(int text_colour);
/// The same over an area of `width` by `height` from (0, 0): the GUI layer's, for a fade
/// drawn in a GUI pass.
void draw_loading_screen(int text_colour, double width, double height);

/// One frame of a mini-game's end: the room whitens by 0.01 a frame (`alpha_screen`); from
/// 0.95 the board's panels are freed, to be drawn afresh, and the loading screen shows;
/// at 1 the sound stops and the game goes back to the board.
void fade_back_to_board(double& alpha_screen);
/// The same fade over an area of `width` by `height` from (0, 0).
void fade_back_to_board(double& alpha_screen, double width, double height);

}  // namespace game
