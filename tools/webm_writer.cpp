/*
 * Builds a WebM clip in memory and writes it to disk in one go. A clip passes through open(), then
 * add_audio_track() if it has sound, then add_frame() and add_audio() for the packets, and at last
 * close(), which saves the bytes that finish() builds. open() resets the writer, so anything added
 * before it is lost. The helpers build EBML from the inside out: a parent's body is filled in a
 * buffer of its own first, because its size stands ahead of its content.
 */
#include "tools/webm_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mvtools {
namespace {

using Bytes = std::vector<uint8_t>;

// The IDs passed in already carry their length marker in the top bits, so they go out unchanged
// and without leading zero bytes: 0x4286 becomes 42 86.
void put_id(Bytes& out, uint32_t id) {
  int n = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
  for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(id >> (8 * i)));
}
// Element sizes are always written in eight bytes: simple and always valid.
void put_size(Bytes& out, uint64_t size) {
  // The leading 0x01 marks an eight-byte size; the other seven bytes hold the value, high byte
  // first.
  out.push_back(0x01);
  for (int i = 6; i >= 0; --i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
}
void element(Bytes& out, uint32_t id, const Bytes& body) {
  put_id(out, id);
  put_size(out, body.size());
  out.insert(out.end(), body.begin(), body.end());
}
void uint_el(Bytes& out, uint32_t id, uint64_t v) {
  Bytes b;
  // Zero still takes one byte; 1000000 is 0x0F4240 and takes three.
  int n = 1;
  while (n < 8 && (v >> (8 * n)) != 0) ++n;
  for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  element(out, id, b);
}
void float_el(Bytes& out, uint32_t id, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  Bytes b;
  for (int i = 7; i >= 0; --i) b.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  element(out, id, b);
}
void string_el(Bytes& out, uint32_t id, const std::string& s) { element(out, id, Bytes(s.begin(), s.end())); }

int64_t to_ms(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1000.0)); }

}  // namespace

bool WebmWriter::open(const std::string& path, int width, int height, double fps, const std::string& codec) {
  // The negated test refuses NaN as well, and finish() divides by fps_.
  if (width <= 0 || height <= 0 || !(fps > 0) || (codec != "V_VP8" && codec != "V_VP9")) return false;
  *this = WebmWriter{};
  path_ = path;
  width_ = width;
  height_ = height;
  fps_ = fps;
  codec_ = codec;
  return true;
}

bool WebmWriter::add_audio_track(int sample_rate, int channels, const std::vector<std::vector<uint8_t>>& headers) {
  if (sample_rate <= 0 || channels <= 0 || headers.size() != 3) return false;
  // CodecPrivate holds the three headers in Xiph lacing: a count, the sizes of all but
  // the last, then the packets.
  Bytes p{2};
  // A size is a run of 255s closed by a smaller byte: 300 gives 255, 45, and exactly 255 gives
  // 255, 0.
  for (int i = 0; i < 2; ++i) {
    size_t n = headers[i].size();
    while (n >= 255) {
      p.push_back(255);
      n -= 255;
    }
    p.push_back(static_cast<uint8_t>(n));
  }
  for (const auto& h : headers) p.insert(p.end(), h.begin(), h.end());
  audio_private_ = std::move(p);
  audio_ = true;
  rate_ = sample_rate;
  channels_ = channels;
  return true;
}

void WebmWriter::add_frame(const void* data, size_t size, bool keyframe, double pts) {
  const auto* b = static_cast<const uint8_t*>(data);
  // Times before zero are clamped because a cluster's timecode is stored unsigned.
  int64_t ms = std::max<int64_t>(0, to_ms(pts));
  blocks_.push_back({1, ms, keyframe, Bytes(b, b + size)});
  last_video_ = std::max(last_video_, pts);
}

void WebmWriter::add_audio(const void* data, size_t size, double pts) {
  const auto* b = static_cast<const uint8_t*>(data);
  int64_t ms = std::max<int64_t>(0, to_ms(pts));
  blocks_.push_back({2, ms, true, Bytes(b, b + size)});
  last_audio_ = std::max(last_audio_, pts);
}

std::vector<uint8_t> WebmWriter::finish() const {
  Bytes out;
  Bytes ebml;
  uint_el(ebml, 0x4286, 1);
  uint_el(ebml, 0x42F7, 1);
  uint_el(ebml, 0x42F2, 4);
  uint_el(ebml, 0x42F3, 8);
  string_el(ebml, 0x4282, "webm");
  uint_el(ebml, 0x4287, 4);
  uint_el(ebml, 0x4285, 2);
  element(out, 0x1A45DFA3, ebml);

  Bytes segment;
  // The clip lasts to the end of its last frame.
  double duration = last_video_ >= 0 ? (last_video_ + 1.0 / fps_) * 1000.0 : 0;
  // Without audio last_audio_ is -1, so it never wins here. Thirty frames at 30 fps end at 29/30 +
  // 1/30 s, which gives 1000 ms.
  duration = std::max(duration, last_audio_ * 1000.0);
  duration = std::round(duration * 1000.0) / 1000.0;  // whole microseconds
  Bytes info;
  // One timecode unit is 1000000 ns, so the blocks' millisecond values go out unscaled.
  uint_el(info, 0x2AD7B1, 1000000);
  float_el(info, 0x4489, duration);
  string_el(info, 0x4D80, "marivelle");
  string_el(info, 0x5741, "marivelle");
  element(segment, 0x1549A966, info);

  Bytes tracks;
  Bytes v;
  uint_el(v, 0xD7, 1);
  uint_el(v, 0x73C5, 1);
  uint_el(v, 0x83, 1);
  uint_el(v, 0x9C, 0);
  string_el(v, 0x86, codec_);
  uint_el(v, 0x23E383, static_cast<uint64_t>(std::llround(1e9 / fps_)));
  Bytes video;
  uint_el(video, 0xB0, static_cast<uint64_t>(width_));
  uint_el(video, 0xBA, static_cast<uint64_t>(height_));
  element(v, 0xE0, video);
  element(tracks, 0xAE, v);
  if (audio_) {
    Bytes a;
    uint_el(a, 0xD7, 2);
    uint_el(a, 0x73C5, 2);
    uint_el(a, 0x83, 2);
    uint_el(a, 0x9C, 0);
    string_el(a, 0x86, "A_VORBIS");
    element(a, 0x63A2, audio_private_);
    Bytes audio;
    float_el(audio, 0xB5, static_cast<double>(rate_));
    uint_el(audio, 0x9F, static_cast<uint64_t>(channels_));
    element(a, 0xE1, audio);
    element(tracks, 0xAE, a);
  }
  element(segment, 0x1654AE6B, tracks);

  std::vector<const Block*> order;
  for (const auto& b : blocks_) order.push_back(&b);
  // Sound and pictures are stored in the order of the calls; the sort interleaves them by time,
  // and being stable it keeps that order for equal times.
  std::stable_sort(order.begin(), order.end(), [](const Block* a, const Block* b) { return a->ms < b->ms; });
  Bytes cluster;
  int64_t cluster_ms = 0;
  bool open_cluster = false;
  auto flush = [&] {
    if (open_cluster) element(segment, 0x1F43B675, cluster);
    cluster.clear();
    open_cluster = false;
  };
  for (const Block* b : order) {
    // A block stores its time as a signed 16-bit offset from its cluster, which ends at 32767 ms,
    // so a new cluster starts once the offset would pass 30000.
    bool new_cluster = !open_cluster || (b->track == 1 && b->key) || b->ms - cluster_ms > 30000;
    if (new_cluster) {
      flush();
      cluster_ms = b->ms;
      uint_el(cluster, 0xE7, static_cast<uint64_t>(cluster_ms));
      open_cluster = true;
    }
    Bytes sb;
    // The track number as a one-byte EBML number: 0x81 for video, 0x82 for audio.
    sb.push_back(static_cast<uint8_t>(0x80 | b->track));
    auto rel = static_cast<int16_t>(b->ms - cluster_ms);
    sb.push_back(static_cast<uint8_t>(static_cast<uint16_t>(rel) >> 8));
    sb.push_back(static_cast<uint8_t>(rel & 0xff));
    sb.push_back(b->key ? 0x80 : 0x00);
    sb.insert(sb.end(), b->data.begin(), b->data.end());
    element(cluster, 0xA3, sb);
  }
  // The last cluster is still open after the loop and would be missing without this.
  flush();
  element(out, 0x18538067, segment);
  return out;
}

bool WebmWriter::close() {
  if (path_.empty()) return false;
  Bytes bytes = finish();
  FILE* f = std::fopen(path_.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose() stands first so that the file is closed even after a short write; its result counts
  // because buffered data may fail only then.
  ok = std::fclose(f) == 0 && ok;
  // A second close() now returns false. When fopen() fails the path is kept, so close() can be
  // tried again.
  path_.clear();
  return ok;
}

}  // namespace mvtools
