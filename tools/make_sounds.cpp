// Generates the game's sound effects and two short music loops as 16-bit mono WAV files.
// Usage: make_sounds [OUTPUT_DIR]   (default: data/sounds). The output is the same on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

double note_hz(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

enum class Wave { Sine, Triangle, Square, Bell };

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
  auto s0 = static_cast<size_t>(start * kRate);
  auto n = static_cast<size_t>(dur * kRate);
  for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double env = std::min(1.0, t / attack) * std::exp(-decay * t);
    double release = std::min(1.0, (dur - t) / 0.01);  // no click at the end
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
    x = x * 1664525u + 1013904223u;
    double white = static_cast<double>(x >> 8) / 8388608.0 - 1;
    lp += 0.35 * (white - lp);
    double t = static_cast<double>(i) / kRate;
    b[s0 + i] += static_cast<float>(amp * std::exp(-decay * t) * lp);
  }
}

bool write_wav(const std::string& path, const Buffer& b) {
  float peak = 0;
  for (float v : b) peak = std::max(peak, std::fabs(v));
  float gain = peak > 0.9f ? 0.9f / peak : 1.f;
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
  };
  const auto data_bytes = static_cast<uint32_t>(b.size() * 2);
  out.write("RIFF", 4);
  u32(36 + data_bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data_bytes);
  for (float v : b) {
    auto s = static_cast<int16_t>(std::lround(std::clamp(v * gain, -1.f, 1.f) * 32767));
    u16(static_cast<uint16_t>(s));
  }
  return static_cast<bool>(out);
}

Buffer make(double seconds) {
  return Buffer(static_cast<size_t>(seconds * kRate), 0.f);
}

Buffer coin() {
  Buffer b = make(0.35);
  add_note(b, 0.0, 0.08, note_hz(83), 0.5, Wave::Square, 18);   // B5
  add_note(b, 0.06, 0.29, note_hz(88), 0.5, Wave::Square, 10);  // E6
  add_note(b, 0.06, 0.29, note_hz(100), 0.15, Wave::Sine, 12);
  return b;
}

Buffer purchase() {
  Buffer b = make(0.7);
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    add_note(b, 0.07 * i, 0.7 - 0.07 * i, note_hz(notes[i]), 0.35, Wave::Bell, 5);
  add_noise(b, 0, 0.05, 0.2, 60, 7);
  return b;
}

Buffer click() {
  Buffer b = make(0.06);
  add_note(b, 0, 0.05, 1800, 0.5, Wave::Sine, 90, 0.001);
  add_noise(b, 0, 0.03, 0.3, 140, 3);
  return b;
}

Buffer levelup() {
  Buffer b = make(1.3);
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

Buffer music_meadow() {
  const double bpm = 96, beat = 60 / bpm;
  const int bars = 4;
  Buffer b = make(bars * 4 * beat);
  const Step melody[] = {{76, 0, 1},  {79, 1, 1},  {81, 2, 1.5}, {79, 3.5, 0.5}, {76, 4, 1},
                         {74, 5, 1},  {72, 6, 2},  {74, 8, 1},   {76, 9, 1},     {79, 10, 1},
                         {76, 11, 1}, {74, 12, 1}, {72, 13, 1},  {74, 14, 2}};
  for (const Step& s : melody)
    add_note(b, s.beat * beat, s.len * beat, note_hz(s.midi), 0.28, Wave::Triangle, 2.2);
  const int bass[] = {48, 45, 41, 43};  // C, A, F, G
  for (int bar = 0; bar < bars; ++bar)
    for (int k = 0; k < 2; ++k)
      add_note(b, (bar * 4 + k * 2) * beat, 2 * beat, note_hz(bass[bar]), 0.3, Wave::Sine, 1.5);
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  for (int bar = 0; bar < bars; ++bar)
    for (int k = 1; k < 4; k += 2)
      for (int n : chords[bar])
        add_note(b, (bar * 4 + k) * beat, beat, note_hz(n), 0.07, Wave::Sine, 4);
  return b;
}

Buffer music_parade() {
  const double bpm = 124, beat = 60 / bpm;
  const int bars = 4;
  Buffer b = make(bars * 4 * beat);
  const Step melody[] = {
      {77, 0, 0.5},    {77, 0.5, 0.5}, {81, 1, 0.5},  {84, 1.5, 0.5},  {81, 2, 1},  {77, 3, 1},
      {79, 4, 0.5},    {79, 4.5, 0.5}, {82, 5, 0.5},  {86, 5.5, 0.5},  {84, 6, 2},  {81, 8, 0.5},
      {84, 8.5, 0.5},  {89, 9, 1},     {86, 10, 0.5}, {84, 10.5, 0.5}, {82, 11, 1}, {81, 12, 0.5},
      {79, 12.5, 0.5}, {76, 13, 1},    {77, 14, 2}};
  for (const Step& s : melody)
    add_note(b, s.beat * beat, s.len * beat, note_hz(s.midi), 0.18, Wave::Square, 3.5);
  const int roots[] = {41, 46, 48, 41};  // F, Bb, C, F
  for (int bar = 0; bar < bars; ++bar)
    for (int k = 0; k < 4; ++k) {
      int n = roots[bar] + (k % 2 ? 7 : 0);
      add_note(b, (bar * 4 + k) * beat, beat * 0.9, note_hz(n), 0.32, Wave::Triangle, 3);
      add_noise(b, (bar * 4 + k) * beat, 0.12, k % 2 ? 0.25 : 0.4, k % 2 ? 30 : 18,
                static_cast<uint32_t>(11 + bar * 4 + k));
    }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "data/sounds";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  struct Item {
    const char* name;
    Buffer (*make)();
  };
  const Item items[] = {
      {"coin", coin},       {"purchase", purchase},         {"click", click},
      {"levelup", levelup}, {"music_meadow", music_meadow}, {"music_parade", music_parade}};
  int failed = 0;
  for (const Item& it : items) {
    std::string path = dir + "/" + it.name + ".wav";
    Buffer b = it.make();
    if (!write_wav(path, b)) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
      ++failed;
      continue;
    }
    std::printf("%s  %.2f s\n", path.c_str(), static_cast<double>(b.size()) / kRate);
  }
  return failed ? 1 : 0;
}
