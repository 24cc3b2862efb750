#pragma once
// One WebM clip: demuxed with libwebm's parser, its VP8 or VP9 track decoded with
// libvpx frame by frame into RGBA, its Vorbis track (if any) decoded for the mixer.
// Opening checks the whole container and the first picture, so a missing, truncated
// or corrupt file fails to open rather than later.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mv {

struct Pcm;

class WebmClip {
 public:
  WebmClip();
  ~WebmClip();
  WebmClip(const WebmClip&) = delete;
  WebmClip& operator=(const WebmClip&) = delete;

  bool open_file(const std::string& path);
  bool open_memory(const uint8_t* data, size_t size);

  int width() const { return width_; }
  int height() const { return height_; }
  double duration() const { return duration_; }  // seconds
  size_t frame_count() const { return frames_.size(); }
  double frame_time(size_t i) const { return frames_[i].pts; }
  /// The frame shown at `t` seconds: the last one that starts at or before it.
  size_t frame_at(double t) const;
  /// Decodes up to frame `i` (from the last keyframe when going back); false if no
  /// picture could be made. The picture stays in rgba().
  bool show(size_t i);
  const std::vector<uint8_t>& rgba() const { return rgba_; }
  /// The sound track, decoded; null without one (or when it cannot be decoded).
  std::shared_ptr<const Pcm> sound() const { return sound_; }

 private:
  struct Frame {
    double pts;
    bool key;
    std::vector<uint8_t> data;
  };
  struct Decoder;
  bool parse(const uint8_t* data, size_t size);
  bool decode(size_t i);
  void restart_decoder();

  std::vector<Frame> frames_;
  std::string codec_;
  int width_ = 0, height_ = 0;
  double duration_ = 0;
  std::vector<uint8_t> rgba_;
  std::unique_ptr<Decoder> dec_;
  long decoded_ = -1;  // the last frame fed to the decoder
  long shown_ = -1;    // the frame whose picture rgba_ holds
  std::shared_ptr<const Pcm> sound_;
};

/// Decodes Vorbis packets from a Matroska CodecPrivate (three Xiph-laced headers).
std::shared_ptr<Pcm> decode_vorbis_packets(const std::vector<uint8_t>& codec_private,
                                           const std::vector<std::vector<uint8_t>>& packets);

}  // namespace mv
