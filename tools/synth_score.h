/*
 * Turns the text of a score into mono float samples in memory. parse reads the text line by line
 * into a Score, taking each note apart with parse_note, and render mixes that Score into a single
 * buffer. Voices are tied to tracks by name: parse accepts a track only if its voice is already
 * defined, and render relies on that when it looks the voice up. Errors in the text are reported
 * with path and line number, while faults that show only in the whole piece are reported with the
 * path alone.
 */
#pragma once
// The synthesiser's score reader and renderer, shared by the sound tool and the clip tool.
// The score format is described at the top of synth.cpp.
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <vector>

#include "tool_common.h"

namespace synth {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// These defaults hold for every key that a voice line leaves out. A vibrato or detune of 0 and a
// tone of 1 switch their step in render off altogether.
struct Voice {
  std::string wave = "sine";
  double attack = 0.01, decay = 0.1, sustain = 0.7, release = 0.1, gain = 0.5;
  double vibrato = 0, vibrato_rate = 5, detune = 0, drop = 0, tone = 1;
};

struct Note {
  std::vector<double> freqs;  // empty: a rest
  // Keeps the 0 only in a rest, which render skips before using it; parse_note sets it for every
  // note with a pitch. C4>C5 gives 2.
  double glide_to = 0;        // ratio of the end frequency to the start, 1 for none
  double beats = 1, gain = 1;
};

struct Track {
  std::string voice;
  std::vector<Note> notes;
};

struct Score {
  double tempo = 120;
  bool loop = false;
  std::map<std::string, Voice> voices;
  std::vector<Track> tracks;  // one per voice, in order of first appearance
};

// Counts semitones from a fixed base and takes A4, number 69, as 440 Hz. Bb5 gives 11 - 1 = 10,
// then 12 * 6 + 10 = 82, which is 13 semitones above A4 or about 932.3 Hz. A sharp or flat may
// cross the octave: Cb4 comes out as 59, the same as B3.
inline double pitch_hz(const std::string& p, const std::string& where) {
  static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  if (p.size() < 2 || !base.count(p[0])) tools::fail(where, "'" + p + "' is not a pitch such as C4, F#3 or Bb5");
  int semis = base.at(p[0]);
  size_t i = 1;
  if (p[i] == '#') semis++, i++;
  else if (p[i] == 'b') semis--, i++;
  // Exactly one digit must follow and end the text, so octaves run from 0 to 9 and "C10" is
  // refused.
  if (i >= p.size() || !std::isdigit(static_cast<unsigned char>(p[i])) || i + 1 != p.size())
    tools::fail(where, "'" + p + "' is not a pitch such as C4, F#3 or Bb5");
  int octave = p[i] - '0';
  int midi = 12 * (octave + 1) + semis;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

inline double number(const std::string& s, const std::string& where) {
  try {
    size_t used = 0;
    double v = std::stod(s, &used);
    // The whole text must be used up, which refuses "1.5x", and isfinite refuses "inf" and "nan",
    // which stod would accept. Whatever stod throws also ends at the failure below.
    if (used == s.size() && std::isfinite(v)) return v;
  } catch (...) {
  }
  tools::fail(where, "'" + s + "' is not a number");
}

inline std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last piece has no separator after it. Empty pieces are kept, so "C4++E4" yields an empty
  // pitch that pitch_hz then refuses.
  out.push_back(cur);
  return out;
}

inline Note parse_note(const std::string& tok, const std::string& where) {
  Note n;
  std::string body = tok;
  if (auto at = body.find('@'); at != std::string::npos) {
    n.gain = number(body.substr(at + 1), where);
    body = body.substr(0, at);
  }
  auto slash = body.find('/');
  if (slash == std::string::npos) tools::fail(where, "note '" + tok + "' has no /BEATS");
  n.beats = number(body.substr(slash + 1), where);
  if (n.beats <= 0) tools::fail(where, "note '" + tok + "' must last more than 0 beats");
  std::string pitches = body.substr(0, slash);
  if (pitches == "r") return n;
  std::string glide;
  if (auto g = pitches.find('>'); g != std::string::npos) {
    glide = pitches.substr(g + 1);
    pitches = pitches.substr(0, g);
  }
  for (const auto& p : split(pitches, '+')) n.freqs.push_back(pitch_hz(p, where));
  // The ratio is measured from the first pitch and later applied to the whole chord, which keeps
  // its intervals. With C4+E4>G4 it is about 1.498, so E4 ends near B4.
  n.glide_to = glide.empty() ? 1.0 : pitch_hz(glide, where) / n.freqs.front();
  return n;
}

inline Score parse(const std::string& path) {
  Score sc;
  std::istringstream in(tools::read_text(path));
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    const std::string where = path + ":" + std::to_string(line_no);
    // '#' starts a comment at the start of a line or after a blank; inside a word it is
    // a sharp (C#4).
    for (size_t h = 0; h < line.size(); ++h)
      if (line[h] == '#' && (h == 0 || std::isspace(static_cast<unsigned char>(line[h - 1])))) {
        line.resize(h);
        break;
      }
    std::istringstream ls(line);
    std::string word;
    if (!(ls >> word)) continue;
    if (word == "tempo") {
      std::string v;
      ls >> v;
      // There is one tempo for the whole piece: render reads it once, so the last tempo line also
      // governs the notes above it.
      sc.tempo = number(v, where);
      if (sc.tempo <= 0 || sc.tempo > 60000) tools::fail(where, "tempo must be between 0 and 60000");
    } else if (word == "loop") {
      sc.loop = true;
    } else if (word == "voice") {
      std::string name, kv;
      if (!(ls >> name)) tools::fail(where, "voice needs a name");
      Voice v;
      while (ls >> kv) {
        auto eq = kv.find('=');
        if (eq == std::string::npos) tools::fail(where, "'" + kv + "' is not key=value");
        std::string k = kv.substr(0, eq), val = kv.substr(eq + 1);
        if (k == "wave") {
          if (val != "sine" && val != "triangle" && val != "square" && val != "saw" && val != "noise")
            tools::fail(where, "unknown wave '" + val + "'");
          v.wave = val;
        } else {
          // Pointers to members let one assignment serve all the numeric keys; a new number in
          // Voice needs only an entry here.
          static const std::map<std::string, double Voice::*> keys = {
              {"attack", &Voice::attack}, {"decay", &Voice::decay},     {"sustain", &Voice::sustain},
              {"release", &Voice::release}, {"gain", &Voice::gain},     {"vibrato", &Voice::vibrato},
              {"vibrato_rate", &Voice::vibrato_rate}, {"detune", &Voice::detune}, {"drop", &Voice::drop},
              {"tone", &Voice::tone}};
          auto it = keys.find(k);
          if (it == keys.end()) tools::fail(where, "unknown voice key '" + k + "'");
          v.*(it->second) = number(val, where);
          // Only drop may be negative, which makes the pitch rise instead of fall.
          if (v.*(it->second) < 0 && k != "drop") tools::fail(where, k + " must not be negative");
        }
      }
      // A second definition replaces the first, and render looks voices up by name, so it also
      // changes notes written earlier.
      sc.voices[name] = v;
    } else if (word == "track") {
      std::string voice;
      ls >> voice;
      if (voice.empty() || voice.back() != ':') tools::fail(where, "write 'track VOICE: notes...'");
      voice.pop_back();
      if (!sc.voices.count(voice)) tools::fail(where, "voice '" + voice + "' is not defined above");
      Track* t = nullptr;
      for (auto& tr : sc.tracks)
        if (tr.voice == voice) t = &tr;
      if (!t) {
        sc.tracks.push_back({voice, {}});
        // push_back may move the tracks, so the pointer is taken afterwards. It is used for this
        // line only, and no track is added meanwhile.
        t = &sc.tracks.back();
      }
      std::string tok;
      while (ls >> tok) t->notes.push_back(parse_note(tok, where));
    } else {
      tools::fail(where, "unknown word '" + word + "'");
    }
  }
  if (sc.tracks.empty()) tools::fail(path, "the score has no track");
  return sc;
}

// The phase counts whole cycles, and only its fraction matters. The triangle runs from -1 at 0 to
// 1 at 0.5 and back. Noise ignores the phase and draws a new number on each call.
inline double oscillator(const std::string& wave, double phase, std::mt19937& rng) {
  double p = phase - std::floor(phase);
  if (wave == "sine") return std::sin(2 * kPi * p);
  if (wave == "triangle") return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
  if (wave == "square") return std::tanh(4 * std::sin(2 * kPi * p)) * 0.8;  // rounded edges: less aliasing
  if (wave == "saw") {
    double s = 0;  // a few harmonics keep it soft
    for (int k = 1; k <= 6; ++k) s += std::sin(2 * kPi * k * p) / k;
    return s * 0.55;
  }
  return std::uniform_real_distribution<double>(-1, 1)(rng);
}

// Renders the score; a looping score wraps every tail past its end onto its start, so the
// last sample leads into the first without a seam.
inline std::vector<float> render(const Score& sc, const std::string& path) {
  const double beat = 60.0 / sc.tempo;
  double length_beats = 0;
  for (const auto& t : sc.tracks) {
    double b = 0;
    for (const auto& n : t.notes) b += n.beats;
    // The tolerance absorbs rounding when beats such as 0.1 are summed. A looping score needs
    // equal tracks because they all wrap at the same sample.
    if (sc.loop && length_beats > 0 && std::abs(b - length_beats) > 1e-9)
      tools::fail(path, "the tracks of a looping score must be equally long (" + std::to_string(b) + " and " +
                            std::to_string(length_beats) + " beats)");
    length_beats = std::max(length_beats, b);
  }
  double max_release = 0;
  for (const auto& [_, v] : sc.voices) max_release = std::max(max_release, v.release);
  const size_t body = static_cast<size_t>(std::llround(length_beats * beat * kRate));
  // A loop ends exactly on its last beat, since its tails wrap round. Other scores get room for
  // the longest release: 4 beats at tempo 120 are 88200 samples, and a release of 0.1 s adds about
  // 5292.
  const size_t total = sc.loop ? body : body + static_cast<size_t>((max_release + 0.02) * kRate);
  if (total == 0 || total > static_cast<size_t>(kRate) * 300) tools::fail(path, "the sound must last 0 to 300 seconds");
  std::vector<double> mix(total, 0.0);
  // The fixed seed gives the same noise each time a score is rendered with the same library.
  std::mt19937 rng(12345);

  for (const auto& t : sc.tracks) {
    const Voice& v = sc.voices.at(t.voice);
    double start_beats = 0;
    for (const auto& n : t.notes) {
      const double start = start_beats * beat, held = n.beats * beat;
      // Advances before the test for a rest, so that a rest takes up its time. Starts come from
      // the sum of beats, which keeps rounding to samples from piling up.
      start_beats += n.beats;
      if (n.freqs.empty()) continue;
      const size_t s0 = static_cast<size_t>(std::llround(start * kRate));
      const size_t len = static_cast<size_t>((held + v.release) * kRate);
      // Dividing by the square root keeps chords from growing too loud: each of four pitches gets
      // half the gain.
      const double per_freq = n.gain * v.gain / std::sqrt(static_cast<double>(n.freqs.size()));
      for (double f0 : n.freqs) {
        double phase = 0, phase2 = 0, lp = 0;
        for (size_t i = 0; i < len; ++i) {
          const double time = static_cast<double>(i) / kRate;
          // Envelope: attack, decay to the sustain level while held, then release from
          // wherever the held part ended.
          auto held_env = [&](double tm) {
            if (tm < v.attack) return tm / std::max(v.attack, 1e-6);
            // With the default voice, 0.06 s is halfway through the decay, so the level is 1 - 0.3
            // * 0.5 = 0.85.
            if (tm < v.attack + v.decay) return 1 - (1 - v.sustain) * (tm - v.attack) / std::max(v.decay, 1e-6);
            return v.sustain;
          };
          // The release starts from the level actually reached: a note held 0.005 s with an attack
          // of 0.01 s fades from 0.5, not from the sustain level.
          double env = time < held ? held_env(time)
                                   : held_env(held) * std::max(0.0, 1 - (time - held) / std::max(v.release, 1e-6));
          // Reaches 1 when the held part ends and stays there, so the release keeps the final
          // pitch.
          const double frac = std::min(1.0, time / std::max(held, 1e-6));
          double f = f0 * std::pow(n.glide_to, frac) * std::pow(2.0, -v.drop * frac / 12.0);
          if (v.vibrato > 0) f *= std::pow(2.0, v.vibrato / 12.0 * std::sin(2 * kPi * v.vibrato_rate * time));
          // The frequency changes from sample to sample, so the phase is summed up step by step;
          // multiplying it by the time would bend the pitch wrongly.
          phase += f / kRate;
          double s = oscillator(v.wave, phase, rng);
          if (v.detune > 0) {
            phase2 += f * std::pow(2.0, v.detune / 1200.0) / kRate;
            s = 0.5 * (s + oscillator(v.wave, phase2, rng));
          }
          if (v.tone < 1) {
            // A one-pole low-pass, applied to any wave. The floor of 0.01 keeps a tone of 0 from
            // holding lp at 0 and silencing the voice.
            lp += (s - lp) * std::max(0.01, v.tone);
            s = lp;
          }
          size_t at = s0 + i;
          // The remainder also handles a tail longer than the whole loop, which wraps more than
          // once.
          if (sc.loop) at %= total;
          else if (at >= total) break;
          mix[at] += s * env * per_freq;
        }
      }
    }
  }

  double peak = 0;
  for (double s : mix) peak = std::max(peak, std::abs(s));
  if (peak < 1e-6) tools::fail(path, "the score renders silence");
  // Gains therefore only set the balance between notes: halving all of them gives the same result.
  const double scale = 0.89 / peak;  // about -1 dB full scale
  std::vector<float> out(total);
  for (size_t i = 0; i < total; ++i) out[i] = static_cast<float>(mix[i] * scale);
  if (!sc.loop) {
    // A short fade at both ends, so an effect never starts or stops with a click.
    const size_t fade = std::min<size_t>(total / 4, kRate / 500);
    // The fade lasts 88 samples, about 2 ms, or a quarter of a very short sound, so the two ends
    // never overlap. A loop gets none, as it would dip at the seam.
    for (size_t i = 0; i < fade; ++i) {
      out[i] *= static_cast<float>(i) / fade;
      out[total - 1 - i] *= static_cast<float>(i) / fade;
    }
  }
  return out;
}

}  // namespace synth
