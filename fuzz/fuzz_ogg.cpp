// The Ogg Vorbis decoder on any bytes.
#include <cstdint>
#include <cstdlib>

#include "audio/ogg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto pcm = mv::ogg_decode_memory(data, size);
  if (pcm && (pcm->channels <= 0 || pcm->samples.size() % static_cast<size_t>(pcm->channels) != 0)) std::abort();
  return 0;
}
