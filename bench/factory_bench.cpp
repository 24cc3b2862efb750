// The factory screen of the real data folder (room 5) on off-screen OpenGL, stepped and
// drawn as the window does: the backdrop, the ground, the factory with its trees and
// panels, the interface column, the year bar and two cards with their soft shadows and the
// report (one picture, composed once and copied), the life icons, the staff panel with five
// rows, the tabs, the sea and the wave strip through the wave shader. The tutorial and the
// clocks are held; the median frame is reported.
#include <string>

#include "engine/runtime.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/factory/tasto_categoria.h"
#include "game/factory/tasto_dipendente.h"
#include "game/globals.h"
#include "game/objects.h"
#include "game/rooms.h"
#include "gfx/draw.h"
#include "room_bench.h"

namespace {

void BM_FactoryFrame(benchmark::State& state) {
  mvbench::RoomBench b(state, game::rm_factory);
  if (!b.ok()) return;
  game::CtrlFabbrica& f = *mv::first<game::CtrlFabbrica>();
  f.alarm[0] = f.alarm[1] = f.alarm[2] = -1;  // no tutorial, no months
  game::globals().pausa = 0;
  // A full staff, the garden and the panels: everything the scene and the panel can show.
  f.dipendente.resize(1);
  for (int k = 1; k <= 5; ++k)
    f.dipendente.push_back({"Worker " + std::to_string(k), k, 3 * k, 20 * k, 30 + k, k % 3});
  f.n_dipendenti = 5;
  f.pianta_alberi = 1;
  f.pannelli_fotovoltaici = 1;
  f.anti_green_level = 0;
  mv::each<game::TastoDipendente>([](game::TastoDipendente& d) {
    if (d.color != mv::c_white) mv::instance_destroy(d.id);
  });
  mv::with(f.id, [&](mv::Instance&) { game::make_employee_rows(f, 50); });
  b.time_median(30, 200);
}
BENCHMARK(BM_FactoryFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
