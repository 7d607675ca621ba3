// The scenario runner.
#include "app/lib/scenario.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

#include "app/lib/quit_signal.h"
#include "core/GameManager.h"
#include "platform/ads.h"
#include "platform/number_chars.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/store.h"
#include "platform/widgets.h"

namespace app {

using engine::Value;

// Drives a game session from script lines. run feeds each line to run_line, which settles the
// session before the first command and hands the rest of the line to a branch or a cmd_ method.
// Expressions go through resolve, which finds a root and walks its steps: eval asks for the whole
// walk, while cmd_set and cmd_call hold back the end of it to write or call there. Ordinary errors
// go to fail, which lets the run go on. split_words keeps the quotes of a text so that parse_arg
// can tell "5" from the number 5.
std::vector<std::string> split_words(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i >= s.size()) break;
    std::string w;
    if (s[i] == '"') {
      w += s[i++];
      while (i < s.size() && s[i] != '"') {
        // The backslash and the character after it are taken together, so an escaped quote does
        // not end the word; parse_arg resolves the escape later. A text with no closing quote runs
        // to the end of the line.
        if (s[i] == '\\' && i + 1 < s.size()) w += s[i++];
        w += s[i++];
      }
      if (i < s.size()) w += s[i++];
    } else {
      while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) w += s[i++];
    }
    out.push_back(w);
  }
  return out;
}

namespace {
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Bounds of one `frames` or `wait` line and of the game time a run reaches, so a line cannot hang
// the run nor take the clock where a frame of 1/60 s no longer moves it.
constexpr double kFrameTime = 1.0 / 60;
constexpr long long kMaxFramesPerLine = 10'000'000;
// The count and frame-time limits alone would still let one line ask for 10,000,000 frames of 3600
// s, or 3.6e10 s, so run_line also checks their product against kMaxGameTime.
constexpr double kMaxFrameTime = 3600;
constexpr double kMaxWait = 100'000;
constexpr double kMaxGameTime = 1e9;

// The whole text is a number; no trailing letters, no fraction.
bool whole_number(const std::string& w, long long& out) {
  // from_chars succeeds on a leading number and stops there: for `12x` it reads 12 and leaves ptr
  // on the x, hence the comparison with the end. A number too large for long long comes back as an
  // error code.
  auto r = std::from_chars(w.data(), w.data() + w.size(), out);
  return !w.empty() && r.ec == std::errc() && r.ptr == w.data() + w.size();
}

// Drops the fraction, so that a limit reads 3600 in a message where std::to_string of the double
// would give 3600.000000. The value must fit a long long.
std::string whole_text(double v) {
  return std::to_string(static_cast<long long>(v));
}

// The isfinite test has to come before the callers' range checks: NaN is neither below 0 nor above
// a maximum, so it would pass both.
bool finite_number(const std::string& w, double& out) {
  auto r = engine::num::from_chars(w.data(), w.data() + w.size(), out);
  return !w.empty() && r.ec == std::errc() && r.ptr == w.data() + w.size() && std::isfinite(out);
}

// One link of an expression: `index` tells whether `at` or `name` holds its content.
struct Step {
  bool index = false;
  std::string name;
  size_t at = 0;
};

// Reads the text from `pos` on, which must stand on a '.', a '[' or the end. `.items[2].name`
// gives the field items, the index 2 and the field name, in that order. On failure `steps` may
// already hold the links read so far, so callers use it only after true.
bool parse_steps(const std::string& s, size_t pos, std::vector<Step>& steps, std::string& why) {
  while (pos < s.size()) {
    if (s[pos] == '.') {
      size_t end = s.find_first_of(".[", pos + 1);
      if (end == std::string::npos) end = s.size();
      std::string name = s.substr(pos + 1, end - pos - 1);
      if (name.empty()) {
        why = "an empty field name";
        return false;
      }
      steps.push_back({false, name, 0});
      pos = end;
    } else if (s[pos] == '[') {
      size_t end = s.find(']', pos);
      if (end == std::string::npos) {
        why = "a '[' without ']'";
        return false;
      }
      std::string num = s.substr(pos + 1, end - pos - 1);
      size_t at = 0;
      auto r = engine::num::from_chars(num.data(), num.data() + num.size(), at);
      if (r.ec != std::errc() || r.ptr != num.data() + num.size()) {
        why = "the index '" + num + "' is not a whole number";
        return false;
      }
      steps.push_back({true, "", at});
      pos = end + 1;
    } else {
      why = "unexpected '" + std::string(1, s[pos]) + "'";
      return false;
    }
  }
  return true;
}

// A pseudo-field of a scene object or of a widget reference.
bool object_field(engine::Object* o, const std::string& name, Value& out) {
  if (!o) return false;
  if (name == "active") {
    out = Value::of_bool(o->activeSelf());
    return true;
  }
  if (name == "name") {
    out = Value::of_text(o->name());
    return true;
  }
  if (name == "position" || name == "rotation") {
    const engine::Vec3 v = name == "position" ? o->transform.position : o->transform.rotation;
    out = Value::of_list({Value::of_float(v.x), Value::of_float(v.y), Value::of_float(v.z)});
    return true;
  }
  if (name == "text") {
    // The text is looked for in the children too, so a button's label can be read through the
    // button's own object; interactable, fill, value and alpha look at the object itself.
    auto* t = o->get_component_in_children<engine::Text>();
    if (!t) return false;
    out = t->text_is_none ? Value::none() : Value::of_text(t->text);
    return true;
  }
  if (name == "interactable") {
    auto* s = o->get_component<engine::Selectable>();
    if (!s) return false;
    out = Value::of_bool(s->interactable);
    return true;
  }
  if (name == "fill") {
    auto* i = o->get_component<engine::Image>();
    if (!i) return false;
    out = Value::of_float(i->fillAmount());
    return true;
  }
  if (name == "value") {
    if (auto* s = o->get_component<engine::Slider>()) {
      out = Value::of_float(s->value());
      return true;
    }
    return false;
  }
  if (name == "alpha") {
    auto* g = o->get_component<engine::PanelGroup>();
    if (!g) return false;
    out = Value::of_float(g->alpha);
    return true;
  }
  return false;
}

// Writes what object_field reads. When the object lacks the component, the result is false with
// `why` left as it was, and cmd_set turns an empty reason into its unknown-field message; a value
// of the wrong kind should therefore fill `why`.
bool set_object_field(engine::Object* o, const std::string& name, const Value& v,
                      std::string& why) {
  if (!o) return false;
  std::string dummy;
  if (name == "active") {
    bool b = false;
    if (!engine::Conv<bool>::from(v, b, why)) return false;
    o->SetActive(b);
    return true;
  }
  if (name == "name") {
    std::string t;
    if (!engine::Conv<std::string>::from(v, t, why)) return false;
    o->set_name(t);
    return true;
  }
  if (name == "position" || name == "rotation") {
    // parse_arg has no list literal, so a whole position comes from another expression, such as
    // `B:Object.position`. A single coordinate, as in `A:Object.position[1] = 5`, arrives here as
    // the full list that cmd_set has changed at index 1.
    std::vector<float> xyz;
    if (!engine::Conv<std::vector<float>>::from(v, xyz, why) || xyz.size() != 3) {
      why = "expected a list of three numbers";
      return false;
    }
    (name == "position" ? o->transform.position : o->transform.rotation) = {xyz[0], xyz[1], xyz[2]};
    return true;
  }
  if (name == "text") {
    auto* t = o->get_component_in_children<engine::Text>();
    if (!t) return false;
    if (v.is_none())
      t->set_none();
    else if (v.kind == Value::Kind::Text)
      t->set_text(v.text);
    else {
      why = "expected a text";
      return false;
    }
    return true;
  }
  if (name == "interactable") {
    auto* s = o->get_component<engine::Selectable>();
    return s && engine::Conv<bool>::from(v, s->interactable, why);
  }
  if (name == "fill") {
    auto* i = o->get_component<engine::Image>();
    float f = 0;
    if (!i || !engine::Conv<float>::from(v, f, why)) return false;
    i->set_fillAmount(f);
    return true;
  }
  if (name == "value") {
    auto* s = o->get_component<engine::Slider>();
    float f = 0;
    if (!s || !engine::Conv<float>::from(v, f, why)) return false;
    s->set_value(f);
    return true;
  }
  if (name == "alpha") {
    auto* g = o->get_component<engine::PanelGroup>();
    return g && engine::Conv<float>::from(v, g->alpha, why);
  }
  return false;
}
}  // namespace

// Both references are kept, so the session and the stream must outlive the runner. The default
// `step` captures `this`, which ties it to this very object: a copy of the runner would carry a
// step that still points at the first one.
Scenario::Scenario(Session& session, std::ostream& out) : session_(session), out_(out) {
  step = [this](float dt) { session_.frame(dt); };
  stopped = [] { return quit_signal() != 0; };
}

// Returns true because that is run_line's answer for carrying on, so a command can return this
// call directly. The status is only raised from 0 to 1; a 2 set by a fatal error stays.
bool Scenario::fail(const std::string& line, const std::string& why) {
  out_ << "error: " << line << ": " << why << "\n";
  if (status_ < 1) status_ = 1;
  return true;
}

// Resolves the root and all steps but the last `keep` ones.
static bool resolve(Session& session, const std::string& expr, size_t keep, Value& out,
                    const engine::TypeInfo*& static_type, std::vector<Step>& rest,
                    std::string& why) {
  static_type = nullptr;
  std::vector<Step> steps;
  size_t colon = expr.find(':');
  engine::World& w = session.world();
  auto& reg = engine::TypeRegistry::instance();
  if (colon != std::string::npos) {
    std::string obj = expr.substr(0, colon);
    // The search starts after the colon, so a dot in the object's name belongs to the name:
    // `Shop.1:Button.x` splits into the object `Shop.1`, the component Button and the step x.
    size_t end = expr.find_first_of(".[", colon + 1);
    if (end == std::string::npos) end = expr.size();
    std::string comp = expr.substr(colon + 1, end - colon - 1);
    if (!parse_steps(expr, end, steps, why)) return false;
    engine::Object* o = obj.find('/') != std::string::npos ? w.find_path(obj) : w.find_object(obj);
    if (!o) o = w.find_path(obj);
    if (!o) {
      why = "no scene object named '" + obj + "'";
      return false;
    }
    if (comp == "Object") {
      out = engine::object_value(o);
    } else {
      const engine::TypeInfo* t = reg.find(comp);
      if (!t || !t->as_component) {
        why = "unknown component '" + comp + "'";
        return false;
      }
      engine::Component* c = o->get_component(*t);
      if (!c) {
        why = "'" + obj + "' has no " + comp;
        return false;
      }
      out = engine::component_value(c);
    }
  } else {
    size_t end = expr.find_first_of(".[");
    if (end == std::string::npos) end = expr.size();
    std::string root = expr.substr(0, end);
    if (!parse_steps(expr, end, steps, why)) return false;
    const engine::TypeInfo* t = reg.find(root);
    if (!t) {
      why = "unknown class or object '" + root + "'";
      return false;
    }
    // The advert service is taken from the host and must be caught before the component branch
    // below, which searches only the scene.
    if (t == &engine::AdService::static_type()) {
      out = Value::of_ref(session.host().ads.get(), t);  // the host's advert service
      if (out.is_none()) {
        why = "no advert service in this host";
        return false;
      }
    } else if (t->is_static || !t->as_component) {
      // A class that is static or is no component has no instance to look for. The type goes back
      // to the caller instead of a value: cmd_call then calls with a null target, and eval refuses
      // it.
      static_type = t;
      out = Value::none();
    } else {
      engine::Component* found = nullptr;
      // The current Instance goes first. Other classes, and GameManager without an Instance, take
      // the first living component of that type or of one derived from it, in the world's order.
      if (root == "GameManager" && Morvik::GameManager::Instance) {
        found = Morvik::GameManager::Instance.get();
      } else {
        for (engine::Component* c : w.components())
          if (c->alive() && c->type_info().is_a(*t)) {
            found = c;
            break;
          }
      }
      if (!found) {
        why = "no " + root + " in the scene";
        return false;
      }
      out = engine::component_value(found);
    }
  }
  // Guards the unsigned subtraction below, which would wrap around with fewer steps than `keep`.
  // It also ends cmd_set's loop when no outer owner is left to write to.
  if (steps.size() < keep) {
    why = "the expression needs a field or operation";
    return false;
  }
  size_t n = steps.size() - keep;
  for (size_t i = 0; i < n; ++i) {
    const Step& s = steps[i];
    if (static_type) {
      why = "a static class has no fields";
      return false;
    }
    if (s.index) {
      if (out.kind != Value::Kind::List) {
        why = "[" + std::to_string(s.at) + "] of something that is not a list";
        return false;
      }
      if (s.at >= out.list.size()) {
        why = "index " + std::to_string(s.at) + " is past the end of a list of " +
              std::to_string(out.list.size());
        return false;
      }
      // The item is taken into its own value first, since it lives inside out.list and `out` is
      // about to be replaced.
      Value next = out.list[s.at];
      if (!next.owned) next.owned = out.owned;  // an item of a copy keeps the copy alive
      out = std::move(next);
      continue;
    }
    if (out.kind != Value::Kind::Ref || !out.type) {
      why = "." + s.name + " of " + (out.is_none() ? std::string("none") : engine::to_display(out));
      return false;
    }
    // A registered field hides a pseudo-field of the same name. Only when the type has none is the
    // value's scene object asked, and a value without one fails there and falls through to the
    // error.
    if (const engine::FieldInfo* f = out.type->field(s.name)) {
      Value next = f->get(out.ptr);
      if (!next.owned) next.owned = out.owned;  // a field of a copy keeps the copy alive
      out = std::move(next);
      continue;
    }
    Value pseudo;
    if (object_field(engine::value_object(out), s.name, pseudo)) {
      out = std::move(pseudo);
      continue;
    }
    why = "unknown field '" + s.name + "' of " + out.type->name;
    return false;
  }
  // The steps held back keep their order, so rest[0] is the one that applies directly to `out`.
  rest.assign(steps.end() - static_cast<long>(keep), steps.end());
  return true;
}

bool Scenario::eval(const std::string& expr, Value& out, std::string& why) {
  const engine::TypeInfo* st = nullptr;
  std::vector<Step> rest;
  if (!resolve(session_, expr, 0, out, st, rest, why)) return false;
  if (st) {
    why = "'" + expr + "' is a class, not a value";
    return false;
  }
  return true;
}

// The order of the attempts decides the meaning. `5` is an integer; `5.0` leaves characters over
// as an integer and becomes a double. An expression goes before a bare word, so `GameManager`
// gives the component when there is one, while a static class name, which eval refuses, ends as
// plain text. If all fail, the reason reported is the expression's.
bool Scenario::parse_arg(const std::string& text, Value& out, std::string& why) {
  if (text == "true" || text == "false") {
    out = Value::of_bool(text == "true");
    return true;
  }
  if (text == "none") {
    out = Value::none();
    return true;
  }
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    std::string s;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
      // The bound keeps a backslash just before the closing quote as an ordinary character, since
      // there is nothing inside the quotes for it to escape. `"a\"b"` yields a"b, and a backslash
      // with n yields a line break.
      if (text[i] == '\\' && i + 2 < text.size()) {
        char n = text[++i];
        s += n == 'n' ? '\n' : n;
      } else {
        s += text[i];
      }
    }
    out = Value::of_text(s);
    return true;
  }
  {
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+') ++b;
    long long iv = 0;
    auto r = engine::num::from_chars(b, e, iv);
    if (r.ec == std::errc() && r.ptr == e) {
      out = Value::of_int(iv);
      return true;
    }
    double dv = 0;
    auto rd = engine::num::from_chars(b, e, dv);
    if (rd.ec == std::errc() && rd.ptr == e) {
      out = Value::of_double(dv);
      return true;
    }
  }
  std::string inner;
  if (eval(text, out, inner)) return true;
  // A bare word: an enum member by name.
  bool word = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
  if (word && text.find(':') == std::string::npos) {
    out = Value::of_text(text);
    return true;
  }
  why = inner;
  return false;
}

bool Scenario::cmd_print(const std::string& line, const std::string& expr) {
  Value v;
  std::string why;
  if (!eval(expr, v, why)) return fail(line, why);
  out_ << expr << " = " << engine::to_display(v) << "\n";
  return true;
}

bool Scenario::cmd_set(const std::string& line, const std::string& rest) {
  // The first equals sign with a blank on each side divides the line, so a text value may itself
  // contain ` = `, while `X.a=5` is refused.
  size_t eq = rest.find(" = ");
  if (eq == std::string::npos) return fail(line, "set wants EXPR = VALUE");
  std::string expr = trim(rest.substr(0, eq));
  std::string text = trim(rest.substr(eq + 3));
  Value v;
  std::string why;
  if (!parse_arg(text, v, why)) return fail(line, "bad value '" + text + "': " + why);
  // No field of the game holds NaN: the value is refused rather than left to each field's setter.
  if (v.is_number() && std::isnan(v.as_double()))
    return fail(line, "bad value '" + text + "': it is not a number; nothing was set");
  // Sets the last step in its owner. An owner that is a copy (a list, a record returned by value)
  // is then set in its own owner in turn, up to the first that is the live data.
  Value changed = std::move(v);
  // Each pass holds back one step more. For `X.items[2] = 5`, the first pass resolves X.items as a
  // list, puts 5 at index 2 and makes that list the new value; the second resolves X and sets its
  // field items to the whole list. The path is resolved afresh each time, so last[0] is always the
  // step to write in this pass's owner.
  for (size_t keep = 1;; ++keep) {
    Value owner;
    const engine::TypeInfo* st = nullptr;
    std::vector<Step> last;
    if (!resolve(session_, expr, keep, owner, st, last, why)) return fail(line, why);
    const Step& s = last[0];
    if (s.index) {
      if (owner.kind != Value::Kind::List) return fail(line, "only a list can be set by index");
      if (s.at >= owner.list.size()) return fail(line, "index out of range");
      owner.list[s.at] = std::move(changed);
      changed = std::move(owner);
      continue;
    }
    if (owner.kind != Value::Kind::Ref || !owner.type)
      return fail(line, "cannot set a field of none");
    if (const engine::FieldInfo* f = owner.type->field(s.name)) {
      if (!f->set(owner.ptr, changed, why)) return fail(line, s.name + ": " + why);
      // Setting a field of a copy changes only the copy. The write is final when the value owns no
      // copy, belongs to a scene object or has a type with create_asset; otherwise the changed
      // record goes on to the next pass, to be stored in its own holder.
      const bool live = !owner.owned || engine::value_object(owner) || owner.type->create_asset;
      if (live) return true;
      changed = std::move(owner);
      continue;
    }
    if (set_object_field(engine::value_object(owner), s.name, changed, why)) return true;
    return fail(line, why.empty() ? "unknown field '" + s.name + "' of " + owner.type->name : why);
  }
}

std::vector<std::string> Scenario::argument_words(const std::string& text) {
  // An object's name may hold blanks: a word with a ':' takes in the plain words before it when
  // together they name an object (`BusinessModule FRIES:BusinessModule`), the most it can.
  std::vector<std::string> out;
  size_t plain = 0;  // words at the end of `out` that may begin an object's name
  for (std::string w : split_words(text)) {
    const bool quoted = !w.empty() && w.front() == '"';
    if (!quoted && w.find(':') != std::string::npos) {
      // The longest run is tried first. For `5 Top Shop:Button` the candidate `5 Top Shop:Button`
      // names nothing, then `Top Shop:Button` resolves, so two words leave `out` and the result is
      // `5` and `Top Shop:Button`. If no candidate resolves, the word stays alone and parse_arg
      // reports on it.
      for (size_t take = plain; take > 0; --take) {
        std::string joined;
        for (size_t i = out.size() - take; i < out.size(); ++i) joined += out[i] + " ";
        joined += w;
        Value v;
        std::string why;
        if (eval(joined, v, why)) {
          out.resize(out.size() - take);
          w = std::move(joined);
          break;
        }
      }
      plain = 0;
    } else {
      plain = quoted ? 0 : plain + 1;
    }
    out.push_back(std::move(w));
  }
  return out;
}

bool Scenario::cmd_call(const std::string& line, const std::string& rest) {
  // The expression is the first word when that word is a class with its steps
  // (`Calculator.CashToPurchase TIGER:BusinessModule`); otherwise its object name may hold blanks
  // and it ends at the first blank after its ':' (`BusinessModule FRIES:BusinessModule.Save`).
  std::string expr = rest, args_text;
  const size_t first_blank = rest.find_first_of(" \t");
  const std::string first = rest.substr(0, first_blank);
  size_t from = 0;
  // In `BusinessModule FRIES:BusinessModule.Save` the first word has no colon, dot or bracket, so
  // the search for the ending blank starts at the colon and passes over the blank in the name.
  // With no colon at all it starts at 0.
  if (first.find(':') == std::string::npos && first.find_first_of(".[") == std::string::npos) {
    size_t colon = rest.find(':');
    if (colon != std::string::npos) from = colon;
  }
  size_t sp = rest.find_first_of(" \t", from);
  if (sp != std::string::npos) {
    expr = rest.substr(0, sp);
    args_text = rest.substr(sp + 1);
  }
  Value target;
  const engine::TypeInfo* st = nullptr;
  std::vector<Step> last;
  std::string why;
  if (!resolve(session_, expr, 1, target, st, last, why)) return fail(line, why);
  if (last[0].index) return fail(line, "call wants an operation name");
  const engine::TypeInfo* type = st ? st : target.type;
  if (!type) return fail(line, "cannot call an operation of none");
  // This first lookup, by name alone, reports an unknown operation before any argument is
  // evaluated. The overload can be chosen only later, when the number of arguments is known.
  const engine::MethodInfo* m = type->method(last[0].name);
  if (!m) return fail(line, "unknown operation '" + last[0].name + "' of " + type->name);
  std::vector<Value> args;
  for (const auto& w : argument_words(args_text)) {
    Value a;
    if (!parse_arg(w, a, why)) return fail(line, "bad argument '" + w + "': " + why);
    args.push_back(std::move(a));
  }
  m = type->method(last[0].name, args.size());
  if (args.size() != m->arity)
    return fail(line, last[0].name + " takes " + std::to_string(m->arity) + " argument(s), got " +
                          std::to_string(args.size()));
  Value result;
  if (!m->call(st ? nullptr : target.ptr, args, result, why)) return fail(line, why);
  // Operations with no result print nothing; those returning one print it.
  bool returns = !result.is_none() || m->name == "FindObject" || m->name == "FormatEveryThirdPower";
  // A result of none is silent, except from the two operations named in the condition above, for
  // which it is printed.
  if (returns) out_ << expr << " = " << engine::to_display(result) << "\n";
  return true;
}

// The expression may name the button itself or anything on the same object, for example
// `Shop:Object`. A click the button does not accept prints a note and leaves the status alone, so
// a script can click a disabled button without failing.
bool Scenario::cmd_click(const std::string& line, const std::string& expr) {
  Value v;
  std::string why;
  if (!eval(expr, v, why)) return fail(line, why);
  engine::Button* b = dynamic_cast<engine::Button*>(engine::value_component(v));
  if (!b)
    if (engine::Object* o = engine::value_object(v)) b = o->get_component<engine::Button>();
  if (!b) return fail(line, "'" + expr + "' is not a button");
  if (!b->Click()) out_ << "note: not clickable: " << expr << "\n";
  return true;
}

bool Scenario::cmd_store(const std::string& line, const std::string& rest) {
  auto words = split_words(rest);
  engine::KeyValueStore* store = session_.host().store.get();
  if (words.empty() || !store) return fail(line, "store wants print, set or delete");
  auto unquote = [](const std::string& k) {
    return k.size() >= 2 && k.front() == '"' && k.back() == '"' ? k.substr(1, k.size() - 2) : k;
  };
  if (words[0] == "print" && words.size() == 2) {
    std::string key = unquote(words[1]);
    auto t = store->type_of(key);
    out_ << key << " = ";
    if (!t)
      out_ << "none";
    else if (*t == engine::StoreType::Int)
      out_ << "int " << store->get_int(key);
    else if (*t == engine::StoreType::Float)
      out_ << "float " << engine::to_display(Value::of_float(store->get_float(key)));
    else
      out_ << "text " << engine::to_display(Value::of_text(store->get_text(key)));
    out_ << "\n";
    return true;
  }
  if (words[0] == "delete" && words.size() == 2) {
    store->delete_key(unquote(words[1]));
    return true;
  }
  if (words[0] == "set" && words.size() >= 4) {
    std::string key = unquote(words[1]);
    const std::string& type = words[2];
    std::string value = words[3];
    // The words are joined again with one blank each, so a run of blanks survives only inside
    // quotes.
    for (size_t i = 4; i < words.size(); ++i) value += " " + words[i];
    if (type == "int") {
      int32_t x = 0;
      auto r = engine::num::from_chars(value.data(), value.data() + value.size(), x);
      if (r.ec != std::errc() || r.ptr != value.data() + value.size())
        return fail(line, "not an int: " + value);
      store->set_int(key, x);
    } else if (type == "float") {
      float x = 0;
      auto r = engine::num::from_chars(value.data(), value.data() + value.size(), x);
      if (r.ec != std::errc() || r.ptr != value.data() + value.size())
        return fail(line, "not a float: " + value);
      store->set_float(key, x);
    } else if (type == "text") {
      Value v;
      std::string why;
      // A quoted value loses its quotes and escapes, and an expression that gives a text stores
      // that text. Anything else is stored as typed: `5` parses as an integer, not a text, so the
      // characters of `5` are kept.
      if (!parse_arg(value, v, why) || v.kind != Value::Kind::Text) v = Value::of_text(value);
      store->set_text(key, v.text);
    } else {
      return fail(line, "store set wants int, float or text");
    }
    return true;
  }
  return fail(line, "store wants print KEY, set KEY TYPE VALUE or delete KEY");
}

bool Scenario::run_line(const std::string& raw) {
  std::string line = trim(raw);
  if (line.empty() || line[0] == '#') return true;
  if (line_started) line_started();
  // Blank lines and comments have returned by now, so a script of nothing else never settles the
  // game. Settling comes before the clock is read below, because the time limit counts from the
  // settled game.
  if (!settled_) {
    session_.settle();
    settled_ = true;
  }
  size_t sp = line.find_first_of(" \t");
  std::string cmd = line.substr(0, sp);
  std::string rest = sp == std::string::npos ? "" : trim(line.substr(sp + 1));
  const double now = session_.host().clock.time;
  auto past_time_limit = [&](double seconds) { return now + seconds > kMaxGameTime; };
  auto time_limit_reason = [&] {
    return "game time would pass " + whole_text(kMaxGameTime) + " s; it is " +
           engine::to_display(Value::of_double(now)) + " s";
  };
  if (cmd == "frames") {
    auto w = split_words(rest);
    long long n = 0;
    double dt = kFrameTime;
    if (w.empty() || w.size() > 2) return fail(line, "frames wants N [DT]");
    if (!whole_number(w[0], n) || n < 0 || n > kMaxFramesPerLine)
      return fail(line, "the frame count '" + w[0] + "' is not a whole number from 0 to " +
                            std::to_string(kMaxFramesPerLine));
    if (w.size() == 2 && (!finite_number(w[1], dt) || dt < 0 || dt > kMaxFrameTime))
      return fail(line, "the frame time '" + w[1] + "' is not a number of seconds from 0 to " +
                            whole_text(kMaxFrameTime));
    // The product uses the frame time rounded to float, the very value `step` receives, and is
    // checked before the first frame so that a refused line runs none.
    if (past_time_limit(static_cast<double>(n) * static_cast<float>(dt)))
      return fail(line, time_limit_reason());
    for (long long i = 0; i < n && !stopped(); ++i) step(static_cast<float>(dt));
    return true;
  }
  if (cmd == "wait") {
    double s = 0;
    if (!finite_number(rest, s) || s < 0 || s > kMaxWait)
      return fail(line, "wait wants a number of seconds from 0 to " + whole_text(kMaxWait));
    if (past_time_limit(s)) return fail(line, time_limit_reason());
    // Counted in frames, so the wait ends whatever the clock does.
    const double frame = static_cast<float>(kFrameTime);
    // Rounds up to whole frames: 1 s gives 60, and 0.02 s gives 2 because one frame falls short.
    // The 1e-9 taken off keeps a rounding error from adding a frame, and anything up to that size
    // waits for none.
    const long long n = s > 1e-9 ? static_cast<long long>(std::ceil((s - 1e-9) / frame)) : 0;
    for (long long i = 0; i < n && !stopped(); ++i) step(static_cast<float>(kFrameTime));
    return true;
  }
  if (cmd == "print") return cmd_print(line, rest);
  // What a write, a call or a store command changes is seen on the next frame and by the next
  // save, whatever the frame or the save keeps.
  if (cmd == "set" || cmd == "call" || cmd == "store") session_.world().note_edit();
  if (cmd == "set") return cmd_set(line, rest);
  if (cmd == "call") return cmd_call(line, rest);
  if (cmd == "click") return cmd_click(line, rest);
  if (cmd == "store") return cmd_store(line, rest);
  if (cmd == "focus") {
    if (rest == "lost")
      session_.focus(false);
    else if (rest == "gained")
      session_.focus(true);
    else
      return fail(line, "focus wants lost or gained");
    return true;
  }
  if (cmd == "clock") {
    double s = 0;
    const char* b = rest.data();
    const char* e = b + rest.size();
    bool neg = !rest.empty() && rest[0] == '-';
    // The sign is required and stepped over here, then applied again in the call to advance, so
    // `clock 60` is an error while `clock +60` moves an hour's sixtieth forward.
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) ++b;
    auto r = engine::num::from_chars(b, e, s);
    if (rest.empty() || (rest[0] != '+' && rest[0] != '-') || r.ec != std::errc() || r.ptr != e)
      return fail(line, "clock wants +SECONDS or -SECONDS");
    engine::WallClock& wall = session_.host().wall;
    // A move the wall clock turns down is logged and noted, but the status does not change and the
    // run continues.
    if (!wall.advance(neg ? -s : s)) {
      const std::string why =
          "the wall clock stays between years 1 and 9999; it is " + wall.now().to_string();
      session_.host().log.error("WallClock:  -" + why);
      out_ << "note: " << line << ": " << why << "\n";
    }
    return true;
  }
  if (cmd == "restart") {
    if (!rest.empty() && rest != "killed") return fail(line, "restart wants nothing or killed");
    int rc = rest == "killed" ? session_.restart_killed() : session_.restart();
    if (rc != 0) {
      out_ << "error: " << line << ": " << session_.error() << "\n";
      status_ = 2;
      return false;
    }
    // settled_ is still true from the first command, so run_line would not settle the restarted
    // game later; it has to happen here.
    session_.settle();
    return true;
  }
  // The host's commands come last, so they cannot replace a built-in one, and returning false
  // leads to the unknown-command error.
  if (extension && extension(cmd, rest)) return true;
  return fail(line, "unknown command '" + cmd + "'");
}

// `stopped` is asked before getline, so a pending request to quit takes no further line from the
// stream. A data failure is looked for after every line, whatever the line returned, and makes the
// run fatal with status 2. The output is flushed on that path too, before the loop is left.
int Scenario::run(std::istream& in) {
  std::string line;
  // A termination signal ends the run between lines (or breaks off a long one).
  while (!stopped() && std::getline(in, line)) {
    const bool go_on = run_line(line);
    if (const std::string* why = session_.data_failure()) {
      out_ << "error: " << line << ": " << *why << "\n";
      status_ = 2;
      out_.flush();
      break;
    }
    out_.flush();  // a program driving the runner through a pipe reads each answer at once
    if (!go_on) break;
  }
  return status_;
}

}  // namespace app
