// Renders the two clips that precede the board's video questions and encodes them as
// VP8 in WebM: "video1.webm" ("Our mission", the coastal-protection project Lidomare-2)
// and "video2.webm" ("Colosseum Under the Sea", more than 1 degree of warming by 2050).
// Each clip says the answer to its question in words, large and for several seconds.
//
// mv_clip --clip 1|2 --font Quicksand-Bold.ttf --score music.txt --out video1.webm
// mv_clip --clip 1|2 --font Quicksand-Bold.ttf --still SECONDS --png frame.png   (one frame)
#include <vorbis/vorbisenc.h>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <functional>

#include "canvas.h"
#include <png.h>

#include "synth_score.h"
#include "tool_common.h"
#include "tools/webm_writer.h"

using namespace clip;

namespace {

// The game stretches a clip's frame to 900 x 600.
constexpr int kW = 900, kH = 600;
// Also the encoder's time base, so a time stamp there is simply a frame number.
constexpr int kFps = 24;

const Rgb kViolet = rgb(72, 40, 167), kBrown = rgb(60, 46, 45), kSand = rgb(236, 214, 170), kSea = rgb(38, 140, 190),
          kDeep = rgb(20, 70, 120), kSky = rgb(196, 228, 246), kWhite = rgb(255, 255, 255), kStone = rgb(216, 192, 150),
          kShade = rgb(122, 96, 72), kRed = rgb(220, 60, 50);

// 0 before t0, 1 after t1, smooth in between.
float ramp(double t, double t0, double t1) {
  // Needs t1 > t0, as it divides by the difference. From 5.5 to 11.5, t = 7 gives u = 0.25 and a
  // result of about 0.156; the slope is flat at both ends.
  double u = std::clamp((t - t0) / (t1 - t0), 0.0, 1.0);
  return static_cast<float>(u * u * (3 - 2 * u));
}
// Fades in over the first `f` seconds of [t0, t1) and out over its last.
float window(double t, double t0, double t1, double f = 0.6) { return ramp(t, t0, t0 + f) * (1 - ramp(t, t1 - f, t1)); }

// `a` is the fade of the text on the panel, so both appear and vanish together; the panel itself
// never gets more opaque than 0.72.
void panel(Canvas& cv, float y0, float y1, float a) { cv.rect(40, y0, kW - 40, y1, kBrown, 0.72f * a); }

// `base` is the y of the ground and heights are subtracted from it, since y grows downwards. The
// roof overhangs the wall by 6 pixels on each side.
void house(Canvas& cv, float x, float base, float w, float h, Rgb wall, Rgb roof) {
  cv.rect(x, base - h, x + w, base, wall);
  cv.polygon({{x - 6, base - h}, {x + w / 2, base - h - w * 0.45f}, {x + w + 6, base - h}}, roof);
  cv.rect(x + w * 0.4f, base - h * 0.45f, x + w * 0.6f, base, kBrown);
}

// Painted back to front, with the water last, so a smaller `sea_level` (higher on the picture)
// covers more of the sand and houses.
void beach(Canvas& cv, double t, float sea_level) {
  cv.gradient(0, kH, kSky, rgb(240, 246, 250));
  cv.circle(800, 250, 40, rgb(255, 214, 120));
  cv.polygon({{0, 380}, {520, 420}, {900, 470}, {900, 600}, {0, 600}}, kSand);
  house(cv, 70, 400, 90, 80, rgb(240, 200, 160), kViolet);
  house(cv, 190, 405, 70, 60, rgb(250, 235, 210), kBrown);
  house(cv, 290, 412, 100, 95, rgb(230, 180, 150), kViolet);
  cv.sea(sea_level, 6, 140, static_cast<float>(t * 0.35), kSea, 0.92f);
  // The opposite sign of the phase makes this darker wave run against the first one.
  cv.sea(sea_level + 14, 4, 90, static_cast<float>(-t * 0.5), kDeep, 0.35f);
}

void colosseum(Canvas& cv, float cx, float base, float w, float h) {
  // For the calls below, cx = 470 and w = 620 give a wall from x = 160 to 780.
  const float l = cx - w / 2, r = cx + w / 2;
  // The outer ring stands to full height on the left and is broken down on the right.
  cv.polygon({{l, base}, {l, base - h}, {cx + w * 0.12f, base - h}, {cx + w * 0.2f, base - h * 0.86f},
              {cx + w * 0.3f, base - h * 0.8f}, {cx + w * 0.36f, base - h * 0.62f}, {r, base - h * 0.55f}, {r, base}},
             kStone);
  // The wall's top at x, roughly: full, then two broken steps.
  auto wall_top = [&](float x) { return x < cx + w * 0.12f ? base - h : x < cx + w * 0.36f ? base - h * 0.8f : base - h * 0.55f; };
  const int tiers = 4;
  for (int k = 0; k < tiers; ++k) {
    float top = base - h + k * h / tiers, bottom = top + h / tiers;
    // The ledge is drawn in pieces of 4 pixels, so it stops where the wall is broken. Each piece
    // is tested at its middle, and only where the wall reaches above the tier's top; the first
    // tier therefore gets no ledge.
    for (float x = l; x < r; x += 4)
      if (wall_top(x + 2) < top) cv.rect(x, top, std::min(x + 4, r), top + 4, kShade, 0.6f);
    if (k == 0) continue;  // the attic has windows, not arches
    const int arches = 9;
    for (int i = 0; i < arches; ++i) {
      // Nine equal cells with the arch centred in each: at w = 620 a cell is about 69 wide and the
      // arch about 36.
      float ax = l + (i + 0.5f) * w / arches, aw = w / arches * 0.52f;
      float atop = top + (bottom - top) * 0.28f;
      // Arches only where the broken wall still stands.
      if (atop - aw / 2 < wall_top(ax) + 6) continue;
      // The rectangle starts at the centre of the circle, whose upper half then forms the round
      // top of the arch.
      cv.rect(ax - aw / 2, atop, ax + aw / 2, bottom - 6, kShade);
      cv.circle(ax, atop, aw / 2, kShade);
    }
  }
  // The last window ends 250 pixels from the left edge. In a wall 620 wide the full height lasts
  // for about 384, so all five sit on standing stone; a much narrower wall would need fewer.
  for (int i = 0; i < 5; ++i) cv.rect(l + 30 + i * 50, base - h + 14, l + 50 + i * 50, base - h + 30, kShade, 0.8f);
}

void thermometer(Canvas& cv, float x, float top, float bottom, float level) {
  // The white shapes come first and are larger than the red ones, which leaves a white rim around
  // the column and bulb.
  cv.rect(x - 22, top, x + 22, bottom, kWhite);
  cv.circle(x, top, 22, kWhite);
  cv.circle(x, bottom + 20, 40, kWhite);
  cv.circle(x, bottom + 20, 30, kRed);
  // `level` runs from 0 (bottom) to 1 (top): with top = 120, bottom = 440 and level = 0.7 the
  // column ends at y = 216.
  float fill_top = bottom - (bottom - top) * level;
  // Reaches 10 pixels below `bottom`, into the red bulb, so no gap shows between them.
  cv.rect(x - 12, fill_top, x + 12, bottom + 10, kRed);
  cv.circle(x, fill_top, 12, kRed);
  for (int i = 0; i <= 5; ++i) cv.rect(x + 24, top + i * (bottom - top) / 5, x + 44, top + i * (bottom - top) / 5 + 3, kBrown);
}

// The fish faces left, with the tail on the right and the eye on the left, which matches its
// leftward motion in the clip.
void fish(Canvas& cv, float x, float y, float s, Rgb c) {
  cv.ellipse(x, y, 22 * s, 11 * s, c);
  cv.polygon({{x + 18 * s, y}, {x + 36 * s, y - 12 * s}, {x + 36 * s, y + 12 * s}}, c);
  cv.circle(x - 11 * s, y - 3 * s, 2.5f * s, kBrown);
}

// "Our mission": the project Lidomare-2, 30 seconds.
void mission(Canvas& cv, Font& font, double t) {
  // The picture depends on `t` alone and each branch starts by painting the full background.
  // Frames can therefore be drawn in any order, and a still matches the clip at the same time.
  if (t < 5) {
    cv.gradient(0, kH, kSky, kSea);
    cv.sea(430, 10, 180, static_cast<float>(t * 0.3), kDeep, 0.8f);
    cv.sea(455, 7, 120, static_cast<float>(-t * 0.4), kSea, 0.6f);
    font.draw(cv, "Our mission", 96, kW / 2.f, 140, kViolet, window(t, 0, 5.2, 1.2));
    font.draw(cv, "A short film about protecting our coasts", 34, kW / 2.f, 280, kBrown, window(t, 1.5, 5.2));
  } else if (t < 12) {
    // The water climbs from y = 470 to y = 380 between 5.5 and 11.5 seconds.
    float level = 470 - 90 * ramp(t, 5.5, 11.5);
    beach(cv, t, level);
    float a = window(t, 5, 12);
    panel(cv, 30, 150, a);
    font.paragraph(cv, "The sea is rising along the Mediterranean coasts: beaches shrink and towns are at risk", 34,
                   kW / 2.f, 45, 760, kWhite, a);
  } else if (t < 21) {
    cv.gradient(0, kH, kViolet, rgb(40, 22, 110));
    cv.sea(520, 8, 160, static_cast<float>(t * 0.3), kSea, 0.5f);
    // The name is typed letter by letter, then stays large: the question after the clip
    // asks for it.
    const std::string name = "Lidomare-2";
    // Six letters a second from 12.3: t = 13 gives 4.2, so "Lido" is shown, and the whole name
    // stands just before t = 14. The max comes before the cast because converting a negative
    // double to size_t is undefined. Cutting by bytes is fine only while the name is plain ASCII.
    size_t shown = std::min(name.size(), static_cast<size_t>(std::max(0.0, (t - 12.3) * 6)));
    float a = window(t, 12, 21);
    font.draw(cv, "Our project is called", 40, kW / 2.f, 90, kSand, a);
    font.draw(cv, name.substr(0, shown), 140, kW / 2.f, 170, kWhite, a);
    font.paragraph(cv, "LIDOMARE-2: sea level rise scenarios along the Mediterranean coast", 32, kW / 2.f, 390, 720, kSand,
                   window(t, 15, 21));
  } else if (t < 27) {
    // Scales the height of both dune polygons, from flat to full at 23.5. The crest then stands at
    // y = 380, above the sea, which settles around y = 420.
    float wall = ramp(t, 21.5, 23.5);
    beach(cv, t, 440 - 20 * ramp(t, 21, 26));
    // A dune barrier rises in front of the houses; the sea stops at it.
    cv.polygon({{400, 470}, {440, 470 - 80 * wall}, {520, 470 - 90 * wall}, {560, 470}}, rgb(196, 160, 110));
    // Smaller but on the same base line and scaled by the same factor, so it stays inside the dune
    // while both grow.
    cv.polygon({{420, 470}, {450, 470 - 60 * wall}, {510, 470 - 66 * wall}, {540, 470}}, rgb(160, 190, 100), 0.7f);
    float a = window(t, 21, 27);
    panel(cv, 30, 190, a);
    font.paragraph(cv, "Lidomare-2 studies how far the sea will rise, so that we can protect our coasts in time", 34,
                   kW / 2.f, 45, 760, kWhite, a);
  } else {
    cv.gradient(0, kH, kSky, kSand);
    cv.sea(470, 8, 160, static_cast<float>(t * 0.3), kSea, 0.85f);
    // The second factor starts to fall at 29.3 and reaches 0 at 30, the clip's end, so the text is
    // all but gone in the last frame.
    float a = window(t, 27, 30.01, 0.5) * (1 - ramp(t, 29.3, 30));
    font.draw(cv, "Project Lidomare-2", 80, kW / 2.f, 150, kViolet, a);
    font.draw(cv, "Our mission: coasts ready for the future", 34, kW / 2.f, 280, kBrown, a);
  }
}

// "Colosseum Under the Sea": Rome under a rising sea and the warming by 2050, 30 seconds.
void colosseum_clip(Canvas& cv, Font& font, double t) {
  if (t < 14) {
    cv.gradient(0, kH, rgb(250, 214, 170), kSky);
    cv.circle(845, 200, 36, rgb(255, 236, 190));
    cv.rect(0, 500, kW, kH, rgb(170, 150, 120));
    colosseum(cv, 470, 500, 620, 300);
    // From the bottom edge of the frame up to y = 340. The building stands on y = 500 and is 300
    // high, so the water ends a little above half its height.
    float level = 600 - 260 * ramp(t, 5.5, 13.5);
    // Drawn after the building and translucent, so the flooded part still shows through.
    cv.sea(level, 7, 150, static_cast<float>(t * 0.3), kSea, 0.82f);
    cv.sea(level + 16, 4, 100, static_cast<float>(-t * 0.4), kDeep, 0.3f);
    if (t < 5.2) {
      float a = window(t, 0, 5.2, 1.0);
      panel(cv, 30, 140, a);
      font.draw(cv, "Colosseum Under the Sea", 64, kW / 2.f, 45, kWhite, a);
    } else {
      float a = window(t, 5.2, 14);
      panel(cv, 30, 140, a);
      font.paragraph(cv, "Rome, in a future where the sea keeps rising", 36, kW / 2.f, 62, 800, kWhite, a);
    }
  } else if (t < 24) {
    cv.gradient(0, kH, rgb(255, 236, 220), rgb(250, 200, 170));
    // One value drives both the thermometer and the year, which keeps them in step: at t = 18 it
    // is 0.5, the level is 0.45 and the year is 2025 + 13 = 2038.
    float warm = ramp(t, 15, 21);
    thermometer(cv, 150, 120, 440, 0.2f + 0.5f * warm);
    const int year = 2025 + static_cast<int>(std::lround(25 * warm));
    float a = window(t, 14, 24);
    font.draw(cv, std::to_string(year), 56, 150, 510, kBrown, a);
    // Two fades multiplied: the scene's own and a later one that brings the figure in between 16
    // and 17.5 seconds.
    font.draw(cv, "+1 °C", 130, 580, 90, kRed, a * ramp(t, 16, 17.5));
    font.paragraph(cv, "By 2050 the expected temperature rise is more than 1 degree", 40, 580, 300, 560, kBrown,
                   window(t, 17, 24));
  } else {
    cv.gradient(0, kH, rgb(60, 150, 200), kDeep);
    colosseum(cv, 470, 560, 620, 300);
    // Tints everything painted so far; the fish and bubbles come afterwards and keep their full
    // colours.
    cv.rect(0, 0, kW, kH, kSea, 0.35f);  // seen through the water
    for (int i = 0; i < 6; ++i) {
      // Each fish swims left at its own speed, 40 to 100 pixels a second, and wraps from x = -50
      // to x = 950, both far enough outside the frame to hide the jump. The value given to fmod
      // stays positive for the times of this scene; a much longer scene would make it negative and
      // the fish would not come back.
      float fx = static_cast<float>(std::fmod(900 - (t - 24) * (40 + 12 * i) + i * 170, 1000.0)) - 50;
      // The fish swim in rows 40 pixels apart, and adding `i` to the sine keeps them from bobbing
      // in unison.
      fish(cv, fx, 330 + 40 * i + 8 * std::sin(t * 2 + i), 0.8f + 0.1f * (i % 3), i % 2 ? kSand : rgb(250, 150, 90));
    }
    // Bubbles rise 60 pixels a second and start again at the bottom after 600; the offset of 47
    // for each one spreads their heights.
    for (int i = 0; i < 12; ++i)
      cv.circle(60 + i * 70, static_cast<float>(600 - std::fmod((t - 24) * 60 + i * 47, 600.0)), 4 + i % 3, kWhite, 0.5f);
    float a = window(t, 24, 30.01, 0.5) * (1 - ramp(t, 29.3, 30));
    panel(cv, 40, 200, a);
    font.draw(cv, "2050: more than 1 degree warmer", 48, kW / 2.f, 60, kWhite, a);
    font.draw(cv, "The sea rises as the planet warms", 32, kW / 2.f, 135, kSand, a);
  }
}

// The sound track: the score rendered by the synthesiser, cut to the clip's length with a
// fade at the end, encoded as Vorbis packets into the clip's audio track.
void add_sound_track(mvtools::WebmWriter& webm, const std::string& score_path, double seconds) {
  std::vector<float> pcm = synth::render(synth::parse(score_path), score_path);
  const size_t n = static_cast<size_t>(seconds * synth::kRate), fade = synth::kRate * 3 / 2;
  // Cuts a longer score or pads a shorter one with silence, so sound and picture have the same
  // length.
  pcm.resize(n, 0.f);
  // Walks back from the end: the very last sample is multiplied by 0, and the factor nears 1 a
  // second and a half earlier. The test against `n` covers a track shorter than the fade.
  for (size_t i = 0; i < fade && i < n; ++i) pcm[n - 1 - i] *= static_cast<float>(i) / fade;

  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, synth::kRate, 0.4f)) tools::fail(score_path, "the Vorbis encoder refused its settings");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_packet h[3];
  vorbis_analysis_headerout(&vd, &vc, &h[0], &h[1], &h[2]);
  std::vector<std::vector<uint8_t>> headers;
  // Copied, since the packets point into memory that belongs to the encoder. A Vorbis decoder
  // needs all three headers before any audio, so they go in with the track itself.
  for (const ogg_packet& p : h) headers.emplace_back(p.packet, p.packet + p.bytes);
  if (!webm.add_audio_track(synth::kRate, 1, headers)) tools::fail(score_path, "the WebM writer refused the sound track");
  int64_t start = 0;  // the first sample of the next packet
  ogg_packet op;
  // The loop has no end condition because it needs one extra round: once `pos` reaches `n`, `k` is
  // 0, and reporting 0 samples tells Vorbis that the stream has ended. The blocks still held
  // inside come out in that round, before the break.
  for (size_t pos = 0;; pos += 4096) {
    const size_t k = pos < n ? std::min<size_t>(4096, n - pos) : 0;
    if (k > 0) std::copy(pcm.begin() + pos, pcm.begin() + pos + k, vorbis_analysis_buffer(&vd, static_cast<int>(k))[0]);
    vorbis_analysis_wrote(&vd, static_cast<int>(k));
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        webm.add_audio(op.packet, static_cast<size_t>(op.bytes), static_cast<double>(start) / synth::kRate);
        // A granule position marks the end of its packet in samples, so it becomes the start time
        // of the next one.
        if (op.granulepos >= 0) start = op.granulepos;
      }
    }
    if (k == 0) break;
  }
  // The encoder state refers to `vi`, so `vi` is cleared last.
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
}

// BT.601 studio range, as VP8 expects.
void to_i420(const Canvas& cv, vpx_image_t& img) {
  const auto& px = cv.pixels();
  // The loops use kW and kH, not the canvas's own size, so the canvas must be exactly that large.
  // Rows are addressed by stride, which can exceed the width. Black gives a luma of 16 and white
  // 235.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Rgb& p = px[static_cast<size_t>(y) * kW + x];
      float r = std::clamp(p.r, 0.f, 1.f) * 255, g = std::clamp(p.g, 0.f, 1.f) * 255, b = std::clamp(p.b, 0.f, 1.f) * 255;
      img.planes[0][y * img.stride[0] + x] = static_cast<uint8_t>(std::lround(16 + 0.257f * r + 0.504f * g + 0.098f * b));
    }
  for (int y = 0; y < kH / 2; ++y)
    for (int x = 0; x < kW / 2; ++x) {
      float r = 0, g = 0, b = 0;
      // `k` walks a block of 2 x 2 pixels (k = 3 is the lower right one) and averages it into one
      // chroma sample, which needs an even width and height. In both formulas the weights cancel
      // out for greys, giving 128.
      for (int k = 0; k < 4; ++k) {
        const Rgb& p = px[static_cast<size_t>(2 * y + k / 2) * kW + 2 * x + k % 2];
        r += std::clamp(p.r, 0.f, 1.f) * 255 / 4, g += std::clamp(p.g, 0.f, 1.f) * 255 / 4, b += std::clamp(p.b, 0.f, 1.f) * 255 / 4;
      }
      img.planes[1][y * img.stride[1] + x] = static_cast<uint8_t>(std::lround(128 - 0.148f * r - 0.291f * g + 0.439f * b));
      img.planes[2][y * img.stride[2] + x] = static_cast<uint8_t>(std::lround(128 + 0.439f * r - 0.368f * g - 0.071f * b));
    }
}

}  // namespace

int main(int argc, char** argv) {
  tools::Args args(argc, argv, "mv_clip");
  const std::string which = args.get("clip");
  // Both modes below call the chosen scene in the same way, with a canvas, the font and a time in
  // seconds.
  std::function<void(Canvas&, Font&, double)> scene;
  double seconds = 30;
  if (which == "1") scene = mission;
  else if (which == "2") scene = colosseum_clip;
  else tools::fail("mv_clip", "--clip must be 1 or 2");
  std::string err;
  Font font(args.get("font"), err);
  // The constructor reports failure only through `err`; without this check the clip would be drawn
  // with no text.
  if (!err.empty()) tools::fail(args.get("font"), err);

  // Writes one frame and returns before any encoder is set up, so this mode needs neither --out
  // nor --score. atof turns text that is not a number into 0, the first frame.
  if (args.values.contains("still")) {
    Canvas cv(kW, kH);
    cv.clear(kWhite);
    scene(cv, font, std::atof(args.get("still").c_str()));
    std::vector<uint8_t> rgb;
    for (const Rgb& p : cv.pixels())
      for (float c : {p.r, p.g, p.b}) rgb.push_back(static_cast<uint8_t>(std::lround(std::clamp(c, 0.f, 1.f) * 255)));
    // libpng's simplified API wants the structure zeroed and the version set before use.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = kW;
    img.height = kH;
    img.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&img, args.get("png").c_str(), 0, rgb.data(), 0, nullptr))
      tools::fail(args.get("png"), "cannot be written");
    return 0;
  }
  const std::string out = args.get("out");

  vpx_codec_enc_cfg_t cfg;
  if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &cfg, 0)) tools::fail(out, "the VP8 encoder is unavailable");
  cfg.g_w = kW;
  cfg.g_h = kH;
  // One tick is one frame, so the loop below can pass its frame index as the time stamp.
  cfg.g_timebase = {1, kFps};
  cfg.rc_target_bitrate = 1500;
  // Without lookahead the encoder does not hold frames back to plan ahead, so packets can be
  // collected after each one.
  cfg.g_lag_in_frames = 0;
  cfg.kf_max_dist = 2 * kFps;  // a keyframe every 2 seconds
  cfg.g_threads = 2;
  vpx_codec_ctx_t codec;
  if (vpx_codec_enc_init(&codec, vpx_codec_vp8_cx(), &cfg, 0)) tools::fail(out, "the VP8 encoder cannot start");
  vpx_codec_control(&codec, VP8E_SET_CPUUSED, 6);
  vpx_image_t img;
  if (!vpx_img_alloc(&img, VPX_IMG_FMT_I420, kW, kH, 16)) tools::fail(out, "out of memory");

  mvtools::WebmWriter webm;
  // The clip is built under a temporary name and takes its final one only at the end, so an
  // interrupted run leaves no half-written file under --out.
  const std::string tmp = out + ".tmp";
  if (std::filesystem::path(out).has_parent_path()) std::filesystem::create_directories(std::filesystem::path(out).parent_path());
  if (!webm.open(tmp, kW, kH, kFps)) tools::fail(out, "the WebM writer refused the clip's size");
  // All sound packets go in before the first picture; each carries its own time in seconds.
  if (args.values.contains("score")) add_sound_track(webm, args.get("score"), seconds);
  auto drain = [&] {
    // A null iterator starts a new pass over the packets that the latest encode call produced, so
    // drain has to run after every call. Packets of other kinds are skipped, and frame 36 gets the
    // time 1.5 seconds.
    vpx_codec_iter_t it = nullptr;
    while (const vpx_codec_cx_pkt_t* pkt = vpx_codec_get_cx_data(&codec, &it))
      if (pkt->kind == VPX_CODEC_CX_FRAME_PKT)
        webm.add_frame(pkt->data.frame.buf, pkt->data.frame.sz, (pkt->data.frame.flags & VPX_FRAME_IS_KEY) != 0,
                       static_cast<double>(pkt->data.frame.pts) / kFps);
  };
  Canvas cv(kW, kH);
  // 30 seconds give 720 frames; the last one, 719, is drawn for t = 29.96.
  const int frames = static_cast<int>(seconds * kFps);
  for (int f = 0; f < frames; ++f) {
    cv.clear(kWhite);
    scene(cv, font, static_cast<double>(f) / kFps);
    to_i420(cv, img);
    if (vpx_codec_encode(&codec, &img, f, 1, 0, VPX_DL_GOOD_QUALITY)) tools::fail(out, "VP8 encoding failed");
    drain();
  }
  // A null image flushes the encoder; whatever it still holds is collected by the drain that
  // follows.
  if (vpx_codec_encode(&codec, nullptr, frames, 1, 0, VPX_DL_GOOD_QUALITY)) tools::fail(out, "VP8 encoding failed");
  drain();
  vpx_img_free(&img);
  vpx_codec_destroy(&codec);
  // Closing comes before the rename and its result is checked, so a file that could not be
  // finished does not replace an earlier clip.
  if (!webm.close()) tools::fail(out, "cannot be written");
  std::filesystem::rename(tmp, out);
  return 0;
}
