/*
 * Opens a WebM clip and turns its VP8 or VP9 frames into RGBA pictures on demand, while its Vorbis
 * sound is decoded whole at opening. open_file() loads the bytes for open_memory(), where parse()
 * runs the WebM parser: it pulls bytes from SpanReader and hands tracks and packets to Collector.
 * Those become frames_, sorted by time, and sound_. Afterwards frame_at() maps a time to an index
 * and show() brings that frame into rgba_. decoded_ is the last frame given to the decoder and
 * shown_ the last one that yielded a picture; they differ after a frame that yields none.
 */
#include "video/webm_clip.h"

#include <tremor/ivorbiscodec.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <webm/callback.h>
#include <webm/reader.h>
#include <webm/status.h>
#include <webm/webm_parser.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/ogg_file.h"

namespace mv {
namespace {

// 512 MiB, the bound for the whole file and for a single frame.
constexpr size_t kMaxFileBytes = size_t{512} << 20;
constexpr int kMaxSide = 8192;

// Reads from a block of memory.
class SpanReader : public webm::Reader {
 public:
  SpanReader(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  webm::Status Read(std::size_t want, std::uint8_t* buf, std::uint64_t* got) override {
    // pos_ never passes n_, so the subtraction cannot wrap. A short read counts as partial, and
    // one that brings nothing as the end of the file.
    size_t k = std::min(want, n_ - pos_);
    if (k) std::memcpy(buf, d_ + pos_, k);
    pos_ += k;
    *got = k;
    if (k == 0) return webm::Status(webm::Status::kEndOfFile);
    return webm::Status(k == want ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
  }
  webm::Status Skip(std::uint64_t want, std::uint64_t* got) override {
    uint64_t k = std::min<uint64_t>(want, n_ - pos_);
    pos_ += static_cast<size_t>(k);
    *got = k;
    if (k == 0) return webm::Status(webm::Status::kEndOfFile);
    return webm::Status(k == want ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
  }
  std::uint64_t Position() const override { return pos_; }

 private:
  const uint8_t* d_;
  size_t n_, pos_ = 0;
};

struct Track {
  uint64_t number = 0;
  bool video = false, audio = false;
  std::string codec;
  std::vector<uint8_t> priv;
  uint64_t width = 0, height = 0;
  uint64_t default_duration = 0;  // ns
};

struct Packet {
  uint64_t track;
  int64_t tc;  // in timecode units
  bool key;
  std::vector<uint8_t> data;
};

// Gathers what the clip needs while the parser walks the file.
class Collector : public webm::Callback {
 public:
  uint64_t scale = 1000000;
  double duration = 0;  // timecode units
  std::vector<Track> tracks;
  std::vector<Packet> packets;
  size_t bytes = 0;
  uint64_t file_size = 0;

  // An element that claims to reach past the end of the file is refused before the
  // parser makes room for it: a cut-off or corrupt file, never a huge allocation.
  webm::Status OnElementBegin(const webm::ElementMetadata& m, webm::Action* a) override {
    *a = webm::Action::kRead;
    // The size is compared alone first, so that a huge claimed size cannot wrap the sum after it.
    if (m.size != webm::kUnknownElementSize && m.position != webm::kUnknownElementPosition &&
        (m.size > file_size || m.position + m.header_size + m.size > file_size))
      return webm::Status(webm::Status::kInvalidElementSize);
    return ok();
  }

  webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override {
    // A scale of zero would put every frame at time zero, so the default of one millisecond per
    // unit stays in that case.
    if (info.timecode_scale.value() > 0) scale = info.timecode_scale.value();
    if (info.duration.is_present()) duration = info.duration.value();
    return ok();
  }
  webm::Status OnTrackEntry(const webm::ElementMetadata&, const webm::TrackEntry& e) override {
    Track t;
    t.number = e.track_number.value();
    t.video = e.track_type.value() == webm::TrackType::kVideo;
    t.audio = e.track_type.value() == webm::TrackType::kAudio;
    t.codec = e.codec_id.value();
    t.priv = e.codec_private.value();
    if (e.video.is_present()) {
      t.width = e.video.value().pixel_width.value();
      t.height = e.video.value().pixel_height.value();
    }
    t.default_duration = e.default_duration.value();
    tracks.push_back(std::move(t));
    return ok();
  }
  webm::Status OnClusterBegin(const webm::ElementMetadata&, const webm::Cluster& c, webm::Action* a) override {
    // Block times are relative to their cluster, so its time is kept here for begin_block() to
    // add.
    cluster_tc_ = static_cast<int64_t>(c.timecode.value());
    *a = webm::Action::kRead;
    return ok();
  }
  webm::Status OnSimpleBlockBegin(const webm::ElementMetadata&, const webm::SimpleBlock& b, webm::Action* a) override {
    begin_block(b, b.is_key_frame);
    *a = webm::Action::kRead;
    return ok();
  }
  webm::Status OnBlockBegin(const webm::ElementMetadata&, const webm::Block& b, webm::Action* a) override {
    // A plain Block carries no keyframe flag, so it counts as no keyframe: show() then starts
    // further back rather than on a frame that may depend on others.
    begin_block(b, false);
    *a = webm::Action::kRead;
    return ok();
  }
  // A laced block brings several frames through here, and they all share the track, time and key
  // flag that begin_block() stored.
  webm::Status OnFrame(const webm::FrameMetadata&, webm::Reader* reader, std::uint64_t* left) override {
    if (*left > kMaxFileBytes) return webm::Status(webm::Status::kNotEnoughMemory);
    Packet p{track_, tc_, key_, std::vector<uint8_t>(static_cast<size_t>(*left))};
    size_t at = 0;
    while (*left > 0) {
      std::uint64_t got = 0;
      webm::Status s = reader->Read(static_cast<size_t>(*left), p.data.data() + at, &got);
      at += static_cast<size_t>(got);
      *left -= got;
      // A read that brings nothing would keep the loop going forever. A success status is turned
      // into end of file, so that the packet does not pass for complete.
      if (got == 0) return s.completed_ok() ? webm::Status(webm::Status::kEndOfFile) : s;
    }
    bytes += p.data.size();
    packets.push_back(std::move(p));
    return ok();
  }

 private:
  static webm::Status ok() { return webm::Status(webm::Status::kOkCompleted); }
  void begin_block(const webm::Block& b, bool key) {
    track_ = b.track_number;
    // The block's offset is signed: a cluster at 5000 with an offset of 33 gives 5033, with -20 it
    // gives 4980.
    tc_ = cluster_tc_ + b.timecode;
    key_ = key;
  }
  int64_t cluster_tc_ = 0, tc_ = 0;
  uint64_t track_ = 0;
  bool key_ = false;
};

uint8_t clamp8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// BT.601 studio range, as VP8 and VP9 pictures are by default.
void to_rgba(const vpx_image_t& img, std::vector<uint8_t>& out) {
  const int w = static_cast<int>(img.d_w), h = static_cast<int>(img.d_h);
  out.resize(static_cast<size_t>(w) * h * 4);
  // The chroma planes are smaller by these shifts. In 4:2:0 both are 1, so pixels 0 and 1 of rows
  // 0 and 1 share one U and one V sample.
  const int xs = static_cast<int>(img.x_chroma_shift), ys = static_cast<int>(img.y_chroma_shift);
  for (int y = 0; y < h; ++y) {
    const uint8_t* Y = img.planes[VPX_PLANE_Y] + static_cast<ptrdiff_t>(y) * img.stride[VPX_PLANE_Y];
    const uint8_t* U = img.planes[VPX_PLANE_U] + static_cast<ptrdiff_t>(y >> ys) * img.stride[VPX_PLANE_U];
    const uint8_t* V = img.planes[VPX_PLANE_V] + static_cast<ptrdiff_t>(y >> ys) * img.stride[VPX_PLANE_V];
    uint8_t* o = out.data() + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      // Fixed point with 8 fraction bits: 298 is about 1.164 x 256 and stretches luma 16..235 to
      // 0..255. With neutral chroma, Y = 16 gives 128 >> 8 = 0 and Y = 235 gives (65262 + 128) >>
      // 8 = 255. The added 128 rounds to the nearest value, and clamp8() catches colours outside
      // the range.
      int c = (Y[x] - 16) * 298, d = U[x >> xs] - 128, e = V[x >> xs] - 128;
      o[0] = clamp8((c + 409 * e + 128) >> 8);
      o[1] = clamp8((c - 100 * d - 208 * e + 128) >> 8);
      o[2] = clamp8((c + 516 * d + 128) >> 8);
      o[3] = 255;
      o += 4;
    }
  }
}

// The three Vorbis headers from Matroska's Xiph lacing.
bool split_xiph(const std::vector<uint8_t>& p, std::vector<std::vector<uint8_t>>& out) {
  // The count byte is the number of packets less one, so three headers need a 2.
  if (p.empty() || p[0] != 2) return false;
  size_t at = 1;
  size_t sizes[2];
  for (size_t& s : sizes) {
    s = 0;
    for (;;) {
      if (at >= p.size()) return false;
      uint8_t b = p[at++];
      // Bytes add up until one below 255 ends the size: 255, 45 is 300 and 255, 0 is 255.
      s += b;
      if (b != 255) break;
    }
  }
  // This keeps the iterators below inside p. The third header takes whatever is left; if that is
  // nothing, decode_vorbis_packets() refuses the empty header.
  if (sizes[0] + sizes[1] > p.size() - at) return false;
  out.clear();
  out.emplace_back(p.begin() + at, p.begin() + at + sizes[0]);
  at += sizes[0];
  out.emplace_back(p.begin() + at, p.begin() + at + sizes[1]);
  at += sizes[1];
  out.emplace_back(p.begin() + at, p.end());
  return true;
}

}  // namespace

std::shared_ptr<Pcm> decode_vorbis_packets(const std::vector<uint8_t>& codec_private,
                                           const std::vector<std::vector<uint8_t>>& packets) {
  std::vector<std::vector<uint8_t>> headers;
  if (!split_xiph(codec_private, headers)) return nullptr;
  vorbis_info vi;
  vorbis_comment vc;
  vorbis_info_init(&vi);
  vorbis_comment_init(&vc);
  bool ok = true;
  // The decoder needs the headers in this order, with only the first marked as the beginning of
  // the stream. The first failure ends the loop.
  for (size_t i = 0; i < 3 && ok; ++i) {
    ogg_packet op{};
    op.packet = headers[i].data();
    op.bytes = static_cast<long>(headers[i].size());
    op.b_o_s = i == 0;
    op.packetno = static_cast<ogg_int64_t>(i);
    ok = !headers[i].empty() && vorbis_synthesis_headerin(&vi, &vc, &op) == 0;
  }
  ok = ok && vi.channels > 0 && vi.channels <= 8 && vi.rate > 0;
  std::shared_ptr<Pcm> pcm;
  if (ok) {
    pcm = std::make_shared<Pcm>();
    pcm->rate = static_cast<int>(vi.rate);
    pcm->channels = vi.channels;
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_synthesis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    // The headers took packet numbers 0 to 2.
    ogg_int64_t no = 3;
    for (const auto& p : packets) {
      if (p.empty()) continue;
      ogg_packet op{};
      op.packet = const_cast<unsigned char*>(p.data());
      op.bytes = static_cast<long>(p.size());
      op.packetno = no++;
      // -1 tells the decoder that the packet's end position is not known.
      op.granulepos = -1;
      // A packet that does not decode is passed over and the rest of the sound goes on.
      if (vorbis_synthesis(&vb, &op) == 0) vorbis_synthesis_blockin(&vd, &vb);
      ogg_int32_t** out;
      int n;
      // The samples may come in several rounds. vorbis_synthesis_read() must report how many were
      // taken, or the same ones would be returned again and the loop would not end.
      while ((n = vorbis_synthesis_pcmout(&vd, &out)) > 0) {
        size_t at = pcm->samples.size();
        pcm->samples.resize(at + static_cast<size_t>(n) * vi.channels);
        for (int i = 0; i < n; ++i)
          for (int c = 0; c < vi.channels; ++c) {
            // Tremor's samples are fixed point with 1.0 at 1 << 24. The shift brings that to
            // 32768, one more than int16_t holds, hence the clipping.
            ogg_int32_t v = out[c][i] >> 9;
            pcm->samples[at + static_cast<size_t>(i) * vi.channels + c] =
                static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
          }
        vorbis_synthesis_read(&vd, n);
      }
    }
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    // A track without a single decoded sample is reported as null, like one with bad headers.
    if (pcm->frames() == 0) pcm.reset();
  }
  // These two run after a failure as well, since both structs were set up before the headers were
  // read; the block and the synthesis state exist only when the headers were good.
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return pcm;
}

struct WebmClip::Decoder {
  vpx_codec_ctx_t ctx{};
  // Set only once vpx_codec_dec_init() has succeeded, so that the destructor does not destroy a
  // context that was never set up.
  bool live = false;
  ~Decoder() {
    if (live) vpx_codec_destroy(&ctx);
  }
};

WebmClip::WebmClip() = default;
WebmClip::~WebmClip() = default;

bool WebmClip::open_file(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // Checked before the block is added, so an oversized file is given up during reading instead
    // of being loaded whole.
    if (bytes.size() + n > kMaxFileBytes) {
      std::fclose(f);
      return false;
    }
    bytes.insert(bytes.end(), buf, buf + n);
  }
  std::fclose(f);
  return open_memory(bytes.data(), bytes.size());
}

bool WebmClip::open_memory(const uint8_t* data, size_t size) {
  frames_.clear();
  sound_.reset();
  dec_.reset();
  // -1 stands for no frame. parse() tells from shown_ whether the first picture came out, and a
  // width_ of 0 lets decode() take the size from that picture.
  decoded_ = shown_ = -1;
  width_ = height_ = 0;
  duration_ = 0;
  if (!data || size == 0 || size > kMaxFileBytes) return false;
  if (!parse(data, size)) {
    frames_.clear();
    sound_.reset();
    dec_.reset();
    width_ = height_ = 0;
    return false;
  }
  return true;
}

bool WebmClip::parse(const uint8_t* data, size_t size) {
  Collector c;
  c.file_size = size;
  SpanReader reader(data, size);
  webm::WebmParser parser;
  webm::Status s = parser.Feed(&c, &reader);
  // A cut-off file ends inside an element, which the parser reports: it is refused
  // whole rather than played until it breaks off.
  if (!s.completed_ok()) return false;

  const Track* video = nullptr;
  const Track* audio = nullptr;
  // The first usable track of each kind wins. A clip without such a video track is refused, while
  // sound in another codec is ignored and the clip stays silent.
  for (const Track& t : c.tracks) {
    if (!video && t.video && (t.codec == "V_VP8" || t.codec == "V_VP9")) video = &t;
    if (!audio && t.audio && t.codec == "A_VORBIS") audio = &t;
  }
  if (!video) return false;
  codec_ = video->codec;
  // At a scale of 1000000 a unit is 0.001 s, so timecode 33 becomes 0.033 s.
  const double unit = static_cast<double>(c.scale) / 1e9;  // seconds per timecode unit
  std::vector<std::vector<uint8_t>> sound_packets;
  double last = -1;
  for (Packet& p : c.packets) {
    if (p.track == video->number) {
      double pts = static_cast<double>(p.tc) * unit;
      if (pts < 0 || !std::isfinite(pts)) return false;
      frames_.push_back({pts, p.key, std::move(p.data)});
      last = std::max(last, pts);
    } else if (audio && p.track == audio->number) {
      sound_packets.push_back(std::move(p.data));
    }
  }
  if (frames_.empty()) return false;
  // frame_at() does a binary search and needs the frames in order of time; equal times keep their
  // order in the file.
  std::stable_sort(frames_.begin(), frames_.end(), [](const Frame& a, const Frame& b) { return a.pts < b.pts; });
  frames_[0].key = true;  // decoding always starts from the first frame
  // The length of the last frame is the track's own value, else the mean gap, else 1/30 s. Frames
  // at 0, 0.04 and 0.08 s give 0.08 / 2 = 0.04, so a clip that states no duration lasts 0.12 s.
  double frame_len = video->default_duration > 0 ? static_cast<double>(video->default_duration) / 1e9
                     : frames_.size() > 1        ? (last - frames_[0].pts) / static_cast<double>(frames_.size() - 1)
                                                 : 1.0 / 30;
  duration_ = c.duration > 0 && std::isfinite(c.duration) ? c.duration * unit : last + frame_len;
  // The negated test also refuses NaN; a clip longer than a day is refused too.
  if (!(duration_ > 0) || duration_ > 24 * 3600) return false;

  // The first picture decides the size, and whether the track decodes at all.
  restart_decoder();
  if (!dec_ || !decode(0) || shown_ != 0) return false;
  // Sound that cannot be decoded leaves sound_ null, but the clip still opens.
  if (audio) sound_ = decode_vorbis_packets(audio->priv, sound_packets);
  return true;
}

void WebmClip::restart_decoder() {
  // Replacing dec_ drops the old decoder together with its reference pictures. If the new one
  // cannot be set up, dec_ ends up null, which decode() and show() check for.
  dec_ = std::make_unique<Decoder>();
  vpx_codec_dec_cfg_t cfg{};
  cfg.threads = 1;
  vpx_codec_iface_t* iface = codec_ == "V_VP9" ? vpx_codec_vp9_dx() : vpx_codec_vp8_dx();
  if (vpx_codec_dec_init(&dec_->ctx, iface, &cfg, 0) != VPX_CODEC_OK) {
    dec_.reset();
    return;
  }
  dec_->live = true;
  decoded_ = -1;
}

bool WebmClip::decode(size_t i) {
  if (!dec_) return false;
  // Noted before decoding, so that show() moves on past a broken frame instead of feeding it to
  // the decoder again.
  decoded_ = static_cast<long>(i);
  const Frame& f = frames_[i];
  if (f.data.empty() || f.data.size() > 0xFFFFFFFFu) return false;
  if (vpx_codec_decode(&dec_->ctx, f.data.data(), static_cast<unsigned>(f.data.size()), nullptr, 0) != VPX_CODEC_OK)
    return false;  // a broken frame: the last good picture stays
  vpx_codec_iter_t it = nullptr;
  bool got = false;
  // A frame can decode well and yield no picture, such as a hidden reference frame. Then got stays
  // false, and rgba_ and shown_ keep what they had.
  while (vpx_image_t* img = vpx_codec_get_frame(&dec_->ctx, &it)) {
    // to_rgba() reads one byte per sample, so pictures of high bit depth are passed over.
    if ((img->fmt & VPX_IMG_FMT_HIGHBITDEPTH) || img->d_w == 0 || img->d_h == 0 ||
        img->d_w > static_cast<unsigned>(kMaxSide) || img->d_h > static_cast<unsigned>(kMaxSide))
      continue;
    if (width_ == 0) {
      width_ = static_cast<int>(img->d_w);
      height_ = static_cast<int>(img->d_h);
    }
    // The clip keeps the size of its first picture; a frame of another size is skipped.
    if (static_cast<int>(img->d_w) != width_ || static_cast<int>(img->d_h) != height_) continue;
    to_rgba(*img, rgba_);
    got = true;
  }
  if (got) shown_ = static_cast<long>(i);
  return got;
}

size_t WebmClip::frame_at(double t) const {
  // upper_bound finds the first frame later than t, and the one before it is current: with frames
  // at 0, 0.04 and 0.08 s, t = 0.05 finds index 2 and returns 1. A time before the first frame
  // gives 0, one past the end gives the last frame.
  auto it = std::upper_bound(frames_.begin(), frames_.end(), t, [](double v, const Frame& f) { return v < f.pts; });
  return it == frames_.begin() ? 0 : static_cast<size_t>(it - frames_.begin()) - 1;
}

// True means that rgba_ holds a picture, not that it is the one of frame i: when that frame is
// broken, a picture decoded before it stays.
bool WebmClip::show(size_t i) {
  if (frames_.empty()) return false;
  i = std::min(i, frames_.size() - 1);
  if (static_cast<long>(i) == shown_) return true;
  if (static_cast<long>(i) < decoded_ || !dec_) {
    // Going back: start again from the last keyframe at or before the frame.
    size_t k = i;
    while (k > 0 && !frames_[k].key) --k;
    restart_decoder();
    for (size_t j = k; j < i; ++j) decode(j);
  }
  // Going forward feeds every frame in between, because each may build on the ones before it: from
  // decoded_ = 4 to i = 7 it decodes 5, 6 and 7. A failure on the way does not stop the loop.
  for (size_t j = static_cast<size_t>(decoded_ + 1); j <= i; ++j) decode(j);
  return shown_ >= 0;
}

}  // namespace mv
