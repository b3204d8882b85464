// The start-up sound: a calm 16-bar piece in D major (soft pad, warm bass, bell arpeggios and a
// short flute-like melody) at about 63 beats a minute, 60.7 s long. Every note is mixed into a
// circular buffer, so a tail that runs past the end continues at the start, and the reverb runs
// over the loop twice so its state at the seam is the steady state: the loop has no click.

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "media_tool.h"

namespace linewright::media {
namespace {

constexpr int RATE = 48000;
constexpr int FRAMES = 2913600;  // 60.7 s
constexpr int BARS = 16;
constexpr double BAR = double(FRAMES) / BARS;  // 3.794 s
constexpr double BEAT = BAR / 4;
constexpr double PI = 3.14159265358979323846;
constexpr double PEAK = 0.6;  // about -4.4 dBFS: a start-up sound should stay in the background

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

struct Partial {
  double ratio;  // of the fundamental
  double gain;
  double decaySeconds;  // 0: no decay (held)
};

// A stereo loop buffer that every note adds into, wrapping at the end.
class Loop {
 public:
  Loop() : m_left(FRAMES, 0.0f), m_right(FRAMES, 0.0f) {}

  // Adds a note with fixed pitch: `envelope(t)` (t in seconds from the start) scales every
  // partial; a partial with a decay time also fades exponentially.
  template <typename Envelope>
  void addNote(double start, double seconds, double hz, const std::vector<Partial>& partials, double gain,
               double pan, Envelope envelope) {
    const int length = int(seconds * RATE);
    std::vector<double> sum(length, 0.0);
    for (const Partial& p : partials) {
      const double w = 2 * PI * hz * p.ratio / RATE;
      if (w >= PI) continue;  // above Nyquist
      // Rotating phasor: one complex multiply a sample instead of a sine call.
      const double cw = std::cos(w), sw = std::sin(w);
      const double fall = p.decaySeconds > 0 ? std::exp(-1.0 / (p.decaySeconds * RATE)) : 1.0;
      double c = 1, s = 0, level = p.gain;
      for (int i = 0; i < length; ++i) {
        sum[i] += s * level;
        const double nc = c * cw - s * sw;
        s = s * cw + c * sw;
        c = nc;
        level *= fall;
        if ((i & 1023) == 1023) {  // keep the phasor on the unit circle
          const double r = 1.0 / std::sqrt(c * c + s * s);
          c *= r;
          s *= r;
        }
      }
    }
    mix(start, sum, gain, pan, envelope);
  }

  // Adds a note whose pitch wavers gently (vibrato), for the melody.
  template <typename Envelope>
  void addSungNote(double start, double seconds, double hz, const std::vector<Partial>& partials, double gain,
                   double pan, Envelope envelope) {
    const int length = int(seconds * RATE);
    std::vector<double> sum(length, 0.0);
    double phase = 0;
    double step = 2 * PI * hz / RATE;
    for (int i = 0; i < length; ++i) {
      if ((i & 63) == 0) {  // the vibrato moves slowly: update its frequency every 64 samples
        const double t = double(i) / RATE;
        const double depth = 0.004 * std::min(1.0, std::max(0.0, (t - 0.35) / 0.5));
        step = 2 * PI * hz * (1 + depth * std::sin(2 * PI * 5.0 * t)) / RATE;
      }
      phase += step;
      double v = 0;
      for (const Partial& p : partials) v += p.gain * std::sin(phase * p.ratio);
      sum[i] = v;
    }
    mix(start, sum, gain, pan, envelope);
  }

  std::vector<float>& left() { return m_left; }
  std::vector<float>& right() { return m_right; }

 private:
  template <typename Envelope>
  void mix(double start, const std::vector<double>& sum, double gain, double pan, Envelope envelope) {
    // Equal-power pan.
    const double gl = gain * std::cos(pan * PI / 2), gr = gain * std::sin(pan * PI / 2);
    long at = long(std::llround(start)) % FRAMES;
    for (std::size_t i = 0; i < sum.size(); ++i) {
      const double v = sum[i] * envelope(double(i) / RATE);
      m_left[at] += float(v * gl);
      m_right[at] += float(v * gr);
      if (++at == FRAMES) at = 0;
    }
  }

  std::vector<float> m_left, m_right;
};

double smoothStep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

// Rises over `attack`, holds until `hold`, falls over `release` (seconds).
auto swell(double attack, double hold, double release) {
  return [=](double t) {
    if (t < attack) return smoothStep(t / attack);
    if (t < hold) return 1.0;
    return 1.0 - smoothStep((t - hold) / release);
  };
}

// A quick start and a soft end at `end` seconds; the partials' own decay shapes the rest.
auto struck(double end) {
  return [=](double t) {
    const double in = std::min(1.0, t / 0.004);
    const double out = t > end - 0.05 ? 1.0 - smoothStep((t - (end - 0.05)) / 0.05) : 1.0;
    return in * out;
  };
}

// A Schroeder reverb (four damped combs and two all-passes a side), run over the loop twice.
void addReverb(std::vector<float>& left, std::vector<float>& right, double wet) {
  struct Comb {
    std::vector<float> line;
    std::size_t at = 0;
    float store = 0;
    float tick(float in, float feedback, float damp) {
      const float out = line[at];
      store = out * (1 - damp) + store * damp;
      line[at] = in + store * feedback;
      if (++at == line.size()) at = 0;
      return out;
    }
  };
  struct AllPass {
    std::vector<float> line;
    std::size_t at = 0;
    float tick(float in) {
      const float delayed = line[at];
      const float out = -in + delayed;
      line[at] = in + delayed * 0.5f;
      if (++at == line.size()) at = 0;
      return out;
    }
  };
  const std::array<int, 4> combs = {1687, 1601, 2053, 2251};
  const std::array<int, 2> passes = {556, 441};
  for (int side = 0; side < 2; ++side) {
    std::vector<float>& channel = side == 0 ? left : right;
    const int spread = side * 23;
    std::vector<Comb> c;
    for (int d : combs) c.push_back({std::vector<float>(d + spread, 0.0f)});
    std::vector<AllPass> a;
    for (int d : passes) a.push_back({std::vector<float>(d + spread, 0.0f)});
    std::vector<float> out(channel.size());
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < channel.size(); ++i) {
        const float in = channel[i] * 0.25f;
        float v = 0;
        for (Comb& comb : c) v += comb.tick(in, 0.86f, 0.3f);
        for (AllPass& ap : a) v = ap.tick(v);
        out[i] = v;
      }
    }
    for (std::size_t i = 0; i < channel.size(); ++i) channel[i] += float(wet) * out[i];
  }
}

void compose(Loop& loop) {
  // Dmaj9, Bm7, Gmaj7, Asus2: open voicings, lowest note first.
  const std::array<std::array<int, 5>, 4> chords = {{
      {50, 57, 61, 64, 66}, {47, 54, 57, 62, 66}, {43, 50, 54, 59, 62}, {45, 52, 57, 59, 64}}};
  const std::array<int, 4> roots = {38, 35, 31, 33};
  const std::vector<Partial> pad = {{1, 1.0, 0}, {2, 0.22, 0}, {3, 0.07, 0}};
  const std::vector<Partial> bass = {{1, 1.0, 2.8}, {2, 0.18, 1.2}};
  const std::vector<Partial> bell = {{1, 1.0, 1.6}, {2, 0.3, 0.8}, {3, 0.1, 0.45}, {4.16, 0.05, 0.25}};
  const std::vector<Partial> flute = {{1, 1.0, 0}, {2, 0.12, 0}, {3, 0.04, 0}};

  for (int bar = 0; bar < BARS; ++bar) {
    const auto& chord = chords[bar % 4];
    const double start = bar * BAR;
    const double barSeconds = BAR / RATE;
    // Pad: two voices a few cents apart, one a little to each side.
    for (int note : chord) {
      for (int voice = 0; voice < 2; ++voice) {
        const double cents = voice == 0 ? -4 : 4;
        loop.addNote(start, barSeconds + 1.8, midiHz(note + cents / 100), pad, 0.028,
                     voice == 0 ? 0.35 : 0.65, swell(1.1, barSeconds + 0.1, 1.7));
      }
    }
    loop.addNote(start, barSeconds + 0.6, midiHz(roots[bar % 4]), bass, 0.07, 0.5,
                 swell(0.06, barSeconds, 0.6));
    // Bells: sparse in the first four bars, flowing eighths after.
    const std::array<int, 8> pattern = {0, 2, 3, 4, 3, 2, 1, 2};
    const std::array<double, 8> accent = {0.9, 0.45, 0.65, 0.5, 0.8, 0.45, 0.6, 0.4};
    for (int step = 0; step < 8; ++step) {
      if (bar < 4 && step % 4 != 0) continue;
      if (bar == BARS - 1 && step > 4) continue;  // breathe before the loop starts again
      const int note = chord[pattern[step]] + 12;
      loop.addNote(start + step * BEAT / 2, 3.2, midiHz(note), bell, 0.12 * accent[step],
                   step % 2 ? 0.32 : 0.68, struck(3.2));
    }
  }

  // The melody over bars 5 to 12: (bar, beat, note, beats).
  struct Sung { int bar; double beat; int note; double beats; };
  const Sung melody[] = {
      {4, 0, 78, 2}, {4, 2, 76, 1}, {4, 3, 74, 1},  {5, 0, 78, 3}, {5, 3, 81, 1},
      {6, 0, 83, 2}, {6, 2, 81, 1}, {6, 3, 78, 1},  {7, 0, 76, 4},
      {8, 0, 81, 2}, {8, 2, 78, 2},                 {9, 0, 83, 2}, {9, 2, 81, 1}, {9, 3, 78, 1},
      {10, 0, 74, 2}, {10, 2, 76, 1}, {10, 3, 78, 1}, {11, 0, 76, 4},
  };
  for (const Sung& s : melody) {
    const double seconds = s.beats * BEAT / RATE;
    loop.addSungNote(s.bar * BAR + s.beat * BEAT, seconds + 0.6, midiHz(s.note), flute, 0.09, 0.55,
                     swell(0.12, seconds - 0.05, 0.6));
  }
}

void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

}  // namespace

int writeStartupSound(const QString& wavPath) {
  Loop loop;
  compose(loop);
  addReverb(loop.left(), loop.right(), 0.35);

  float peak = 0;
  for (float v : loop.left()) peak = std::max(peak, std::abs(v));
  for (float v : loop.right()) peak = std::max(peak, std::abs(v));
  const double scale = peak > 0 ? PEAK / peak : 1.0;

  // WAVE_FORMAT_EXTENSIBLE header: 24-bit samples in 3 bytes, front left and right.
  const std::uint32_t dataBytes = FRAMES * 2 * 3;
  std::vector<std::uint8_t> out;
  out.reserve(68 + dataBytes);
  auto tag = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  putLe(out, 60 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  putLe(out, 40, 4);
  putLe(out, 0xFFFE, 2);       // extensible
  putLe(out, 2, 2);            // channels
  putLe(out, RATE, 4);
  putLe(out, RATE * 2 * 3, 4); // bytes a second
  putLe(out, 2 * 3, 2);        // block align
  putLe(out, 24, 2);           // container bits
  putLe(out, 22, 2);           // extension size
  putLe(out, 24, 2);           // valid bits
  putLe(out, 3, 4);            // channel mask: front left | front right
  const std::uint8_t pcm[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  out.insert(out.end(), pcm, pcm + 16);
  tag("data");
  putLe(out, dataBytes, 4);
  constexpr double FULL = 8388607.0;
  for (int i = 0; i < FRAMES; ++i) {
    for (const std::vector<float>* channel : {&loop.left(), &loop.right()}) {
      const double v = std::clamp((*channel)[i] * scale, -1.0, 1.0);
      putLe(out, std::uint32_t(std::int32_t(std::lround(v * FULL))) & 0xFFFFFF, 3);
    }
  }

  QSaveFile file(wavPath);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(out.data()), qint64(out.size())) != qint64(out.size()) ||
      !file.commit()) {
    std::fprintf(stderr, "linewright-media: cannot write %s\n", qPrintable(wavPath));
    return 1;
  }
  return 0;
}

}  // namespace linewright::media
