// The scenario runner: scripted playtests and end-to-end tests, one command per line.
//
//   frames N [DT] | wait SECONDS | click EXPR | print EXPR | set EXPR = VALUE | call EXPR [ARG ...]
//   store print KEY | store set KEY int|float|text VALUE | store delete KEY
//   focus lost | focus gained | clock +SECONDS | clock -SECONDS | restart [killed]
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/lib/session.h"
#include "platform/value.h"

namespace app {

class Scenario {
 public:
  Scenario(Session& session, std::ostream& out);

  // Runs one line; false ends the run (a fatal error: status 2).
  bool run_line(const std::string& line);
  // Runs every line of a stream.
  int run(std::istream& in);
  // 0 when all went well, 1 after an error line, 2 after a fatal one.
  int status() const { return status_; }

  // How a frame of `dt` seconds is run; the window host replaces it to draw as well.
  std::function<void(float)> step;
  // Extra commands of a host (for example pointer input in a window); return true if handled.
  std::function<bool(const std::string& cmd, const std::string& rest)> extension;
  // Whether the game was asked to quit (a termination signal, a closed window): the run ends
  // after the frame under way.
  std::function<bool()> stopped;
  // Called before each line runs: a line may change the game between frames.
  std::function<void()> line_started;

  // Evaluates an expression to a value; false with a reason.
  bool eval(const std::string& expr, engine::Value& out, std::string& why);
  // Parses a literal or an expression argument.
  bool parse_arg(const std::string& text, engine::Value& out, std::string& why);

 private:
  bool fail(const std::string& line, const std::string& why);
  bool cmd_print(const std::string& line, const std::string& expr);
  bool cmd_set(const std::string& line, const std::string& rest);
  bool cmd_call(const std::string& line, const std::string& rest);
  // The words of a call's arguments, object names with blanks kept whole.
  std::vector<std::string> argument_words(const std::string& text);
  bool cmd_click(const std::string& line, const std::string& expr);
  bool cmd_store(const std::string& line, const std::string& rest);

  Session& session_;
  std::ostream& out_;
  int status_ = 0;
  bool settled_ = false;  // the game was run until started, before the first line
};

// Splits a command line into words; texts in double quotes stay one word (quotes kept).
std::vector<std::string> split_words(const std::string& s);

}  // namespace app
