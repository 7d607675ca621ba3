// Generates the game's sound effects and its music, four seamless loops, as 16-bit mono WAV files.
// Usage: make_sounds [OUTPUT_DIR]   (default: data/sounds). The output is the same on every run.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Samples per second for the buffers and for the WAV header alike. Times are given in seconds and
// become sample indices by multiplying by this, so a change keeps pitch and tempo and alters only
// the file size and the highest pitch the files can hold.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// Equal temperament around MIDI note 69 at 440 Hz: 12 steps up double the frequency, so 81 gives
// 880 Hz and 57 gives 220 Hz.
double note_hz(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

enum class Wave { Sine, Triangle, Square, Bell };

// Takes the phase in cycles, not radians, and keeps only its fractional part, so callers can pass
// hz * t however large it grows. The square wave is held to 0.6 because it sounds louder than a
// sine of the same height, and the weights of the bell add up to 1, which keeps it within -1 to 1.
double osc(Wave w, double phase) {
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return std::sin(2 * kPi * p);
    case Wave::Triangle:
      return 4 * std::fabs(p - 0.5) - 1;
    case Wave::Square:
      return p < 0.5 ? 0.6 : -0.6;
    case Wave::Bell:
      return 0.7 * std::sin(2 * kPi * p) + 0.2 * std::sin(2 * kPi * p * 2.76) +
             0.1 * std::sin(2 * kPi * p * 5.4);
  }
  return 0;
}

// Adds a note with a short attack and an exponential decay.
void add_note(Buffer& b, double start, double dur, double hz, double amp, Wave w, double decay = 6,
              double attack = 0.005) {
  // The start must not be negative, as it becomes an unsigned index. Samples past the end of the
  // buffer are dropped here; add_loop_note is the one that wraps them round.
  auto s0 = static_cast<size_t>(start * kRate);
  auto n = static_cast<size_t>(dur * kRate);
  for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // The attack ramps up linearly while the decay already runs from the start. With the default
    // decay of 6 a note is down to about 5% after half a second, since exp(-3) is 0.05.
    double env = std::min(1.0, t / attack) * std::exp(-decay * t);
    double release = std::min(1.0, (dur - t) / 0.01);  // no click at the end
    // Added, not assigned, so notes that overlap mix. The sum may pass 1 here; write_wav scales
    // the whole buffer down at the end.
    b[s0 + i] += static_cast<float>(amp * env * release * osc(w, hz * t));
  }
}

// A short burst of noise (drums, clicks), from a fixed generator so files never change.
void add_noise(Buffer& b, double start, double dur, double amp, double decay, uint32_t seed) {
  auto s0 = static_cast<size_t>(start * kRate);
  auto n = static_cast<size_t>(dur * kRate);
  uint32_t x = seed;
  double lp = 0;
  for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
    // A linear congruential step that relies on unsigned 32-bit wrap-around. The same seed gives
    // the same samples on every platform, which a library distribution would not promise.
    x = x * 1664525u + 1013904223u;
    // The low bits of such a generator are the least random, so the top 24 are used: 0 to 16777215
    // divided by 8388608, less 1, runs from -1 to just under 1.
    double white = static_cast<double>(x >> 8) / 8388608.0 - 1;
    // A one-pole low-pass filter: lp moves 35% of the way to the new value at every sample, which
    // takes the hiss off the noise.
    lp += 0.35 * (white - lp);
    double t = static_cast<double>(i) / kRate;
    b[s0 + i] += static_cast<float>(amp * std::exp(-decay * t) * lp);
  }
}

bool write_wav(const std::string& path, const Buffer& b) {
  float peak = 0;
  for (float v : b) peak = std::max(peak, std::fabs(v));
  // Only loud buffers are scaled: a peak of 1.8 gives a gain of 0.5, while a peak of 0.9 or less
  // leaves the level as mixed, so quiet sounds stay quiet beside the others.
  float gain = peak > 0.9f ? 0.9f / peak : 1.f;
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  // Numbers are written byte by byte, lowest first, as WAV wants them, so the files do not depend
  // on the byte order of the machine.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
  };
  const auto data_bytes = static_cast<uint32_t>(b.size() * 2);
  out.write("RIFF", 4);
  // The size of what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for the
  // head of the data chunk make 36, and then the samples. A buffer of 7717 samples has 15434 data
  // bytes and writes 15470 here.
  u32(36 + data_bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  // Bytes per second, then below it bytes per sample frame and bits per sample. The three follow
  // from 16-bit mono and must change together with the two fields above.
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data_bytes);
  for (float v : b) {
    // With the gain applied the peak is at most about 0.9, so the rounded value fits 16 bits; the
    // clamp keeps that true if the scaling above is ever changed.
    auto s = static_cast<int16_t>(std::lround(std::clamp(v * gain, -1.f, 1.f) * 32767));
    u16(static_cast<uint16_t>(s));
  }
  return static_cast<bool>(out);
}

// A silent buffer to mix into. Its length is fixed from here on, so a sound has to be made long
// enough for its last note.
Buffer make(double seconds) {
  return Buffer(static_cast<size_t>(seconds * kRate), 0.f);
}

Buffer coin() {
  // The second note begins at 0.06 s, before the first ends at 0.08 s, so there is no gap between
  // them, and 0.06 + 0.29 fills the buffer exactly. Note 100 is an octave above 88 and adds a
  // quiet shimmer.
  Buffer b = make(0.35);
  add_note(b, 0.0, 0.08, note_hz(83), 0.5, Wave::Square, 18);   // B5
  add_note(b, 0.06, 0.29, note_hz(88), 0.5, Wave::Square, 10);  // E6
  add_note(b, 0.06, 0.29, note_hz(100), 0.15, Wave::Sine, 12);
  return b;
}

Buffer purchase() {
  Buffer b = make(0.7);
  // A C major chord broken upwards. The notes start 0.07 s apart and are shortened by the same
  // amount, so they all stop together at 0.7 s.
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    add_note(b, 0.07 * i, 0.7 - 0.07 * i, note_hz(notes[i]), 0.35, Wave::Bell, 5);
  add_noise(b, 0, 0.05, 0.2, 60, 7);
  return b;
}

Buffer click() {
  Buffer b = make(0.06);
  // The attack is 1 ms here: with a decay of 90 the default 5 ms ramp would swallow the sharp
  // front that makes it a click.
  add_note(b, 0, 0.05, 1800, 0.5, Wave::Sine, 90, 0.001);
  add_noise(b, 0, 0.03, 0.3, 140, 3);
  return b;
}

Buffer levelup() {
  Buffer b = make(1.3);
  // A quick run of four notes, then a chord at 0.42 s that rings for 0.88 s to the end of the
  // buffer. The last note of the run lasts until 0.55 s and so leads into the chord.
  const int notes[] = {67, 72, 76, 79};
  for (int i = 0; i < 4; ++i) add_note(b, 0.1 * i, 0.25, note_hz(notes[i]), 0.3, Wave::Square, 8);
  for (int n : {72, 76, 79, 84}) add_note(b, 0.42, 0.88, note_hz(n), 0.22, Wave::Bell, 3);
  return b;
}

// One note of a melody in beats: pitch (0 = rest), start beat, length in beats.
struct Step {
  int midi;
  double beat;
  double len;
};

// A note of a loop: what rings past the end sounds again at the start, so the track repeats
// without a seam.
void add_loop_note(Buffer& b, double start, double dur, double hz, double amp, Wave w, double decay,
                   double attack = 0.01) {
  // The note is built alone first, because add_note cuts at the end of its buffer. The spare 0.02
  // s leaves room for rounding, so the release is kept whole.
  Buffer tmp(static_cast<size_t>((dur + 0.02) * kRate), 0.f);
  add_note(tmp, 0, dur, hz, amp, w, decay, attack);
  auto s0 = static_cast<size_t>(start * kRate);
  // In a loop of 20 s, a 2 s note starting at 19 s puts its second half at the first second of the
  // buffer. The buffer must not be empty, since its size is the divisor.
  for (size_t i = 0; i < tmp.size(); ++i) b[(s0 + i) % b.size()] += tmp[i];
}

// A soft brush on the beat for the loops.
void add_loop_noise(Buffer& b, double start, double dur, double amp, double decay, uint32_t seed) {
  Buffer tmp(static_cast<size_t>(dur * kRate), 0.f);
  add_noise(tmp, 0, dur, amp, decay, seed);
  auto s0 = static_cast<size_t>(start * kRate);
  for (size_t i = 0; i < tmp.size(); ++i) b[(s0 + i) % b.size()] += tmp[i];
}

// A looping tune: a chord per bar (root, third, fifth as MIDI notes), a melody over the bars, a
// bass on the chord roots, a soft pad and, when `drums`, a light beat.
struct Tune {
  double bpm;
  std::vector<std::array<int, 3>> chords;  // one per bar
  std::vector<Step> melody;
  Wave lead;
  double lead_amp;
  bool drums;
  bool walking_bass;
};

Buffer make_tune(const Tune& t) {
  // Seconds per beat. At 96 beats a minute it is 0.625, so eight bars of four beats make a loop of
  // 20 s.
  const double beat = 60 / t.bpm;
  const int bars = static_cast<int>(t.chords.size());
  Buffer b = make(bars * 4 * beat);
  // Rests are skipped, and the notes are held 10% longer than written so that neighbours join. A
  // melody longer than the chords would wrap and play over the start.
  for (const Step& s : t.melody)
    if (s.midi > 0)
      add_loop_note(b, s.beat * beat, s.len * beat * 1.1, note_hz(s.midi), t.lead_amp, t.lead, 2.4);
  for (int bar = 0; bar < bars; ++bar) {
    const auto& c = t.chords[static_cast<size_t>(bar)];
    const double at = bar * 4 * beat;
    // The pad: a quarter-second attack and a low level let the chords swell in behind the melody
    // instead of striking.
    for (int n : c) add_loop_note(b, at, 4 * beat, note_hz(n), 0.045, Wave::Sine, 0.5, 0.25);
    for (int k = 0; k < 4; ++k) {
      // The bass sits an octave under the chord root. Walking, it plays root, third, fifth and
      // octave; otherwise it alternates the root with the fifth below it: chord 60, 64, 67 gives
      // 48, 43, 48, 43.
      const int root = c[0] - 12;
      int n = root;
      if (t.walking_bass)
        n = k == 1 ? c[1] - 12 : k == 2 ? c[2] - 12 : k == 3 ? root + 12 : root;
      else if (k % 2)
        n = c[2] - 24;
      // Bass notes under 36 are lifted an octave to stay audible on small speakers: chord 48, 52,
      // 55 asks for 31 on its odd beats and gets 43.
      add_loop_note(b, at + k * beat, beat * 0.9, note_hz(n < 36 ? n + 12 : n), 0.22,
                    Wave::Triangle, 3.5);
      // A short chord an octave up, half a beat after the second and fourth beats, keeps the
      // rhythm moving even without drums.
      if (k % 2 == 1)
        for (int m : c)
          add_loop_note(b, at + (k + 0.5) * beat, beat * 0.4, note_hz(m + 12), 0.035, Wave::Bell,
                        7);
      if (t.drums) {
        // Beats one and three are louder and ring longer than two and four. The seed differs from
        // beat to beat, so the strokes do not sound like copies of one sample.
        add_loop_noise(b, at + k * beat, 0.1, k % 2 ? 0.16 : 0.26, k % 2 ? 34 : 22,
                       static_cast<uint32_t>(101 + bar * 4 + k));
        add_loop_noise(b, at + (k + 0.5) * beat, 0.04, 0.07, 90, static_cast<uint32_t>(7 + k));
      }
    }
  }
  return b;
}

// The melody of `notes` (pitch, length in beats) laid end to end from beat 0.
std::vector<Step> phrase(std::initializer_list<std::pair<int, double>> notes) {
  std::vector<Step> out;
  double at = 0;
  for (auto [m, len] : notes) {
    // Rests are stored like notes, since their length has to move the notes after them.
    out.push_back({m, at, len});
    at += len;
  }
  return out;
}

// C major, unhurried: a walk past the enclosures.
Buffer meadow_stroll() {
  // Eight chords are 32 beats and the lengths in the phrase add up to 32 as well; the same holds
  // for the other three tunes. Edit both together, or the melody ends early or runs over the start
  // of the loop.
  Tune t{96,
         {{60, 64, 67},
          {57, 60, 64},
          {53, 57, 60},
          {55, 59, 62},
          {60, 64, 67},
          {57, 60, 64},
          {50, 53, 57},
          {55, 59, 62}},
         phrase({{76, 1}, {79, 1}, {81, 1.5}, {79, 0.5}, {76, 1}, {74, 1}, {72, 2},
                 {74, 1}, {76, 1}, {79, 1},   {76, 1},   {74, 1}, {72, 1}, {74, 2},
                 {76, 1}, {79, 1}, {84, 1.5}, {83, 0.5}, {81, 1}, {79, 1}, {76, 2},
                 {74, 1}, {77, 1}, {76, 1},   {74, 1},   {72, 3}, {0, 1}}),
         Wave::Triangle,
         0.2,
         false,
         false};
  return make_tune(t);
}

// F major, brisk, with a beat: the stands at lunchtime.
Buffer lemonade_parade() {
  Tune t{122,
         {{65, 69, 72},
          {70, 74, 77},
          {72, 76, 79},
          {65, 69, 72},
          {62, 65, 69},
          {70, 74, 77},
          {72, 76, 79},
          {65, 69, 72}},
         phrase({{77, 0.5}, {77, 0.5}, {81, 0.5}, {84, 0.5}, {81, 1},   {77, 1},   {79, 0.5},
                 {79, 0.5}, {82, 0.5}, {86, 0.5}, {84, 2},   {81, 0.5}, {84, 0.5}, {89, 1},
                 {86, 0.5}, {84, 0.5}, {82, 1},   {81, 0.5}, {79, 0.5}, {76, 1},   {77, 2},
                 {74, 0.5}, {77, 0.5}, {81, 1},   {77, 0.5}, {74, 0.5}, {70, 1},   {74, 0.5},
                 {77, 0.5}, {82, 1},   {81, 1},   {79, 1},   {76, 0.5}, {79, 0.5}, {84, 1},
                 {82, 0.5}, {81, 0.5}, {79, 1},   {77, 3},   {0, 1}}),
         Wave::Square,
         0.11,
         true,
         true};
  return make_tune(t);
}

// A minor, slow and warm: the aquarium at dusk.
Buffer sleepy_lagoon() {
  Tune t{78,
         {{57, 60, 64},
          {53, 57, 60},
          {48, 52, 55},
          {55, 59, 62},
          {57, 60, 64},
          {50, 53, 57},
          {52, 56, 59},
          {57, 60, 64}},
         phrase({{76, 2}, {74, 1}, {72, 1}, {69, 3},   {72, 1},   {72, 1.5}, {71, 0.5}, {72, 1},
                 {76, 1}, {74, 3}, {0, 1},  {76, 1.5}, {77, 0.5}, {76, 1},   {74, 1},   {72, 2},
                 {71, 2}, {69, 1}, {72, 1}, {71, 1},   {68, 1},   {69, 4}}),
         Wave::Sine,
         0.24,
         false,
         false};
  return make_tune(t);
}

// G major, bouncy: the monkeys at play.
Buffer monkey_business() {
  Tune t{112,
         {{67, 71, 74},
          {64, 67, 71},
          {60, 64, 67},
          {62, 66, 69},
          {67, 71, 74},
          {64, 67, 71},
          {60, 64, 67},
          {62, 66, 69}},
         phrase({{79, 0.75}, {78, 0.25}, {79, 0.5},  {83, 0.5}, {86, 1},   {83, 1},   {76, 0.75},
                 {74, 0.25}, {76, 0.5},  {79, 0.5},  {83, 2},   {84, 0.5}, {83, 0.5}, {81, 0.5},
                 {79, 0.5},  {76, 1},    {72, 1},    {74, 0.5}, {76, 0.5}, {78, 0.5}, {81, 0.5},
                 {78, 2},    {79, 0.75}, {78, 0.25}, {79, 0.5}, {83, 0.5}, {86, 1},   {88, 1},
                 {86, 0.5},  {83, 0.5},  {79, 0.5},  {76, 0.5}, {79, 2},   {76, 0.5}, {79, 0.5},
                 {84, 1},    {81, 0.5},  {78, 0.5},  {74, 1},   {79, 3},   {0, 1}}),
         Wave::Bell,
         0.2,
         true,
         false};
  return make_tune(t);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "data/sounds";
  // An error in creating the folder is not reported here: it shows up when write_wav cannot open
  // its file.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  struct Item {
    const char* name;
    Buffer (*make)();
  };
  const Item items[] = {{"coin", coin},
                        {"purchase", purchase},
                        {"click", click},
                        {"levelup", levelup},
                        {"Meadow Stroll", meadow_stroll},
                        {"Lemonade Parade", lemonade_parade},
                        {"Sleepy Lagoon", sleepy_lagoon},
                        {"Monkey Business", monkey_business}};
  int failed = 0;
  for (const Item& it : items) {
    std::string path = dir + "/" + it.name + ".wav";
    Buffer b = it.make();
    if (!write_wav(path, b)) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
      ++failed;
      // One unwritable file does not stop the rest; the count only turns the exit code into 1.
      continue;
    }
    std::printf("%s  %.2f s\n", path.c_str(), static_cast<double>(b.size()) / kRate);
  }
  return failed ? 1 : 0;
}
