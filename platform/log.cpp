// The engine's log.
#include "platform/log.h"

#include <cstdio>

namespace engine {

// Keeps the written lines in order, and answers searches by walking them all.
void Log::write(LogLevel level, std::string_view text) {
  if (echo_) {
    // The length is passed along because a string_view need not end in a null.
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "[error] " : "[info] ",
                 static_cast<int>(text.size()), text.data());
  }
  // The oldest line goes first: with 10000 held at a capacity of 10000, one is dropped before the
  // new one is added.
  if (lines_.size() >= capacity_ && !lines_.empty()) lines_.erase(lines_.begin());
  lines_.push_back({level, std::string(text)});
}

bool Log::contains(std::string_view part, LogLevel level) const {
  for (const auto& line : lines_)
    if (line.level == level && line.text.find(part) != std::string::npos) return true;
  return false;
}

size_t Log::count(LogLevel level) const {
  size_t n = 0;
  for (const auto& line : lines_) n += line.level == level;
  return n;
}

}  // namespace engine
