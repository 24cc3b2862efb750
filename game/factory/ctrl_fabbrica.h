#pragma once
// `ctrl_fabbrica`: the factory's controller and the company it runs. The one instance of
// room 5 holds the whole company record; the monthly step (alarm 2), the yearly step
// (alarm 0), the choice buttons, the staff answers and the drawing read and write it
// directly. The simulation's handlers are in ctrl_fabbrica.cpp and accounts.cpp, the
// drawing's in ctrl_fabbrica_draw.cpp.
#include <array>
#include <string>
#include <vector>

#include "engine/instance.h"
#include "base/value.h"
#include "game/objects.h"
#include "game/widgets/soft_shadow.h"

namespace game {

/// One staff or candidate row: [0] name (text), [1] skill 1 to 5, [2] home distance in
/// km, [3] job satisfaction 0 to 100, [4] age, [5] commute vehicle (0 bike, 1 petrol car,
/// 2 train).
using StaffRow = std::vector<mv::Value>;
/// A staff table: rows from 1; row 0 is never read.
using StaffTable = std::vector<StaffRow>;

class CtrlFabbrica : public mv::Instance {
 public:
  static constexpr int kObject = ctrl_fabbrica;

  // The members' own defaults describe an empty company; the create handler fills in the
  // start-up record.

  // ---- Calendar ----
  double start_year = 2050;
  double _current_year = 2050;
  double target_year = 2100;
  double mese = 0;               // month counter: 1..13 inside the monthly step, 0..12 between
  double year_ctrl_update = 0;   // year the cached year bar was drawn for

  // ---- Demand, supply and sales ----
  double domanda = 0;            // demand, units a month (50..250 after a month)
  double offerta = 0;            // supply, units a month
  double vendite = 0;            // units sold in the last month
  double qualita_prodotto = 10;  // quality factor of the supply
  double prezzo_prodotto = 0;    // price of a unit
  double reputazione = 0;        // social responsibility, 0..100

  // ---- Money (Clams) ----
  double stipendio = 0;               // monthly wage of one employee
  double costo_energia_mese = 0;      // electricity bill a month
  double costo_gas_mese = 0;          // gas bill a month
  double costo_energia = 0;           // electricity of the year so far
  double costo_gas = 0;               // gas of the year so far
  double costo_materia_prodotto = 0;  // raw material per unit produced
  double costo_rifiuto_prodotto = 0;  // waste disposal per unit produced
  double costo_materie_prime = 0;     // raw materials of the year so far
  double costo_smaltimento_rifiuti = 0;  // waste disposal of the year so far
  double totale_costi = 0;            // costs of the year so far
  double fatturato = 0;               // revenue of the year so far
  double percentuale_tasse = 0;       // tax rate, percent
  double tassa = 0;                   // tax of the year so far
  double last_year_profit = 0;        // profit of the last closed year
  double life = 0;                    // loss-year counter 0..5; 0 is bankruptcy

  // ---- Emissions and sea ----
  double co2 = 0;               // kg of CO2 of the year so far
  double altri_gas = 0;         // other greenhouse gases of the year so far
  double anti_green_level = 0;  // the sea's rise rate for the year
  double livello_mare = 0;      // sea line above the room's bottom edge, pixels

  // ---- Staff ----
  StaffTable dipendente = StaffTable(1);  // employees, rows 1..n_dipendenti
  StaffTable candidato = StaffTable(1);   // job candidates, rows 1..5; 1..n_candidati on offer
  double n_dipendenti = 0;
  double n_candidati = 0;
  double talento_medio = 0;     // average skill of the staff
  double co2_km_anno = 0;       // kg of CO2 a km a year of the vehicle being booked

  // ---- Choices: the pending offers ("" when none) and the options taken ----
  std::string scelta_energia_da_fare;
  std::string scelta_prodotto_da_fare;
  double macchinari_efficienti = 0;
  double macchinari_economici = 0;
  double illuminazione_led = 0;
  double fari_super_potenti = 0;
  double pannelli_fotovoltaici = 0;
  double compagnia_elettrica_economica = 0;
  double pianta_alberi = 0;
  double pompe_di_calore = 0;
  double ruba_energia = 0;
  double packaging_di_cartone_riciclato = 0;
  double ricicla_scarti = 0;
  double agenti_chimici = 0;
  double materie_prime_certificate = 0;
  double materie_prime_basso_costo = 0;
  double smaltimento_corretto = 0;
  double smaltimento_abusivo = 0;
  double rivendi_scarti = 0;

  // ---- The end and the presentation ----
  double fail = 0;            // 1 after the flood or the bankruptcy
  double music_pitch = 1;     // the music's pitch while `fail` is 1
  /// 1 once an end text has been read: the end fade starts when no pop-up is open.
  double challenge_end = 0;
  double alpha_screen = 0;    // the end fade's opacity
  double time = 0;            // animation clock, + 0.2 a step
  double perc = 0;            // the result handed to the board, percent
  std::string only;           // "only " or "" in the 2100 text
  int bar_surf = -4, soldi_surf = -4, coast_surf = -4;  // cached panels of the drawing
  double serve_soldi = 0;     // read by the profit card; nothing sets it
  int violet = 0;             // rgb(72, 40, 167)
  int dkk_gray = 0;           // rgb(147, 147, 147): the sub-tabs' caption colour

  // ---- Wave shader (shader asset 1) ----
  int uni_time = -1, uni_mouse_pos = -1, uni_resolution = -1, uni_wave_amount = -1,
      uni_wave_distortion = -1, uni_wave_speed = -1;
  double var_time_var = 0;
  double var_mouse_pos_x = 0, var_mouse_pos_y = 0;
  double var_resolution_x = 0, var_resolution_y = 0;
  double var_wave_amount = 0, var_wave_distortion = 0, var_wave_speed = 0;

  // ---- Instances and work cells ----
  int a = mv::noone, b = mv::noone, c = mv::noone;  // the category tabs 0, 1, 2
  int assunti = mv::noone;  // the "Employee list" sub-tab
  int assumi = mv::noone;   // the "Hire employees" sub-tab
  int d = mv::noone;        // the staff row made last
  int pop = mv::noone;      // the pop-up opened last
  double i = 0;             // loop counter
  double salta = 0;         // 1 when the employee being booked has just resigned
  double aggiorna = 0;      // 1 when an employee left this month

  // Alarms: 0 the yearly step, 1 the next intro pop-up, 2 the monthly step.

  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;

  /// The monthly step (alarm 2).
  void monthly_step();
  /// The yearly step (alarm 0).
  void yearly_step();

  // Interface
  // The drawing's own state.
  int smoke_color = 0;        // this frame's smoke colour
  double rand = 0;            // the smoke rule's last draw
  double u = 0, year_bar = 0; // px a year on the year bar, and this year's offset
  std::string nome_mese;      // the report's month label
  // The soft shadows of the year bar and the two cards, composed once and kept.
  SoftShadow bar_shadow, soldi_shadow, coast_shadow;
  // What the two cards' pictures show: a card is composed again only when that changes.
  std::string soldi_shown, coast_shown;
  // The backdrop and the scene before the interface (ground, trees, factory, panels, and
  // while unpaused the interface column), composed into one room-sized picture and copied
  // or drawn in the backdrop's place; composed again when what it shows changes
  // (`scene_shown`). On OpenGL only: headless the scene is drawn as it is every frame, so
  // that it is recorded.
  int scene_surf = -4;
  std::string scene_shown;
  bool scene_cached = false;  // this frame drew the composed scene in draw begin
  bool compose_scene = true;  // false: every layer is drawn every frame (tests compare)
  // The box of the smoke puffs alive this frame (x, y, w, h), where the frame is drawn
  // again over them as without the picture, when `smoke_redrawn`.
  std::array<double, 4> smoke_box{};
  bool smoke_redrawn = false;
  // While unpaused, the picture also holds the year bar and the cards, the report (unless
  // a line is too wide) and the staff panel's shapes, each band composed again when what
  // it shows changes, from the band as it was before them (`*_base`).
  bool interface_composed = false;
  bool report_composed = false;
  int top_base = -4, report_base = -4, panel_base = -4;
  std::string top_shown, report_shown, panel_shown;
  int panel_composed_for = mv::noone;  // the sub-tab whose panel this frame's picture holds
  std::string report_drawn;  // the report drawn last, in the picture or not
  long long frames_drawn = 0, report_drawn_frame = -2;  // frames so far; the one that drew it

  // Drawing (ctrl_fabbrica_draw.cpp): the scene, and the interface or the clock hold
  // (draw); the backdrop (draw begin); the sea and the end fade (draw end); the wave strip
  // (draw GUI).
  void on_draw() override;
  void on_draw_begin() override;
  void on_draw_end() override;
  void on_draw_gui() override;
  /// Leaving the room releases the drawing's surfaces and shadows.
  void on_room_end() override;
  /// The interface of an unpaused frame: the column, the year bar, the two cards, the
  /// monthly report and the life icons.
  void draw_interface();
  void draw_column();
  void draw_top_panels(double vx, double yt, double blink);
  std::vector<std::string> report_lines();
  void draw_report(const std::vector<std::string>& lines);
  static std::string report_key(const std::vector<std::string>& lines);
  double blink_now() const;
  bool room_image_one_to_one() const;
  void keep_band(int& base, double x, double y, double w, double h);
  void compose_interface();
  void redraw_under_smoke();
  void draw_panel_shapes(int owner);
  std::string scene_state() const;
  void draw_scene(bool smoke);  // the smoke's draws come between the trees and the factory
  void make_smoke();
};

/// The average skill of the employees in rows 1 to `n_dipendenti`; 0 without staff.
double average_skill(const CtrlFabbrica& f);

}  // namespace game
