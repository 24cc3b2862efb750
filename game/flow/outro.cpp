/*
 * Scrolls the credits up the room and then restarts the game. on_create starts the looping music
 * and takes the text, which is built once; on_draw moves the scroll distance yy on by 2 a frame,
 * and both the fades and the closing cover are timed by yy. on_draw_gui stays idle until yy passes
 * 6000, then whitens the view, releases the board controller's resources and restarts.
 */
#include "game/flow/outro.h"

#include "audio/audio.h"
#include "engine/runtime.h"
#include "base/value.h"
#include "game/flow/ctrl.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {

constexpr int kSndCredits = 38;
constexpr int kFontCredits = 0;

// Each entry ends in a line break, the last one too, which is why the text has 101 lines and ends
// in an empty one. The runs of empty lines hold space for the title and pictures that on_draw
// places by fixed offsets, so adding or removing a line here means checking those offsets.
std::string build_credits() {
  std::string t;
  auto line = [&t](const char* s) {
    t += s;
    t += "\r\n";
  };
  auto empty = [&line](int n) {
    for (int i = 0; i < n; ++i) line("");
  };
  empty(7);                                                     // 0-6
  line("Design and concept by Lidia Marchetti");                // 7
  empty(2);                                                     // 8-9
  line("Scientific contents by Paolo Ferrante, Giulia Serra, Marco Villa, Elena Rinaldi "
       "and Tommaso Greco");                                    // 10
  empty(3);                                                     // 11-13
  line("Cite this game as");                                    // 14
  empty(1);                                                     // 15
  line("Ferrante P., Serra G., Villa M., Rinaldi E., Greco T. Marivelle: a serious game to "
       "deal with Sea Level Rise");                             // 16
  empty(7);                                                     // 17-23
  line("Developed by Orvanta");                                 // 24
  empty(6);                                                     // 25-30
  line("Game design, UI and UX by Sara Neri");                  // 31
  empty(1);
  line("3D Graphics by Davide Conti");                          // 33
  empty(1);
  line("2D Graphics by Chiara Rota, Luca Bo");                  // 35
  empty(1);
  line("Music by Risacca Sound Studio");                        // 37
  empty(1);
  line("Game development and production");                      // 39
  line("by Andrea Colombo");                                    // 40
  empty(1);
  line("www.orvanta.example");                                  // 42
  empty(6);                                                     // 43-48
  line("LIDOMARE-2");                                           // 49
  empty(1);
  line("Sea level rise scenarios along ");                      // 51
  line("the mediterranean coast");                              // 52
  empty(1);
  line("www.lidomare2.example");                                // 54
  empty(12);                                                    // 55-66
  line("Funded by the Blue Coasts Fund");                       // 67
  empty(9);                                                     // 68-76
  line("Commissioned by Torvel");                               // 77
  line("www.torvel-institute.example");                         // 78
  empty(20);                                                    // 79-98
  line("Thanks for playing!");                                  // 99
  return t;                                                     // line 100 is empty
}

}  // namespace

const std::string& Outro::credits_text() {
  // Built on the first call and kept for the life of the program, so later credits rolls reuse it.
  static const std::string t = build_credits();
  return t;
}

void Outro::on_pre_create() {}

void Outro::on_create() {
  yy = 0;
  audio_stop_all();
  audio_play_sound(kSndCredits, 1, true);
  // Half pitch also halves the playing speed.
  audio_sound_pitch(kSndCredits, 0.5);
  screen_alpha = 0;
  testo = credits_text();
}

void Outro::on_draw() {
  const double rw = room_width(), rh = room_height();
  draw_set_colour(c_white);
  draw_set_font(kFontCredits);
  draw_set_halign(fa_center);
  // The title sits 100 below the start of the text, inside the seven empty lines that open it.
  draw_text_ext_transformed(rw / 2, rh - yy + 100, "Marivelle", 100, 1800, 1, 1, 0);
  draw_set_alpha(image_alpha);
  draw_text_ext_transformed(rw / 2, rh - yy, testo, 100, 1800, 0.5, 0.5, 0);
  draw_set_alpha(1);
  // The pictures share the text's scroll but not its layout. They are drawn with alpha back at 1,
  // so the fade of image_alpha does not touch them.
  draw_sprite_ext(0, 0, rw / 2, rh - yy + 1600, 0.5, 0.5, 0, c_white, 1);
  draw_sprite_ext(104, 0, rw / 2, rh - yy + 3150, 0.75, 0.75, 0, c_white, 1);
  draw_sprite_ext(22, 0, rw / 2, rh - yy + 3800 - 330, 0.5, 0.5, 0, c_white, 1);
  draw_sprite_ext(19, 0, rw / 2, rh - yy + 4500 - 550, 0.5, 0.5, 0, c_white, 1);
  yy += 2;
  // From full opacity the text takes 200 frames to vanish, while yy goes from 5502 to 5900, before
  // the cover starts.
  if (num_gt(yy, 5500)) image_alpha -= 0.005;
  // yy passes through 5500 exactly once because it starts at 0 and moves by 2; another step size
  // must still land on it. The gain then falls to 0 over 5000 milliseconds.
  if (num_eq(yy, 5500)) audio_sound_gain(kSndCredits, 0, 5000);
}

void Outro::on_draw_gui() {
  // The cover takes 40 frames. Once screen_alpha counts as 1 this test shuts the handler off, so
  // the restart below has to happen in the same call that reaches 1.
  if (!(num_lt(screen_alpha, 1) && num_gt(yy, 6000))) return;
  screen_alpha += 0.025;
  draw_set_alpha(screen_alpha);
  draw_rectangle_colour(0, 0, room_width(), room_height(), c_white, c_white, c_white, c_white,
                        false);
  draw_set_alpha(1);
  if (screen_alpha > 1 || num_eq(screen_alpha, 1)) {
    // The restart discards the board controller without its destroy handler: free what
    // it made, or every game would leave its four avatars and panels behind.
    with<Ctrl>(ctrl, [](Ctrl& c) { c.release_resources(); });
    audio_stop_all();
    game_restart();
  }
}

}  // namespace game
