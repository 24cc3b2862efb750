#pragma once
// Ogg Vorbis files through Tremor: their length, a whole decode for short effects, and
// a stream for music. A missing or corrupt file fails cleanly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mv {

/// Decoded sound: interleaved 16-bit samples.
struct Pcm {
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;
  int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

struct OggInfo {
  int rate = 0;
  int channels = 0;
  int64_t frames = 0;  // sample frames
};

/// Reads the headers and the length; false when the file is missing or not Vorbis.
bool ogg_probe(const std::string& path, OggInfo& info);
/// Decodes the whole file; a stream that breaks off keeps what came before it.
std::shared_ptr<Pcm> ogg_decode(const std::string& path);
/// Decodes Ogg Vorbis bytes held in memory (the fuzzer and tests).
std::shared_ptr<Pcm> ogg_decode_memory(const uint8_t* data, size_t size);

/// A file decoded as it plays.
class OggStream {
 public:
  OggStream();
  ~OggStream();
  bool open(const std::string& path);
  /// Up to `frames` frames into `out` (interleaved); 0 at the end or on an error.
  long read(int16_t* out, long frames);
  bool seek(int64_t frame);
  int channels() const { return channels_; }

 private:
  struct File;
  std::unique_ptr<File> f_;
  int channels_ = 0;
};

}  // namespace mv
