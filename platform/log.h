// The engine's log: information and error lines, kept for tests and echoed to stderr.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  const std::vector<LogLine>& lines() const { return lines_; }
  // True when some line of the given level contains `part`.
  bool contains(std::string_view part, LogLevel level = LogLevel::Error) const;
  size_t count(LogLevel level) const;
  void clear() { lines_.clear(); }

  // Echo lines to stderr as they are written (on by default; tests turn it off).
  void set_echo(bool echo) { echo_ = echo; }
  // Keep at most this many lines in memory; older ones are dropped.
  void set_capacity(size_t capacity) { capacity_ = capacity; }

 private:
  std::vector<LogLine> lines_;
  bool echo_ = true;
  size_t capacity_ = 10000;
};

}  // namespace engine
