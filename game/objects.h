#pragma once
// The game's object types by their fixed indices.
namespace game {

enum Obj : int {
  obj_player_thermal = 0,
  GM_WV_TEST = 1,
  outro = 2,
  tasto_categoria = 3,
  checkpoint = 4,
  test_map = 5,
  tasto_scelta = 6,
  obj_controller_thermal = 7,
  obj_controller_wave = 8,
  water = 9,
  intro = 10,
  quiz = 11,
  vita = 12,
  ctrl_costruzioni = 13,
  tasto_dipendente = 14,
  platform_player = 15,
  obj_controller_refraction = 16,
  ctrl_fabbrica = 17,
  cade_obj = 18,
  terreno = 19,
  solid_obj = 20,
  video = 21,
  export_texture = 22,
  obj_player_wave = 23,
  input_text_mask = 24,
  obj_player_refraction = 25,
  ruota = 26,
  ctrl = 27,
  pop_up = 28,
  item = 29,
  place_tasto = 30,
  tasto = 31,
  ico_snd = 32,
};

/// Sprites that objects take from the data file without the code naming them otherwise:
/// a one-pixel sprite with its origin at the top-left corner, whose scaled box is the click
/// area of the buttons and the text field, and the mute icon's speaker.
inline constexpr int spr_pixel = 2;
inline constexpr int spr_ico_snd = 3;
/// The onboarding's own sprite: the first of its three logos.
inline constexpr int spr_intro_logo = 4;

/// Registers every object type, the rooms' creation code and the restart hook.
void register_game();

}  // namespace game
