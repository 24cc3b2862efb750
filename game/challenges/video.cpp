/*
 * Plays one clip ahead of its quiz, driven by alarms and the step handler. Alarm 0 checks the row,
 * opens the clip and fills video_string; while that is empty, stepping does nothing and drawing
 * ends at the backdrop. During playback on_step copies the current frame into buff, and on_draw
 * carries it through surf_video to the screen. The end of the clip leads to on_destroy, which
 * hands index to the quiz and releases the handles.
 */
#include "game/challenges/video.h"

#include "audio/audio.h"
#include "base/error.h"
#include "base/maths.h"
#include "engine/runtime.h"
#include "game/challenges/content.h"
#include "game/globals.h"
#include "game/widgets/tasto.h"
#include "game/widgets/texts.h"
#include "gfx/draw.h"
#include "io/files.h"
#include "platform/dialogs.h"
#include "base/system.h"
#include "platform/window.h"
#include "video/video.h"

using namespace mv;

namespace game {

namespace {
constexpr int kBoardMusic = 6;
}  // namespace

void Video::on_pre_create() { Instance::on_pre_create(); }

void Video::on_create() {
  const ContentTable& bank = question_bank();
  for (size_t k : {size_t{14}, size_t{15}}) {
    ContentRow& r = contenuto[k];
    r[0] = "video";
    r[1] = bank[k][1];
    r[3] = bank[k][3];
    r[4] = bank[k][4];
    r[5] = bank[k][5];
  }
  contenuto[14][6] = "Our mission";
  contenuto[15][6] = "Colosseum Under the Sea";
  image_alpha = 0;
  index = globals().test;
  video_string.clear();
  alarm[0] = 1;
  v = -4;
}

void Video::offer_watched_button() {
  tasto_ok = instance_create_layer(room_width() / 2 - 200, 900, "tasti_quiz", tasto);
  Tasto* b = instance_get<Tasto>(tasto_ok);
  b->text = std::string(texts::kWatchedVideo);
  b->image_xscale = 400;
}

void Video::on_alarm(int n) {
  if (n == 1) {
    offer_watched_button();
    return;
  }
  if (n != 0) return;
  if (!(row()[0] == "video")) return;
  // Silences the board music too, which is why on_destroy has to start it again.
  audio_stop_all();
  if (os_type() == os_windows || os_type() == os_macosx) {
    video_string = row()[1].str();
    v = -1;
    fname = working_directory() + video_string;
    if (file_exists(fname)) {
      v = video_add(fname);
      video_play(v);
      w = video_get_width(v);
      h = video_get_height(v);
      // A u64 is 8 bytes, so a 640 x 360 clip gets a buffer of 8 * 640 * 360 = 1843200 bytes.
      chan = buffer_sizeof(buffer_u64);
      surf_video = -1;
      video_position = video_get_playtime(v);
      // Without a positive frame size no buffer is made: buff stays -1, which brings up the button
      // below and keeps on_step and on_draw away from the clip.
      if (video_exists(v) && w > 0 && h > 0) {
        buff = buffer_create(chan * w * h, buffer_fixed, chan);
        buffer_poke(buff, buffer_get_size(buff) - 1, buffer_u8, 0);
      }
    }
    // A clip that cannot be shown (missing, unreadable, or not playing once started)
    // would hold the board for ever: the player gets the watched button at once.
    if (!video_exists(v) || !video_is_playing(v) || buff < 0) offer_watched_button();
  } else {
    const double dwid = display_get_width(), dhei = display_get_height();
    dw = 2048 / dwid;
    dh = 1142 / dhei;
    web_view_open(dwid / 2 - 400 * dw, 300 * dh, 800 * dw, 450 * dh);
    web_view_set_visible(true);
    if (index == 14.0) web_view_load_video(kVideoOnline14);
    if (index == 15.0) web_view_load_video(kVideoOnline15);
    video_string = "mobile";
    // On this path v stays -4, so on_step never sees an end; the button that alarm 1 creates 500
    // steps later is the way on.
    alarm[1] = 500;
  }
  window_set_size(window_get_width(), window_get_height());
}

void Video::on_step() {
  if (video_string.empty()) return;
  if (!video_exists(v) || buff < 0) return;
  // A clip that is not playing yet, say at position 0 of 10 with started false, meets neither
  // branch and is simply waited for.
  if (video_is_playing(v)) {
    started = true;
    video_position = video_get_playtime(v);
    video_grab_frame_buffer(v, buffer_get_address(buff), buffer_get_size(buff));
  } else if (started || !num_lt(video_position, video_get_duration(v))) {
    // The clip is over: it reached its end, or its playback stopped after it had run.
    video_pause(v);
    video_stop(v);
    instance_destroy();
  }
}

void Video::on_draw() {
  draw_screen_backdrop(image_alpha, bck_ltgray, bck_ltgray2);
  if (!(row()[0] == "video") || video_string.empty()) return;
  titolo = row()[6].str();
  draw_screen_panel(bck_ltgray, bck_ltgray2, 240, titolo);
  if (video_exists(v) && buff >= 0) {
    // True on the first draw, as the handle starts at -1, and again if the surface is lost; the
    // next line of pixels comes from buff, so nothing else needs restoring.
    if (!surface_exists(surf_video)) {
      surf_video = surface_create(static_cast<int>(w), static_cast<int>(h));
      surface_set_target(surf_video);
      draw_clear_alpha(0, 0);
      surface_reset_target();
    }
    buffer_set_surface(buff, surf_video, 0);
    // The picture is always 900 x 600, centred across the room, whatever the clip's own
    // proportions.
    draw_surface_stretched(surf_video, room_width() / 2 - 450, 300, 900, 600);
  }
}

void Video::on_destroy() {
  const Layer* l = Engine::get().layer_by_id(layer);
  // The quiz joins this screen's layer, or "oltre_sopra" when that layer can no longer be found.
  const int qid = instance_create_layer(x, y, l ? std::string_view(l->name) : "oltre_sopra", quiz);
  instance_get<Quiz>(qid)->index = index;
  web_view_set_visible(false);
  audio_play_sound(kBoardMusic, 1, true);
  // The clip's resources go with it.
  if (video_exists(v)) video_delete(v);
  v = -4;
  // A watched button still standing (the clip could not be shown) goes with the screen.
  if (tasto_ok != noone) instance_destroy(tasto_ok);
  if (buff >= 0) buffer_delete(buff);
  buff = -1;
  surface_free(surf_video);
  surf_video = -1;
}

}  // namespace game
