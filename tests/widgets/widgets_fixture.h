#pragma once
// Rooms made in code with the layers the widgets use (board, walk, factory, coast and the
// onboarding), the game's objects registered, a fixed seed, and helpers to press buttons,
// open pop-ups and find what they made.
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio.h"
#include "base/assets.h"
#include "engine/runtime.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/flow/ctrl.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"
#include "platform/input.h"
#include "base/system.h"
#include "support/game_objects_fixture.h"

namespace wtest {

inline constexpr int rm_intro = 0;

class WidgetsTest : public mvtest::GameObjectsTest {
 protected:
  void SetUp() override {
    GameObjectsTest::SetUp();
    mv::audio_stop_all();
    // The one-pixel click box of the buttons and the text field.
    auto& sprites = mv::assets().sprites;
    if (sprites.size() <= game::spr_pixel) sprites.resize(game::spr_pixel + 1);
    mv::SpriteAsset pixel;
    pixel.present = true;
    pixel.name = "spr_pixel";
    pixel.width = pixel.height = 1;
    pixel.frames = {""};
    pixel.bbox_right = pixel.bbox_bottom = 0;
    sprites[game::spr_pixel] = pixel;
    const std::vector<std::pair<std::string, double>> layers = {
        {"Instances", 0},      {"Sopra", -100},      {"sopra", -200},
        {"oltre_sopra", -300}, {"tasti_quiz", -400}, {"Interface", -500}};
    rooms({mvtest::make_room(rm_intro, "intro_room", layers),
           mvtest::make_room(game::rm_end_room, "end_room", layers),
           mvtest::make_room(game::rm_walk, "platform_room", layers),
           mvtest::make_room(game::rm_factory, "factory", layers),
           mvtest::make_room(game::rm_coast, "coast", layers),
           mvtest::make_room(game::rm_game, "game", layers)},
          {rm_intro, game::rm_game});
  }

  void enter(int room) { engine().start(room); }

  /// The factory's controller with an empty company: no staff, no candidates, no costs,
  /// none of the panel its start-up makes and no clock armed, for tests that set up only
  /// what they need.
  static game::CtrlFabbrica& bare_factory() {
    game::CtrlFabbrica& f = mv::create_on_layer<game::CtrlFabbrica>(0, 0, "Instances");
    mv::instance_destroy(game::tasto_dipendente);
    mv::instance_destroy(game::tasto_categoria);
    f.dipendente.resize(1);
    f.candidato.resize(1);
    f.n_dipendenti = f.n_candidati = 0;
    f.totale_costi = f.co2 = f.offerta = f.talento_medio = 0;
    f.alarm[0] = f.alarm[1] = f.alarm[2] = -1;
    return f;
  }

  /// A left press on the button, delivered as the engine delivers it.
  static void press(game::Tasto& b) {
    mv::Engine::Scope scope(&b, nullptr);
    b.on_left_pressed();
  }

  /// A button as its creators make it.
  static game::Tasto& button(std::string_view text, double x = 100, double y = 100,
                             const char* layer = "tasti_quiz") {
    game::Tasto& b = mv::create_on_layer<game::Tasto>(x, y, layer);
    b.text = std::string(text);
    return b;
  }

  /// A pop-up as the openers make it; the caller sets further parameters.
  static game::PopUp& popup(std::string_view testo, double hmargin = 150) {
    game::PopUp& p = mv::create_on_layer<game::PopUp>(0, 0, "oltre_sopra");
    p.testo = std::string(testo);
    p.hmargin = hmargin;
    return p;
  }

  /// The living buttons with this caption, oldest first.
  static std::vector<game::Tasto*> buttons(std::string_view text) {
    std::vector<game::Tasto*> out;
    mv::each<game::Tasto>([&](game::Tasto& t) {
      if (t.text == text) out.push_back(&t);
    });
    return out;
  }

  static int count(int obj) { return mv::instance_number(obj); }

  static game::Ctrl& board_controller() {
    if (auto* c = mv::first<game::Ctrl>()) return *c;
    return mv::create_on_layer<game::Ctrl>(0, 0, "Instances");
  }
};

}  // namespace wtest
