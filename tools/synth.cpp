// A small synthesiser for the game's sounds: renders a text score (voices and note
// tracks) and encodes it as Ogg Vorbis (mono, 44100 Hz).
//
// mv_synth --score FILE.txt --ogg OUT.ogg
//
// Score lines ('#' after a blank starts a comment):
//   tempo BPM                      beats per minute (default 120)
//   loop                           music: the piece repeats without a seam
//   voice NAME key=value ...       an instrument (keys below)
//   track VOICE: NOTE NOTE ...     notes played one after another by that voice;
//                                  several lines of one voice continue each other
// A note is PITCH[+PITCH...][>PITCH]/BEATS[@GAIN]: a pitch such as C4, F#3 or Bb5 (or a
// chord of several), optionally gliding to the pitch after '>', held for BEATS beats;
// 'r/BEATS' is a rest. Voice keys: wave (sine, triangle, square, saw, noise), attack,
// decay, release (seconds), sustain (0..1), gain, vibrato (semitones), vibrato_rate (Hz),
// detune (cents of a second oscillator), drop (semitones the pitch falls over the note),
// tone (0..1, low-pass for noise and square: 1 leaves it bright).
#include <vorbis/vorbisenc.h>

#include "synth_score.h"

namespace {

using namespace synth;

std::string encode(const std::vector<float>& pcm, const std::string& where) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.5f)) tools::fail(where, "the Vorbis encoder refused its settings");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "mv_synth");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x4d56);
  std::string out;
  ogg_page og;
  ogg_packet op;
  auto write_page = [&] { out.append(reinterpret_cast<char*>(og.header), og.header_len).append(reinterpret_cast<char*>(og.body), og.body_len); };
  {
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    while (ogg_stream_flush(&os, &og)) write_page();
  }
  const size_t chunk = 4096;
  for (size_t pos = 0;; pos += chunk) {
    size_t n = pos < pcm.size() ? std::min(chunk, pcm.size() - pos) : 0;
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      std::copy(pcm.begin() + pos, pcm.begin() + pos + n, buf[0]);
    }
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) write_page();
      }
    }
    if (n == 0) break;
  }
  while (ogg_stream_flush(&os, &og)) write_page();
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  tools::Args args(argc, argv, "mv_synth");
  const std::string score_path = args.get("score");
  Score sc = parse(score_path);
  std::vector<float> pcm = render(sc, score_path);
  tools::write_file(args.get("ogg"), encode(pcm, score_path));
  return 0;
}
