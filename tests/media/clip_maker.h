/*
 * Builds a test video in memory. make_clip() fills an image with the grey of clip_level(), encodes
 * it as VP8 or VP9 and hands each packet to the WebM writer, so a decoded frame can be matched to
 * its index: 40, 77 and 114 for frames 0 to 2, within 40 to 219. Sound comes from
 * read_ogg_packets(), whose packets are muxed as they stand, after the last video frame.
 */
#pragma once
// Makes WebM clips for the video tests: frames of flat grey, each a known level,
// encoded with libvpx and muxed with our writer; optionally the tone fixture's Vorbis
// packets as the sound track.
#include <ogg/ogg.h>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/webm_writer.h"

namespace mvtest {

/// The grey level (Y) of frame i.
inline int clip_level(int i) { return 40 + (i * 37) % 180; }

// granules runs parallel to packets, one entry each; the three Vorbis headers are kept apart and
// have none.
struct OggPackets {
  int rate = 0, channels = 0;
  std::vector<std::vector<uint8_t>> headers, packets;
  std::vector<int64_t> granules;
};

inline OggPackets read_ogg_packets(const std::string& path) {
  OggPackets out;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ogg_sync_state oy;
  ogg_sync_init(&oy);
  char* buf = ogg_sync_buffer(&oy, static_cast<long>(bytes.size()));
  std::memcpy(buf, bytes.data(), bytes.size());
  ogg_sync_wrote(&oy, static_cast<long>(bytes.size()));
  ogg_stream_state os;
  bool started = false;
  ogg_page og;
  while (ogg_sync_pageout(&oy, &og) == 1) {
    if (!started) {
      ogg_stream_init(&os, ogg_page_serialno(&og));
      started = true;
    }
    // The stream takes the first page's serial number, so libogg rejects pages of any other stream
    // here.
    ogg_stream_pagein(&os, &og);
    ogg_packet op;
    while (ogg_stream_packetout(&os, &op) == 1) {
      // Copied, since op.packet points into libogg's own memory, which a later page may overwrite.
      std::vector<uint8_t> p(op.packet, op.packet + op.bytes);
      if (out.headers.size() < 3) {
        if (out.headers.empty()) {  // identification header: channels at 11, rate at 12
          out.channels = p[11];
          // Little-endian: bytes 44 AC 00 00 (hex) give 44100.
          out.rate = p[12] | (p[13] << 8) | (p[14] << 16) | (p[15] << 24);
        }
        out.headers.push_back(std::move(p));
      } else {
        out.packets.push_back(std::move(p));
        out.granules.push_back(op.granulepos);
      }
    }
  }
  if (started) ogg_stream_clear(&os);
  ogg_sync_clear(&oy);
  return out;
}

struct ClipSpec {
  int width = 64, height = 48;
  int fps = 30;
  int frames = 12;
  bool vp9 = false;
  std::string sound;  // an Ogg Vorbis file for the sound track
};

/// Encodes and muxes a clip; returns its bytes (empty when the encoder fails). With a
/// path, the writer also writes the file.
inline std::vector<uint8_t> make_clip(const ClipSpec& s, const std::string& path = "") {
  vpx_codec_iface_t* iface = s.vp9 ? vpx_codec_vp9_cx() : vpx_codec_vp8_cx();
  vpx_codec_enc_cfg_t cfg;
  if (vpx_codec_enc_config_default(iface, &cfg, 0) != VPX_CODEC_OK) return {};
  cfg.g_w = static_cast<unsigned>(s.width);
  cfg.g_h = static_cast<unsigned>(s.height);
  // One tick is one frame, so the pts is the frame index and pts / fps is seconds: frame 3 at 30
  // fps is 0.1 s.
  cfg.g_timebase = {1, s.fps};
  cfg.rc_target_bitrate = 400;
  // With no lookahead the encoder need not hold frames back for later ones.
  cfg.g_lag_in_frames = 0;
  cfg.kf_max_dist = 5;
  cfg.g_threads = 1;
  vpx_codec_ctx_t enc;
  if (vpx_codec_enc_init(&enc, iface, &cfg, 0) != VPX_CODEC_OK) return {};
  if (s.vp9) vpx_codec_control(&enc, VP8E_SET_CPUUSED, 8);
  mvtools::WebmWriter w;
  w.open(path, s.width, s.height, s.fps, s.vp9 ? "V_VP9" : "V_VP8");
  vpx_image_t img;
  vpx_img_alloc(&img, VPX_IMG_FMT_I420, static_cast<unsigned>(s.width), static_cast<unsigned>(s.height), 16);
  // Passes on what the encoder has ready. The iterator must start null on each call, and the
  // packet memory belongs to the encoder, so it is used before the next encode.
  auto drain = [&] {
    vpx_codec_iter_t it = nullptr;
    while (const vpx_codec_cx_pkt_t* pkt = vpx_codec_get_cx_data(&enc, &it)) {
      if (pkt->kind != VPX_CODEC_CX_FRAME_PKT) continue;
      w.add_frame(pkt->data.frame.buf, pkt->data.frame.sz, (pkt->data.frame.flags & VPX_FRAME_IS_KEY) != 0,
                  static_cast<double>(pkt->data.frame.pts) / s.fps);
    }
  };
  for (int i = 0; i < s.frames; ++i) {
    // Row by row, because the stride may be wider than the picture.
    for (int y = 0; y < s.height; ++y) std::memset(img.planes[0] + y * img.stride[0], clip_level(i), static_cast<size_t>(s.width));
    for (int p = 1; p < 3; ++p)
      for (int y = 0; y < (s.height + 1) / 2; ++y) std::memset(img.planes[p] + y * img.stride[p], 128, static_cast<size_t>((s.width + 1) / 2));
    vpx_codec_encode(&enc, &img, i, 1, 0, VPX_DL_GOOD_QUALITY);
    drain();
  }
  // A null image flushes the encoder.
  vpx_codec_encode(&enc, nullptr, s.frames, 1, 0, VPX_DL_GOOD_QUALITY);
  drain();
  vpx_img_free(&img);
  vpx_codec_destroy(&enc);
  if (!s.sound.empty()) {
    OggPackets o = read_ogg_packets(s.sound);
    w.add_audio_track(o.rate, o.channels, o.headers);
    int64_t last = 0;
    for (size_t i = 0; i < o.packets.size(); ++i) {
      // libogg gives -1 where a packet has no position of its own; it then takes the last known
      // one, or 0 before the first. Granules -1, 1024, -1 give 0, 1024, 1024.
      if (o.granules[i] >= 0) last = o.granules[i];
      w.add_audio(o.packets[i].data(), o.packets[i].size(), static_cast<double>(last) / o.rate);
    }
  }
  std::vector<uint8_t> bytes = w.finish();
  if (!path.empty() && !w.close()) return {};
  return bytes;
}

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace mvtest
