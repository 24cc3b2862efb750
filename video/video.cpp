// The video built-ins: clips by handle, played on the wall clock in a window and on the
// step clock headless. The clock is read once per step, so every call within a step
// sees the same play time, and a clip reports its full duration as its play time on
// its last playing step before it stops.
#include "video/video.h"

#include <cstring>
#include <map>
#include <memory>

#include "audio/audio.h"
#include "audio/ogg_file.h"
#include "io/files.h"
#include "base/system.h"
#include "video/webm_clip.h"

namespace mv {
namespace {

struct Playing {
  WebmClip clip;
  bool playing = false;
  double t = 0;          // seconds played
  double wall_last = 0;  // the wall clock at the last reading, in ms
  int voice = -1;        // the sound track's playing instance
};

struct Videos {
  std::map<int, std::unique_ptr<Playing>> all;
  int next = 1;
  bool wall = false;
};
Videos& vs() {
  static Videos v;
  return v;
}

Playing* get(int id) {
  auto it = vs().all.find(id);
  return it == vs().all.end() ? nullptr : it->second.get();
}

void stop_sound(Playing& p) {
  if (p.voice >= 0) audio_stop_sound(p.voice);
  p.voice = -1;
}
}  // namespace

int video_add(const std::string& fname) {
  std::string path = resolve_read_path(fname);
  if (path.empty()) return -1;
  auto p = std::make_unique<Playing>();
  if (!p->clip.open_file(path)) {
    show_debug_message("video_add: cannot open the clip " + fname);
    return -1;
  }
  int id = vs().next++;
  vs().all[id] = std::move(p);
  return id;
}

bool video_exists(int video) { return get(video) != nullptr; }

void video_play(int video) {
  Playing* p = get(video);
  if (!p || p->playing) return;
  if (p->t >= p->clip.duration()) {  // played to its end: from the start again
    p->t = 0;
    stop_sound(*p);
  }
  p->playing = true;
  p->wall_last = current_time();
  if (p->voice >= 0 && audio_is_playing(p->voice)) {
    audio_resume_sound(p->voice);
  } else if (auto pcm = p->clip.sound(); pcm && p->t == 0) {
    p->voice = audio_play_pcm(pcm, 1);
  }
}

void video_pause(int video) {
  Playing* p = get(video);
  if (!p) return;
  p->playing = false;
  if (p->voice >= 0) audio_pause_sound(p->voice);
}

void video_stop(int video) {
  Playing* p = get(video);
  if (!p) return;
  p->playing = false;
  p->t = 0;
  stop_sound(*p);
}

bool video_is_playing(int video) {
  Playing* p = get(video);
  return p && p->playing;
}

double video_get_width(int video) {
  Playing* p = get(video);
  return p ? p->clip.width() : 0;
}
double video_get_height(int video) {
  Playing* p = get(video);
  return p ? p->clip.height() : 0;
}
double video_get_playtime(int video) {
  Playing* p = get(video);
  return p ? p->t : 0;
}
double video_get_duration(int video) {
  Playing* p = get(video);
  return p ? p->clip.duration() : 0;
}

bool video_grab_frame_buffer(int video, void* dest, double size) {
  Playing* p = get(video);
  if (!p || !dest) return false;
  // The game passes only the buffer's address: the copy is bounded by that buffer.
  double room = size > 0 ? size : buffer_size_at(dest);
  if (room <= 0) return false;
  if (!p->clip.show(p->clip.frame_at(p->t))) return false;
  const auto& px = p->clip.rgba();
  size_t n = std::min(px.size(), static_cast<size_t>(room));
  std::memcpy(dest, px.data(), n);
  return true;
}

void video_delete(int video) {
  Playing* p = get(video);
  if (!p) return;
  stop_sound(*p);
  vs().all.erase(video);
}

void video_use_wall_clock(bool wall) { vs().wall = wall; }

void video_step_clock() {
  double now = current_time();
  for (auto& [id, up] : vs().all) {
    Playing& p = *up;
    if (!p.playing) continue;
    double dt = vs().wall ? (now - p.wall_last) / 1000.0 : 1.0 / 60.0;
    p.wall_last = now;
    const double d = p.clip.duration();
    // A clip that reached its end on the previous step has been seen playing there with
    // its full duration; it stops now.
    if (p.t >= d) {
      p.playing = false;
      continue;
    }
    p.t = std::min(p.t + (dt > 0 ? dt : 0), d);
    if (d - p.t < 1e-7) p.t = d;  // sums of 1/60 fall a hair short of a whole duration
  }
}

void video_reset() {
  for (auto& [id, up] : vs().all) stop_sound(*up);
  vs().all.clear();
}

}  // namespace mv
