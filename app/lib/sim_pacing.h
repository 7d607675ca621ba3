// Pacing rules: a designer's expectations of a run ("level 2 within 30 minutes"), read from a JSON
// file, checked against a simulated timeline and printed with what was measured.
//
//   {"hours": 1, "rules": ["first purchase within 10 s", "no gap over 180 s in the first hour"]}
//
// Rules, one sentence each (D is a duration such as "10 s", "30 minutes", "2 h"):
//   first purchase within D
//   no gap over D [in the first D]
//   level N within D
//   every business bought within D        business NAME bought within D
//   every manager hired within D          manager NAME hired within D
//   waiting under P% [in the first D]
//   welcome back affords a new purchase
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/lib/sim_report.h"

namespace app::sim {

struct Rule {
  enum class Kind {
    FirstPurchase,
    NoGapOver,
    Level,
    EveryBusiness,
    Business,
    EveryManager,
    Manager,
    WaitingUnder,
    WelcomeBackAffords,  // every welcome-back pays for something out of reach on leaving
  };
  Kind kind = Kind::FirstPurchase;
  std::string text;  // as written
  std::string name;  // the business or manager named
  int level = 0;
  double limit = 0;     // seconds, or a share (0..1) for waiting
  double horizon = -1;  // "in the first D", in seconds; -1 for the whole run
};

struct PacingFile {
  std::string path;
  double hours = 0;  // the run length the rules are written for; 0 when the file names none
  // Play and time away in turn, in seconds ("schedule": ["1 h", "8 h", "1 h"]); empty: none.
  std::vector<double> schedule;
  std::vector<Rule> rules;
};

// Parses one rule; false with the reason.
bool parse_rule(const std::string& text, Rule& out, std::string& why);
// Parses a duration ("10 s", "30min", "1.5 hours"); false with the reason.
bool parse_duration(const std::string& text, double& seconds, std::string& why);

// Reads a pacing file. False with an error naming the file and the place.
bool load_pacing(const std::string& path, PacingFile& out, std::string& error);
bool parse_pacing(const std::string& path, const std::string& text, PacingFile& out,
                  std::string& error);

// Resolves the names the rules give to the zoo's own (case aside); false with an error naming the
// file and the rule when one names no business or manager of the zoo.
bool resolve_rule_names(PacingFile& file, const std::vector<std::string>& businesses,
                        const std::vector<std::string>& managers, std::string& error);

struct Verdict {
  enum class Status { Pass, Fail, Open };
  Status status = Status::Pass;
  std::string measured;
};
// Open: the run was too short to tell.
Verdict evaluate(const Rule& rule, const Timeline& t);

// Prints every rule with its verdict and measured value; returns 1 when one is broken, else 0.
int print_check(const PacingFile& file, const Timeline& t, std::ostream& out);

}  // namespace app::sim
