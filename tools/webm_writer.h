#pragma once
// A small WebM muxer: one VP8 or VP9 video track and an optional Vorbis track, written
// as EBML with millisecond timecodes. Frames are kept in memory and written on close,
// clusters starting at video keyframes. Used by the clip tool and by the video tests.
//
//   mvtools::WebmWriter w;
//   w.open("clip.webm", 320, 240, 30);
//   w.add_frame(bytes, size, keyframe, i / 30.0);   // for every encoded frame
//   w.close();
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mvtools {

class WebmWriter {
 public:
  /// Starts a clip. `codec` is "V_VP8" or "V_VP9". False on a bad size or rate.
  bool open(const std::string& path, int width, int height, double fps, const std::string& codec = "V_VP8");
  /// Adds a Vorbis track from its three header packets (identification, comment, setup).
  bool add_audio_track(int sample_rate, int channels, const std::vector<std::vector<uint8_t>>& vorbis_headers);
  /// One encoded video frame at `pts` seconds.
  void add_frame(const void* data, size_t size, bool keyframe, double pts);
  /// One Vorbis packet at `pts` seconds.
  void add_audio(const void* data, size_t size, double pts);
  /// The clip's bytes as close() would write them.
  std::vector<uint8_t> finish() const;
  /// Writes the file; false when it cannot be written.
  bool close();

 private:
  struct Block {
    int track;
    int64_t ms;
    bool key;
    std::vector<uint8_t> data;
  };
  std::string path_;
  int width_ = 0, height_ = 0;
  double fps_ = 0;
  std::string codec_;
  bool audio_ = false;
  int rate_ = 0, channels_ = 0;
  std::vector<uint8_t> audio_private_;
  std::vector<Block> blocks_;
  double last_video_ = -1, last_audio_ = -1;  // seconds
};

}  // namespace mvtools
