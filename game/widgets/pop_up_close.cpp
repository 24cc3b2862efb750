// What comes next when a pop-up closes: the destroy handler, by room. It opens no pop-up
// itself; it arms the alarm of the object that opens the next one, moves the chain's text
// on in the global `testo_popup`, and freezes or unfreezes the mini-game.
#include <array>
#include <string_view>

#include "base/maths.h"
#include "engine/runtime.h"
#include "base/strings.h"
#include "base/value.h"
#include "game/coast/ctrl_costruzioni.h"
#include "game/factory/ctrl_fabbrica.h"
#include "game/flow/ctrl.h"
#include "game/flow/place_tasto.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "game/walk/platform_player.h"
#include "game/walk/water.h"
#include "game/widgets/pop_up.h"
#include "game/widgets/texts.h"
#include "gfx/draw.h"

using namespace mv;
namespace t = game::texts;

namespace game {

namespace {

/// One link of a tutorial chain: when `testo_popup` holds `shown`, the next pop-up shows
/// `next`; the last link (`next` empty) starts the game instead.
struct ChainLink {
  std::string_view shown;
  std::string_view next;
};

// The coast's tutorial, in the order shown.
constexpr std::array<ChainLink, 5> kCoastChain{{
    {t::kMayorWelcome, t::kCoastAdminister},
    {t::kCoastAdminister, t::kCoastSeaLevel},
    {t::kCoastSeaLevel, t::kCoastIllegal},
    {t::kCoastIllegal, t::kCoastGoodLuck},
    {t::kCoastGoodLuck, {}},
}};

// The factory's tutorial, in the order shown.
constexpr std::array<ChainLink, 6> kFactoryChain{{
    {t::kFactoryWelcome, t::kFactoryTimesChange},
    {t::kFactoryTimesChange, t::kFactoryNotCharity},
    {t::kFactoryNotCharity, t::kFactoryClams},
    {t::kFactoryClams, t::kFactorySocial},
    {t::kFactorySocial, t::kFactoryGoodLuck},
    {t::kFactoryGoodLuck, {}},
}};

const ChainLink* find_link(const auto& chain, const std::string& shown) {
  for (const ChainLink& link : chain)
    if (shown == link.shown) return &link;
  return nullptr;
}

bool contains(const std::string& s, std::string_view marker) {
  return string_count(marker, s) > 0;
}

// ---- Board ----

/// The next opponent's random rise, told by the board controller's alarm 3.
void opponent_rises(PopUp& p, Ctrl& c) {
  if (c.current_player < 4) c.current_player += 1;
  const int k = c.current_player;
  p.lvm = choose<double>({0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8});
  const std::string& place = c.loc_giocatore[k];
  globals().testo_popup =
      p.lvm != 0 ? std::string(t::kRisePrefix) + place + std::string(t::kRiseMiddle) +
                       mv::string(p.lvm) + std::string(t::kRiseSuffix)
                 : std::string(t::kRisePrefix) + place + std::string(t::kNoRiseSuffix);
  c.livello_mare_giocatore[k] += p.lvm;
  c.incremento_mare_giocatore[k] = p.lvm;
  if (PlaceTasto* card = first<PlaceTasto>()) surface_free(card->surf);
  c.alarm[3] = 10;
}

void board_follow_up(PopUp& p) {
  if (Ctrl* c = first<Ctrl>()) {
    if (num_eq(p.hmargin, 350)) {
      // A question's result asks for its explanation; the bonus skips straight to the
      // opponents.
      if (contains(p.testo, t::kBonusMarker))
        p.fine_spiegazione = 1;
      else
        c->alarm[2] = 10;
    }
    if (num_eq(p.fine_spiegazione, 1))
      opponent_rises(p, *c);
    else
      c->current_player = 1;
    if (num_eq(p.aumenta_anno, 1)) c->_current_year += 3.5;
  }
  each<Ctrl>([](Ctrl& c) {
    surface_free(c.back_blur_surf);
    c.back_blur_surf = -4;
  });
}

// ---- Walk ----

void walk_follow_up(PopUp& p) {
  Globals& g = globals();
  if (g.testo_popup == item_right_result() || g.testo_popup == t::kItemWrong)
    each<PlatformPlayer>([](PlatformPlayer& pp) { pp.alarm[2] = 10; });  // the explanation
  if (num_eq(p.end_pause, 1)) {
    g.pausa = 0;
    each<Water>([](Water& w) { w.alarm[0] = 300; });
  }
  for (std::string_view story : t::kWalkStory)
    if (g.testo_popup == story) {
      each<PlatformPlayer>([](PlatformPlayer& pp) { pp.alarm[6] = 10; });  // the next text
      break;
    }
}

// ---- Coast ----

void coast_follow_up(PopUp& p) {
  Globals& g = globals();
  if (contains(p.testo, t::kCoastEndMarker))
    each<CtrlCostruzioni>([](CtrlCostruzioni& c) { c.challenge_end = 1; });
  if (const ChainLink* link = find_link(kCoastChain, g.testo_popup)) {
    if (link->next.empty()) {
      g.pausa = 0;  // the coast game starts
    } else {
      each<CtrlCostruzioni>([](CtrlCostruzioni& c) { c.alarm[1] = 10; });
      g.testo_popup = std::string(link->next);
    }
  }
}

// ---- Factory ----

void factory_follow_up(PopUp& p) {
  Globals& g = globals();
  g.pausa = 0;
  if (contains(p.testo, t::kFactoryStillExistsMarker) ||
      contains(p.testo, t::kFactoryBankruptMarker) ||
      contains(p.testo, t::kFactoryFloodedMarker)) {
    each<CtrlFabbrica>([](CtrlFabbrica& c) { c.challenge_end = 1; });
    g.pausa = 1;  // frozen through the end fade
  }
  // After the tutorial the global keeps its last text, so every later pop-up that closes
  // re-arms the monthly tick here: that is what restarts the clock after a pause.
  if (const ChainLink* link = find_link(kFactoryChain, g.testo_popup)) {
    if (link->next.empty()) {
      g.pausa = 0;
      each<CtrlFabbrica>([](CtrlFabbrica& c) { c.alarm[2] = 60; });  // the clock starts
    } else {
      each<CtrlFabbrica>([](CtrlFabbrica& c) { c.alarm[1] = 10; });
      g.testo_popup = std::string(link->next);
    }
  }
}

}  // namespace

void PopUp::on_destroy() {
  const int rm = room();
  if (rm == rm_game) board_follow_up(*this);
  if (first<PlatformPlayer>()) walk_follow_up(*this);
  if (rm == rm_coast) coast_follow_up(*this);
  if (rm == rm_factory) factory_follow_up(*this);
}

}  // namespace game
