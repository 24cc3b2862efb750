// The factory's category tabs: a press selects the tab and rebuilds the panel above them
// (the staff sub-tabs and rows, or the buttons of the pending energy or product choice);
// the selected choice tab draws the choice panel.
#include "game/factory/tasto_categoria.h"

#include <string>

#include "audio/audio.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "base/strings.h"
#include "base/value.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/factory/tasto_dipendente.h"
#include "game/factory/tasto_scelta.h"
#include "game/globals.h"
#include "gfx/draw.h"

using namespace mv;

namespace game {

namespace {

// Runs the tabs that switch the factory panel between staff and the two kinds of pending choice. A
// press moves the selection, destroys the widgets of the previous panel and builds those of the
// new one from the controller's state. Drawing is separate: in each frame the selected choice tab
// reads the pending text again, splits it at "|" and lays out the options beside the costs. The
// text held by the controller is the shared state, so the press and the draw handler must count
// its options the same way.
constexpr int snd_tab = 9;
constexpr int spr_tab_icons = 20, spr_badge = 142, spr_no_staff = 9;
constexpr int fnt_text = 2;
constexpr int kWhite = 16777215;

int brown() { return merge_color(128, merge_color(4235519, 65535, 0.5), 0.5); }

/// The pending choice a choice tab answers.
const std::string& pending(const CtrlFabbrica& f, double index) {
  // An index other than 1 falls through to the product text, so callers rule out the staff tab
  // first. The result refers to the controller's own string.
  return index == 1 ? f.scelta_energia_da_fare : f.scelta_prodotto_da_fare;
}

// The index tells the button's answer: 1 or 2 for an option, 0 for a refusal. Lowering the depth
// by 100 brings the button in front of the panel that the tab draws.
TastoScelta& make_choice_button(double x, const char* text, double index) {
  TastoScelta& b = create_on_layer<TastoScelta>(x, 700, "Interface");
  b.text = text;
  b.depth -= 100;
  b.index = index;
  return b;
}

}  // namespace

void TastoCategoria::on_create() {
  image_xscale = 150;
  image_yscale = 150;
  index = 0;
  scale = 0.5;
  violet = make_colour_rgb(72, 40, 167);
  dkk_gray = make_colour_rgb(147, 147, 147);
  select = 0;
  marroncino = brown();
  // The index is still 0 on a new tab, so a test made here would select them all; the alarm puts
  // it off until the real numbers are set.
  alarm[0] = 1;
}

void TastoCategoria::on_alarm(int n) {
  // One step after creation the creator has numbered the tabs: the staff tab opens.
  if (n == 0 && index == 0) select = 1;
}

void TastoCategoria::on_left_pressed() {
  Globals& g = globals();
  if (g.pausa != 0) return;
  audio_play_sound(snd_tab, 1, false);
  // The selection is cleared on all tabs, this one included, before it is set here, which keeps at
  // most one tab selected.
  each<TastoCategoria>([](TastoCategoria& o) { o.select = 0; });
  select = 1;
  // Given an object type, this destroys its instances whichever tab made them, so it has to come
  // before the new widgets are built.
  instance_destroy(tasto_dipendente);
  instance_destroy(tasto_scelta);
  if (index == 0) {
    g.select = 0;
    each<CtrlFabbrica>([](CtrlFabbrica& f) { make_staff_panel(f); });
    return;
  }
  if (index != 1 && index != 2) return;
  g.select = index;
  const std::string p = pending(the<CtrlFabbrica>(), index);
  // Separators plus one: "a|b" gives 2. An empty text gives 1 as well, so the tests below also ask
  // for a text that is not empty.
  n_scelte = string_count("|", p) + 1;
  if (n_scelte == 2 && !p.empty()) {
    s1 = make_choice_button(1320, "Ok, let's do it", 1).id;
    s2 = make_choice_button(1675, "Ok, let's do it", 2).id;
  }
  if (n_scelte == 1 && !p.empty()) {
    // A single option gets an accept button and a refusal with index 0, told apart by its brown
    // fill.
    s1 = make_choice_button(1320, "Ok, let's do it", 1).id;
    TastoScelta& no = make_choice_button(1675, "Don't do it", 0);
    no.color = marroncino;
    s2 = no.id;
  }
}

void draw_choice_panel() {
  const double yy = 220;
  draw_set_colour(0);
  draw_set_alpha(0.2);
  draw_roundrect_ext(1249, yy - 1, 2001, yy + 683, 22, 22, false);
  draw_set_alpha(1);
  draw_set_colour(kWhite);
  draw_roundrect_ext(1250, yy, 2000, yy + 680, 20, 20, false);
}

void TastoCategoria::on_draw() {
  if (globals().pausa != 0) return;
  const double xs = image_xscale, ys = image_yscale;
  draw_set_colour(0);
  draw_set_alpha(0.2);
  draw_roundrect_ext(x - 2, y - 2, x + xs + 2, y + ys + 5, 22, 22, false);
  draw_set_alpha(1);
  draw_set_colour(kWhite);
  draw_roundrect_ext(x, y, x + xs, y + ys, 20, 20, false);
  // The product tab has no line here and keeps the 0.5 set at creation.
  if (index == 1) scale = 0.4;
  if (index == 0) scale = 0.45;
  color = select == 1 ? brown() : violet;
  draw_sprite_ext(spr_tab_icons, index, x + xs / 2, y + ys / 2, scale, scale, 0, color, 1);

  CtrlFabbrica* f = first<CtrlFabbrica>();
  // Without a controller the tab still shows its box and icon, but no badge or panel.
  if (!f) return;
  // A badge calls for attention: a choice waiting on a closed tab, or no staff at all.
  if (select == 0 && index == 1 && !f->scelta_energia_da_fare.empty())
    draw_sprite_ext(spr_badge, 0, x, y, 0.65, 0.65, 0, kWhite, 1);
  if (select == 0 && index == 2 && !f->scelta_prodotto_da_fare.empty())
    draw_sprite_ext(spr_badge, 0, x, y, 0.65, 0.65, 0, kWhite, 1);
  // Unlike the two badges above, this one does not test the selection, so it also shows on the
  // open staff tab.
  if (index == 0 && f->n_dipendenti == 0)
    draw_sprite_ext(spr_no_staff, 0, x, y, 0.2, 0.2, 0, kWhite, 1);
  if (!((index == 1 || index == 2) && select == 1)) return;

  // The choice panel; the factory may hold its shapes in its composed picture already.
  yy = 220;
  // Both branches end with white and full alpha, so the texts below start from the same drawing
  // state.
  if (f->panel_composed_for == id) {
    draw_set_colour(kWhite);
    draw_set_alpha(1);
  } else {
    draw_choice_panel();
  }
  title = index == 1 ? "Energy choices" : "Product choices";
  draw_set_colour(dkk_gray);
  draw_set_font(fnt_text);
  draw_set_halign(fa_center);
  draw_text_transformed(1620, yy + 20, title, 1, 1, 0);
  draw_set_halign(fa_left);
  draw_set_colour(0);

  const std::string& p = pending(*f, index);
  if (!p.empty()) {
    n_scelte = string_count("|", p) + 1;
    if (n_scelte == 2) {
      // The divider is drawn in two pieces, with a gap from 440 to 470 that makes room for the
      // "or".
      draw_line(1625, yy + 75, 1625, yy + 220);
      draw_line(1625, yy + 250, 1625, 750);
      draw_set_halign(fa_center);
      draw_set_colour(dkk_gray);
      draw_text_transformed(1625, yy + 215, "or", 1, 1, 0);
      draw_set_colour(0);
      draw_set_halign(fa_left);
      // The two options around the separator; the text's last character, the trailing
      // space every choice text ends with, is left out.
      scelta[1].clear();
      scelta[2].clear();
      s = 1;
      // Characters count from 1, and stopping before the length drops the last one: "A|B " has
      // length 4, so t runs from 1 to 3 and gives "A" and "B". With exactly one separator s never
      // passes 2, the last slot of the vector.
      for (t = 1; t < string_length(p); t += 1) {
        const std::string ch = string_char_at(p, t);
        if (ch == "|")
          s += 1;
        else
          scelta[static_cast<size_t>(s)] += ch;
      }
      draw_set_halign(fa_right);
      // The first option is aligned right and the second left, so both sit close to the divider at
      // 1625.
      draw_text_ext_transformed(1570, yy + 75, scelta[1], 30, 280, 1, 1, 0);
      draw_set_halign(fa_left);
      draw_text_ext_transformed(1675, yy + 75, scelta[2], 30, 280, 1, 1, 0);
    }
    if (n_scelte == 1) {
      draw_set_halign(fa_center);
      draw_text_ext_transformed(1625, yy + 125, p, 30, 280, 1, 1, 0);
      draw_set_halign(fa_left);
    }
  } else {
    draw_set_halign(fa_center);
    draw_set_colour(dkk_gray);
    draw_text_transformed(1625, yy + 215, "You currently have \r\nno choices to make", 1, 1, 0);
    draw_set_colour(0);
    draw_set_halign(fa_left);
  }

  // The staff tab has already returned above, so the other branch is the product tab.
  if (index == 1) {
    draw_text_transformed(1280, 805,
                          "Electricity cost: " + mv::string(f->costo_energia) + "C   (" +
                              mv::string(f->costo_energia_mese) + "C per month)",
                          1, 1, 0);
    draw_text_transformed(1280, 845,
                          "Gas cost: " + mv::string(f->costo_gas) + "C   (" +
                              mv::string(f->costo_gas_mese) + "C per month)",
                          1, 1, 0);
  } else {
    draw_text_transformed(1280, 805,
                          "Raw materials cost:  " + mv::string(f->costo_materie_prime) + "C   (" +
                              mv::string(f->costo_materia_prodotto) + "C per product)",
                          1, 1, 0);
    draw_text_transformed(1280, 845,
                          "Waste disposal cost:  " + mv::string(f->costo_smaltimento_rifiuti) +
                              "C   (" + mv::string(f->costo_rifiuto_prodotto) + "C per product)",
                          1, 1, 0);
  }
}

}  // namespace game
