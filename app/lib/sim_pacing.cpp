// Pacing rules: parsing, name checks, verdicts and the printed check.
#include "app/lib/sim_pacing.h"

#include "app/lib/scenario.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

namespace app::sim {

namespace {

// Turns rule sentences into Rule values and judges them against a timeline. The parsing helpers
// share a word list and an index i that each one advances past what it accepted; the first to fail
// fills in why and stops the && chain that called it. load_pacing reads the text, parse_pacing
// checks the JSON and hands each sentence to parse_rule. resolve_rule_names should then run before
// evaluate, because the timeline lookups compare names exactly. print_check evaluates the rules
// one by one and turns the tally into an exit code.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Words of a rule; a text in double quotes is one word, without its quotes.
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out = split_words(s);
  // A word that is a lone quote character is left as it is: its front and back are the same
  // character, hence the size test.
  for (std::string& w : out)
    if (w.size() >= 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
  return out;
}

// Letter case is ignored, so "Min" and "H" work. The factor is written only when the unit is
// known.
bool unit_seconds(const std::string& unit, double& factor) {
  const std::string u = lower(unit);
  if (u == "s" || u == "sec" || u == "secs" || u == "second" || u == "seconds")
    factor = 1;
  else if (u == "m" || u == "min" || u == "mins" || u == "minute" || u == "minutes")
    factor = 60;
  else if (u == "h" || u == "hr" || u == "hrs" || u == "hour" || u == "hours")
    factor = 3600;
  else
    return false;
  return true;
}

// The whole string has to be a finite number: "10x" fails because strtod stops before the x, and
// "inf" fails the isfinite test. v may be overwritten even when the result is false.
bool parse_number(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end && *end == 0 && std::isfinite(v);
}

// A duration starting at words[i]: "10 s", "10s" or a bare unit ("hour") for one of it.
bool take_duration(const std::vector<std::string>& w, size_t& i, double& seconds,
                   std::string& why) {
  if (i >= w.size()) {
    why = "a duration is missing at the end";
    return false;
  }
  double factor = 0;
  // A bare unit is tried before any number, which is how "in the first hour" gives 3600 s.
  if (unit_seconds(w[i], factor)) {
    seconds = factor;
    ++i;
    return true;
  }
  const std::string& s = w[i];
  // Splits a word after its leading digits and dots: "1.5h" becomes "1.5" and "h", and 1.5 * 3600
  // gives 5400 s. A sign is not part of that run, so "-5" leaves an empty number and is refused
  // below.
  size_t split = 0;
  while (split < s.size() &&
         (std::isdigit(static_cast<unsigned char>(s[split])) || s[split] == '.'))
    ++split;
  double v = 0;
  if (!parse_number(s.substr(0, split), v) || v < 0) {
    why = "'" + s + "' is not a duration (write for example 10 s, 30 minutes or 2 h)";
    return false;
  }
  if (split < s.size()) {
    if (!unit_seconds(s.substr(split), factor)) {
      why = "'" + s + "' has an unknown unit (use s, min or h)";
      return false;
    }
    ++i;
  } else {
    // The number stands alone, so the unit has to be the next word and two words are consumed, as
    // in "30 minutes".
    if (i + 1 >= w.size() || !unit_seconds(w[i + 1], factor)) {
      why = "'" + s + "' needs a unit (s, min or h)";
      return false;
    }
    i += 2;
  }
  seconds = v * factor;
  return true;
}

// Only the word from the rule is lowered, so callers must pass `word` in lower case. The index
// moves on a match and stays put on a failure, where the message can still quote the word found.
bool expect(const std::vector<std::string>& w, size_t& i, const char* word, std::string& why) {
  if (i < w.size() && lower(w[i]) == word) {
    ++i;
    return true;
  }
  why = i < w.size() ? "expected '" + std::string(word) + "' but found '" + w[i] + "'"
                     : "expected '" + std::string(word) + "' at the end";
  return false;
}

// An optional "in the first D".
bool take_horizon(const std::vector<std::string>& w, size_t& i, double& horizon, std::string& why) {
  // With no words left the horizon keeps the caller's value, which for a fresh Rule is -1, the
  // whole run. Once any word follows, the full phrase is required.
  if (i >= w.size()) return true;
  if (!expect(w, i, "in", why) || !expect(w, i, "the", why) || !expect(w, i, "first", why))
    return false;
  return take_duration(w, i, horizon, why);
}

// Ends the rule chains, so that trailing words are an error rather than silently dropped.
bool at_end(const std::vector<std::string>& w, size_t i, std::string& why) {
  if (i >= w.size()) return true;
  why = "unexpected '" + w[i] + "' after the rule";
  return false;
}

// NAME words up to `until`.
bool take_name(const std::vector<std::string>& w, size_t& i, const char* until, std::string& name,
               std::string& why) {
  name.clear();
  // Stops in front of `until` without consuming it; the caller's next expect does that. An
  // unquoted name therefore ends at its first "bought" or "hired", while a quoted name is a single
  // word and may contain either. Words are rejoined with one space.
  while (i < w.size() && lower(w[i]) != until) {
    if (!name.empty()) name += ' ';
    name += w[i++];
  }
  if (name.empty()) {
    why = "a name is missing before '" + std::string(until) + "'";
    return false;
  }
  return true;
}

}  // namespace

// The at_end check makes the text a single duration: "1 h 30 min" is refused because "30" is left
// over.
bool parse_duration(const std::string& text, double& seconds, std::string& why) {
  const std::vector<std::string> w = words(text);
  size_t i = 0;
  return take_duration(w, i, seconds, why) && at_end(w, i, why);
}

// The first word selects the kind and i starts behind it. Each branch is a chain of && steps, so
// `why` describes the first step that failed, and on failure `out` may be partly filled.
bool parse_rule(const std::string& text, Rule& out, std::string& why) {
  const std::vector<std::string> w = words(text);
  out = Rule{};
  out.text = text;
  if (w.empty()) {
    why = "the rule is empty";
    return false;
  }
  size_t i = 1;
  const std::string head = lower(w[0]);
  if (head == "first") {
    out.kind = Rule::Kind::FirstPurchase;
    return expect(w, i, "purchase", why) && expect(w, i, "within", why) &&
           take_duration(w, i, out.limit, why) && at_end(w, i, why);
  }
  if (head == "no") {
    out.kind = Rule::Kind::NoGapOver;
    return expect(w, i, "gap", why) && expect(w, i, "over", why) &&
           take_duration(w, i, out.limit, why) && take_horizon(w, i, out.horizon, why) &&
           at_end(w, i, why);
  }
  if (head == "level") {
    out.kind = Rule::Kind::Level;
    double level = 0;
    // The upper bound is tested before the cast, so the conversion to int cannot overflow. "2.5"
    // is refused because it differs from its floor.
    if (i >= w.size() || !parse_number(w[i], level) || level < 1 || level != std::floor(level) ||
        level > 1e6) {
      why = i < w.size() ? "'" + w[i] + "' is not a player level (a whole number from 1)"
                         : "the level is missing";
      return false;
    }
    out.level = static_cast<int>(level);
    ++i;
    return expect(w, i, "within", why) && take_duration(w, i, out.limit, why) && at_end(w, i, why);
  }
  if (head == "every") {
    // Anything other than "business" is taken as the manager form, so "every cat" is reported as
    // expecting 'manager'.
    if (i < w.size() && lower(w[i]) == "business") {
      out.kind = Rule::Kind::EveryBusiness;
      ++i;
      return expect(w, i, "bought", why) && expect(w, i, "within", why) &&
             take_duration(w, i, out.limit, why) && at_end(w, i, why);
    }
    out.kind = Rule::Kind::EveryManager;
    return expect(w, i, "manager", why) && expect(w, i, "hired", why) &&
           expect(w, i, "within", why) && take_duration(w, i, out.limit, why) && at_end(w, i, why);
  }
  if (head == "business") {
    out.kind = Rule::Kind::Business;
    return take_name(w, i, "bought", out.name, why) && expect(w, i, "bought", why) &&
           expect(w, i, "within", why) && take_duration(w, i, out.limit, why) && at_end(w, i, why);
  }
  if (head == "manager") {
    out.kind = Rule::Kind::Manager;
    return take_name(w, i, "hired", out.name, why) && expect(w, i, "hired", why) &&
           expect(w, i, "within", why) && take_duration(w, i, out.limit, why) && at_end(w, i, why);
  }
  if (head == "welcome") {
    out.kind = Rule::Kind::WelcomeBackAffords;
    return expect(w, i, "back", why) && expect(w, i, "affords", why) && expect(w, i, "a", why) &&
           expect(w, i, "new", why) && expect(w, i, "purchase", why) && at_end(w, i, why);
  }
  if (head == "waiting") {
    out.kind = Rule::Kind::WaitingUnder;
    if (!expect(w, i, "under", why)) return false;
    // The per cent sign may be attached ("20%") or a word of its own ("20 %"). In the second case
    // i moves onto the sign, so the shared ++i further down steps past it either way.
    std::string p = i < w.size() ? w[i] : "";
    if (!p.empty() && p.back() == '%')
      p.pop_back();
    else if (i + 1 < w.size() && w[i + 1] == "%")
      ++i;
    else {
      why = "the share needs a per cent sign, as in 'waiting under 20%'";
      return false;
    }
    double share = 0;
    if (!parse_number(p, share) || share < 0 || share > 100) {
      why = "'" + w[i] + "' is not a share from 0% to 100%";
      return false;
    }
    // Stored as a fraction to match what waiting_share returns: 20% becomes 0.2.
    out.limit = share / 100;
    ++i;
    return take_horizon(w, i, out.horizon, why) && at_end(w, i, why);
  }
  why = "unknown rule '" + w[0] +
        "' (rules begin with: first purchase, no gap, level, every business, business, every "
        "manager, manager, waiting)";
  return false;
}

bool parse_pacing(const std::string& path, const std::string& text, PacingFile& out,
                  std::string& error) {
  // Starts from an empty result, so nothing from an earlier file survives. After a failure `out`
  // holds whatever was read before the error.
  out = PacingFile{};
  out.path = path;
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    size_t line = 1, col = 1;
    for (size_t k = 0; k + 1 < e.byte && k < text.size(); ++k) {
      if (text[k] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    error = path + ":" + std::to_string(line) + ":" + std::to_string(col) + ": not valid JSON (" +
            e.what() + ")";
    return false;
  }
  if (!j.is_object()) {
    error = path + ": expected an object with a \"rules\" list";
    return false;
  }
  // Unknown keys are refused, so a misspelt field shows up as an error instead of being ignored.
  // "comment" is accepted and not read.
  for (const auto& [key, value] : j.items()) {
    if (key == "rules" || key == "hours" || key == "schedule" || key == "comment") continue;
    error = path + ": unknown field \"" + key +
            "\" (expected \"rules\", \"hours\", \"schedule\" or \"comment\")";
    return false;
  }
  if (j.contains("hours")) {
    const auto& h = j["hours"];
    // The type is tested first because get<double>() throws on a value such as a string.
    if (!h.is_number() || h.get<double>() <= 0) {
      error = path + ": \"hours\" must be a positive number";
      return false;
    }
    out.hours = h.get<double>();
  }
  if (j.contains("schedule")) {
    const auto& s = j["schedule"];
    if (!s.is_array() || s.empty()) {
      error = path + ": \"schedule\" must be a list of durations, play and away in turn";
      return false;
    }
    for (size_t k = 0; k < s.size(); ++k) {
      double seconds = 0;
      // This default reason is what the user sees when the entry is not a string, since
      // parse_duration is then not called.
      std::string why = "expected a duration";
      if (!s[k].is_string() || !parse_duration(s[k].get<std::string>(), seconds, why)) {
        error = path + ": schedule[" + std::to_string(k) + "]: " + why;
        return false;
      }
      out.schedule.push_back(seconds);
    }
  }
  // The list is required but may be empty. contains() comes first because operator[] on a
  // non-const object would insert a missing key.
  if (!j.contains("rules") || !j["rules"].is_array()) {
    error = path + ": \"rules\" must be a list of rules";
    return false;
  }
  const auto& rules = j["rules"];
  for (size_t k = 0; k < rules.size(); ++k) {
    const std::string place = path + ": rules[" + std::to_string(k) + "]";
    if (!rules[k].is_string()) {
      error = place + ": a rule is a text, such as \"level 2 within 30 minutes\"";
      return false;
    }
    Rule r;
    std::string why;
    // The place counts from 0, so the third rule of the list is reported as rules[2].
    if (!parse_rule(rules[k].get<std::string>(), r, why)) {
      error = place + " \"" + rules[k].get<std::string>() + "\": " + why;
      return false;
    }
    out.rules.push_back(std::move(r));
  }
  return true;
}

// Only opens and reads the file; the path goes along so that parse errors can name it.
bool load_pacing(const std::string& path, PacingFile& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse_pacing(path, ss.str(), out, error);
}

// Rewrites the names in place with the zoo's own spelling, which business_bought_time and
// manager_hired_time need for their exact comparison. Rules before a failing one are already
// rewritten when it returns false. The error quotes r.text, the sentence as written.
bool resolve_rule_names(PacingFile& file, const std::vector<std::string>& businesses,
                        const std::vector<std::string>& managers, std::string& error) {
  for (size_t k = 0; k < file.rules.size(); ++k) {
    Rule& r = file.rules[k];
    if (r.kind != Rule::Kind::Business && r.kind != Rule::Kind::Manager) continue;
    const bool business = r.kind == Rule::Kind::Business;
    const std::vector<std::string>& names = business ? businesses : managers;
    std::string canonical;
    if (!match_name(names, r.name, canonical)) {
      error = file.path + ": rules[" + std::to_string(k) + "] \"" + r.text + "\": the zoo has no " +
              (business ? "business" : "manager") + " named '" + r.name + "'";
      return false;
    }
    r.name = canonical;
  }
  return true;
}

namespace {

// A negative `at` means the event did not happen in the run. Then the run's length decides: for a
// limit of 1800 s, a 3600 s run fails, while a 600 s run stays open because the event could still
// come in time. An event exactly at the limit passes.
Verdict within(double at, double limit, const Timeline& t, const std::string& what) {
  Verdict v;
  if (at >= 0) {
    v.status = at <= limit ? Verdict::Status::Pass : Verdict::Status::Fail;
    v.measured = format_duration(at);
  } else if (t.duration >= limit) {
    v.status = Verdict::Status::Fail;
    v.measured = what + " in " + format_duration(t.duration);
  } else {
    v.status = Verdict::Status::Open;
    v.measured = what + " yet, in a " + format_duration(t.duration) + " run";
  }
  return v;
}

// Judges a list by its latest event and by the names that have none. `when` is one of the timeline
// lookups and returns a negative time for a missing event.
Verdict every(const std::vector<std::string>& names, double limit, const Timeline& t,
              double (*when)(const Timeline&, const std::string&), const char* verb) {
  Verdict v;
  double latest = -1;
  std::string latest_name;
  std::vector<std::string> missing;
  for (const std::string& n : names) {
    const double at = when(t, n);
    if (at < 0) {
      missing.push_back(n);
    } else if (at > latest) {
      latest = at;
      latest_name = n;
    }
  }
  // For an empty list `latest` is still -1, which is within any limit a rule can hold, so the rule
  // passes.
  if (missing.empty()) {
    v.status = latest <= limit ? Verdict::Status::Pass : Verdict::Status::Fail;
    v.measured = names.empty() ? "the zoo has none"
                               : "last: " + latest_name + " at " + format_duration(latest);
    return v;
  }
  std::string list = missing[0];
  // Names at most four of the missing ones: with six missing, the text lists four and adds "and 2
  // more".
  for (size_t k = 1; k < missing.size() && k < 4; ++k) list += ", " + missing[k];
  if (missing.size() > 4) list += " and " + std::to_string(missing.size() - 4) + " more";
  v.measured = std::to_string(names.size() - missing.size()) + " of " +
               std::to_string(names.size()) + " " + verb + "; not yet: " + list;
  // One event that came too late breaks the rule whatever the missing ones do, so this fails even
  // when the run is shorter than the limit.
  if (latest > limit || t.duration >= limit) {
    v.status = Verdict::Status::Fail;
  } else {
    v.status = Verdict::Status::Open;
    v.measured += " (in a " + format_duration(t.duration) + " run)";
  }
  return v;
}

}  // namespace

// Expects names that have been through resolve_rule_names; an unresolved spelling would look like
// an event that never happened.
Verdict evaluate(const Rule& r, const Timeline& t) {
  switch (r.kind) {
    case Rule::Kind::FirstPurchase:
      return within(first_purchase_time(t), r.limit, t, "no purchase");
    case Rule::Kind::Level:
      return within(level_time(t, r.level), r.limit, t, "not reached");
    case Rule::Kind::Business:
      return within(business_bought_time(t, r.name), r.limit, t, "not bought");
    case Rule::Kind::Manager:
      return within(manager_hired_time(t, r.name), r.limit, t, "not hired");
    case Rule::Kind::EveryBusiness:
      return every(t.businesses, r.limit, t, business_bought_time, "bought");
    case Rule::Kind::EveryManager:
      return every(t.managers, r.limit, t, manager_hired_time, "hired");
    case Rule::Kind::NoGapOver: {
      // Without a horizon the rule covers the run itself, so the "run too short" branch below
      // cannot be taken.
      const double until = r.horizon < 0 ? t.duration : r.horizon;
      const std::vector<double> gaps = purchase_gaps(t, until);
      const double longest = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
      Verdict v;
      v.measured = "longest " + format_duration(longest);
      // Failure is tested before the run's length, because a gap that is already too long stays
      // too long however far the run goes on. Only a rule unbroken so far can be open.
      if (longest > r.limit)
        v.status = Verdict::Status::Fail;
      else if (t.duration < until) {
        v.status = Verdict::Status::Open;
        v.measured += " in a " + format_duration(t.duration) + " run";
      }
      return v;
    }
    case Rule::Kind::WelcomeBackAffords: {
      Verdict v;
      if (t.absences.empty()) {
        v.status = Verdict::Status::Open;
        v.measured = "no time away in the run";
        return v;
      }
      // Stops at the first time away that breaks the rule, and `measured` then describes that one
      // alone. Otherwise the figures of each are joined with "; ".
      for (const Absence& a : t.absences) {
        const std::string at = "after " + format_duration(a.at);
        // A negative cash_after marks a time away after which no welcome-back was collected.
        if (a.cash_after < 0) {
          v.status = Verdict::Status::Fail;
          v.measured = at + ": no welcome-back";
          return v;
        }
        // A negative cheapest_unaffordable means that nothing was out of reach on leaving, so
        // there is no price to compare with. Cash equal to the price is enough.
        if (a.cheapest_unaffordable >= 0 && a.cash_after < a.cheapest_unaffordable) {
          v.status = Verdict::Status::Fail;
          v.measured = at + ": cash " + format_money(a.cash_after) + " under " +
                       format_money(a.cheapest_unaffordable);
          return v;
        }
        v.measured += (v.measured.empty() ? "" : "; ") + at + ": cash " +
                      format_money(a.cash_before) + " -> " + format_money(a.cash_after) +
                      ", cheapest out of reach " + format_money(a.cheapest_unaffordable);
      }
      return v;
    }
    case Rule::Kind::WaitingUnder: {
      const double until = r.horizon < 0 ? t.duration : r.horizon;
      const double share = waiting_share(t, until);
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.1f%%", 100 * share);
      Verdict v;
      v.measured = buf;
      // Here the run's length comes first, unlike for gaps: a share can still fall as the run goes
      // on, so 30% halfway to the horizon settles nothing. "Under" is strict, and a share equal to
      // the limit fails.
      if (t.duration < until) {
        v.status = Verdict::Status::Open;
        v.measured += " in a " + format_duration(t.duration) + " run";
      } else if (share >= r.limit) {
        v.status = Verdict::Status::Fail;
      }
      return v;
    }
  }
  return {};
}

int print_check(const PacingFile& file, const Timeline& t, std::ostream& out) {
  out << "Pacing check: " << file.path << " on a " << format_duration(t.duration) << " run\n";
  // The longest rule text sets the column width, so the subtraction in the append below cannot go
  // under zero.
  size_t width = 0;
  for (const Rule& r : file.rules) width = std::max(width, r.text.size());
  int pass = 0, fail = 0, open = 0;
  for (const Rule& r : file.rules) {
    const Verdict v = evaluate(r, t);
    const char* tag = "pass";
    if (v.status == Verdict::Status::Fail)
      tag = "FAIL", ++fail;
    else if (v.status == Verdict::Status::Open)
      tag = "open", ++open;
    else
      ++pass;
    std::string text = r.text;
    text.append(width - text.size(), ' ');
    out << "  " << tag << "  " << text << "  " << v.measured << "\n";
  }
  out << file.rules.size() << " rules: " << pass << " kept, " << fail << " broken, " << open
      << " open (the run was too short to tell)\n";
  // Open rules do not count as broken, so a run that is too short still returns 0.
  return fail ? 1 : 0;
}

}  // namespace app::sim
