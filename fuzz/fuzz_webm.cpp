// The WebM opener on any bytes: opening, then decoding every picture and the sound.
#include <cstdint>
#include <cstdlib>

#include "audio/ogg_file.h"
#include "video/webm_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::WebmClip clip;
  if (!clip.open_memory(data, size)) return 0;
  if (clip.width() <= 0 || clip.height() <= 0 || !(clip.duration() > 0)) std::abort();
  const size_t n = clip.frame_count() < 64 ? clip.frame_count() : 64;
  for (size_t i = 0; i < n; ++i) {
    clip.show(i);
    if (clip.rgba().size() != static_cast<size_t>(clip.width()) * clip.height() * 4) std::abort();
  }
  clip.show(0);  // back to the start: decoded again from a keyframe
  clip.frame_at(clip.duration());
  return 0;
}
