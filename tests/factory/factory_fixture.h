#pragma once
// The factory room (room 5) on the real data folder, stepped headless: its controller, the
// category tabs and the staff widgets, with the controller's own clocks held so that a
// test sees only what it does itself.
#include <string>
#include <vector>

#include "base/maths.h"
#include "engine/runtime.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/factory/tasto_categoria.h"
#include "game/factory/tasto_dipendente.h"
#include "game/factory/tasto_scelta.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/tasto.h"
#include "support/game_fixture.h"

namespace factorytest {

using game::CtrlFabbrica;
using game::PopUp;
using game::Tasto;
using game::TastoCategoria;
using game::TastoDipendente;
using game::TastoScelta;

class FactoryTest : public mvtest::GameTest {
 protected:
  /// Enters room 5. The controller's month, year and tutorial alarms are disarmed. Where
  /// the controller's start-up has not made the tabs and the staff panel, they are made
  /// here as it makes them.
  CtrlFabbrica& enter_factory() {
    start(game::rm_factory);
    f = first<CtrlFabbrica>();
    EXPECT_NE(f, nullptr);
    f->alarm[0] = f->alarm[1] = f->alarm[2] = -1;
    if (count(game::tasto_categoria) == 0) {
      f->violet = mv::make_colour_rgb(72, 40, 167);
      f->dkk_gray = mv::make_colour_rgb(147, 147, 147);
      f->image_blend = mv::merge_color(65535, 128, 0.5);
      for (int k = 0; k < 3; ++k)
        mv::create_on_layer<TastoCategoria>(1300 + 250 * k, 950, "Interface").index = k;
      mv::with(f->id, [this](mv::Instance&) { game::make_staff_panel(*f); });
    }
    return *f;
  }
  /// Replaces the employee and candidate tables: employee k is "E<k>" with skill 3, k km,
  /// satisfaction 10 k, age 30 + k, petrol car; candidate k is "C<k>" with skill k, 2 k km,
  /// satisfaction 50, age 20 + k, vehicle k mod 3.
  void staff(int employees, int candidates) {
    f->dipendente.assign(1, {});
    f->candidato.assign(1, {});
    for (int k = 1; k <= employees; ++k)
      f->dipendente.push_back({"E" + std::to_string(k), 3, k, 10 * k, 30 + k, 1});
    for (int k = 1; k <= candidates; ++k)
      f->candidato.push_back({"C" + std::to_string(k), k, 2 * k, 50, 20 + k, k % 3});
    f->n_dipendenti = employees;
    f->n_candidati = candidates;
  }
  /// One frame drawn without a step (no alarm, step or input phase runs).
  void draw() {
    if (engine().hooks.draw_frame)
      engine().hooks.draw_frame();
    else
      engine().draw_passes();
  }

  TastoCategoria& tab(int index) {
    TastoCategoria* found = nullptr;
    mv::each<TastoCategoria>([&](TastoCategoria& t) {
      if (t.index == index) found = &t;
    });
    EXPECT_NE(found, nullptr) << "no tab " << index;
    return *found;
  }
  /// The staff widget with this caption (the first made), or nullptr.
  TastoDipendente* staff_widget(const std::string& text) {
    TastoDipendente* found = nullptr;
    mv::each<TastoDipendente>([&](TastoDipendente& d) {
      if (!found && d.text == text) found = &d;
    });
    return found;
  }
  std::vector<TastoDipendente*> rows() {
    std::vector<TastoDipendente*> out;
    mv::each<TastoDipendente>([&](TastoDipendente& d) {
      if (d.color != mv::c_white) out.push_back(&d);
    });
    return out;
  }
  std::vector<TastoScelta*> choice_buttons() { return all<TastoScelta>(); }
  /// Runs an instance's left-press handler at once, as a press (or event_perform) does.
  void press(mv::Instance& i) {
    mv::Engine::Scope scope(&i, nullptr);
    i.on_left_pressed();
  }
  /// A left click in the middle of an instance's box, taken in the next step.
  void click(const mv::Instance& i) {
    click_room(i.x + i.image_xscale / 2, i.y + i.image_yscale / 2);
    step();
  }
  /// The texts of the last frame's text records.
  bool drawn_at(const std::string& s, double x, double y) const {
    for (const auto& r : records())
      if (r.kind == mv::DrawRecord::Kind::text && r.text == s && r.x == x && r.y == y) return true;
    return false;
  }

  CtrlFabbrica* f = nullptr;
};

}  // namespace factorytest
