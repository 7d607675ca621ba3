// Reflection tables of the engine's own types, and the display text of values.
#include "platform/reflect.h"

#include <charconv>

#include "platform/asset.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/number_chars.h"
#include "platform/object.h"

namespace engine {

namespace {
// Length and first letter rule out most names before a full compare.
bool SameName(std::string_view a, std::string_view b) {
  // The empty test must come before the first letters are read, as an empty view has none.
  return a.size() == b.size() && (a.empty() || a[0] == b[0]) && a == b;
}
}  // namespace

// Searches the type itself before its bases, so a field of a derived type hides a base field of
// the same name. The pointer stays good as long as the type's field list is unchanged.
const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (SameName(f.name, n)) return &f;
  return nullptr;
}

// With several overloads in one type, the one added first is returned.
const MethodInfo* TypeInfo::method(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

// An exact match in a base beats a same-named method of the derived type with another arity. The
// fallback can return a method of a different arity, so a caller must still compare it with its
// argument count.
const MethodInfo* TypeInfo::method(std::string_view n, size_t arity) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& m : t->methods)
      if (m.name == n && m.arity == arity) return &m;
  return method(n);
}

// Compares addresses, which works because each static_type() returns one static table. A copied
// TypeInfo would not match.
bool TypeInfo::is_a(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// Built on first use, so types can be registered from any start-up code, whatever its order.
TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry r;
  return r;
}

// The registry keeps the pointer, so `type` must live as long as the registry does. Adding the
// same table again does nothing; two tables with one name are both kept, and find() returns the
// earlier.
void TypeRegistry::add(const TypeInfo& type) {
  for (auto* t : types_)
    if (t == &type) return;
  types_.push_back(&type);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  for (auto* t : types_)
    if (SameName(t->name, name)) return t;
  return nullptr;
}

Value object_value(Object* o) {
  return o ? Value::of_ref(o, &Object::static_type()) : Value::none();
}
Value component_value(Component* c) {
  // Uses the component's own type_info(), so the Value names the derived type even when `c` is a
  // base pointer. A destroyed component reads as none.
  return c && c->alive() ? Value::of_ref(c, &c->type_info()) : Value::none();
}
// Also takes a component's Value and answers with the object that carries it. Anything else, such
// as a record or a profile, gives null.
Object* value_object(const Value& v) {
  if (v.kind != Value::Kind::Ref || !v.type) return nullptr;
  if (v.type == &Object::static_type()) return static_cast<Object*>(v.ptr);
  if (v.type->as_component) return &v.type->as_component(v.ptr)->object();
  return nullptr;
}
// as_component turns the stored pointer into a Component pointer; types that are not components
// leave it empty and give null.
Component* value_component(const Value& v) {
  if (v.kind != Value::Kind::Ref || !v.type || !v.type->as_component) return nullptr;
  return v.type->as_component(v.ptr);
}

// Items that already have an owner keep it, and the walk still goes on into their lists.
void hold(Value& v, const std::shared_ptr<void>& copy) {
  if (!v.owned) v.owned = copy;
  for (Value& item : v.list) hold(item, copy);
}

namespace {
template <class T>
std::string shortest(T x) {
  // Large enough for any result: the shortest text of a double takes at most 24 characters, as in
  // "-2.2250738585072014e-308", so the error code needs no check.
  char buf[64];
  auto r = num::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

// Escapes quotes, backslashes and line breaks, so a text stays on one line and its end can be told
// from its content.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"')
      out += "\\\"";
    else if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out + "\"";
}
}  // namespace

// Lists and records call this again for their parts. The text is for reading: references come out
// as paths or names.
std::string to_display(const Value& v) {
  switch (v.kind) {
    case Value::Kind::None:
      return "none";
    case Value::Kind::Bool:
      return v.b ? "true" : "false";
    case Value::Kind::Int:
      return std::to_string(v.i);
    case Value::Kind::Float:
      // Shortened as a float: 0.1f shows as "0.1", where the digits of the widened double would be
      // 0.10000000149011612.
      return shortest(v.f);
    case Value::Kind::Double:
      return shortest(v.d);
    case Value::Kind::Text:
      return quoted(v.text);
    case Value::Kind::Enum:
      return v.text;
    case Value::Kind::List: {
      std::string out = "[";
      for (size_t i = 0; i < v.list.size(); ++i) {
        if (i) out += ", ";
        out += to_display(v.list[i]);
      }
      return out + "]";
    }
    case Value::Kind::Ref: {
      // Tried first, so a component shows the path of its object and not its own fields.
      if (Object* o = value_object(v)) return o->path();
      // create_asset marks a profile type, which makes the cast to Asset valid.
      if (v.type && v.type->create_asset) return static_cast<Asset*>(v.ptr)->asset_name;
      std::string out = "{";
      bool first = true;
      // The type's own fields come first, then those of each base.
      for (const TypeInfo* t = v.type; t; t = t->base)
        for (const auto& f : t->fields) {
          Value fv = f.get(v.ptr);
          // Leaving out lists and references keeps the text short and stops records that refer to
          // each other from recursing without end.
          if (fv.kind == Value::Kind::List || fv.kind == Value::Kind::Ref) continue;
          if (!first) out += ", ";
          first = false;
          out += f.name + ": " + to_display(fv);
        }
      return out + "}";
    }
  }
  return "none";
}

const TypeInfo& Vec2::static_type() {
  // The order of the fields matters here and in the records below: load_record fills a short form
  // by position, so [1, 2] sets x, then y.
  static const TypeInfo t =
      TypeBuilder<Vec2>("Vec2").field("x", &Vec2::x).field("y", &Vec2::y).build();
  return t;
}
const TypeInfo& Vec3::static_type() {
  static const TypeInfo t = TypeBuilder<Vec3>("Vec3")
                                .field("x", &Vec3::x)
                                .field("y", &Vec3::y)
                                .field("z", &Vec3::z)
                                .build();
  return t;
}
const TypeInfo& Color::static_type() {
  // The fourth field, a, may be left out of a short form: [1, 0, 0] leaves it as it was.
  static const TypeInfo t = TypeBuilder<Color>("Color")
                                .field("r", &Color::r)
                                .field("g", &Color::g)
                                .field("b", &Color::b)
                                .field("a", &Color::a)
                                .build();
  return t;
}
const TypeInfo& Rect::static_type() {
  static const TypeInfo t = TypeBuilder<Rect>("Rect")
                                .field("x", &Rect::x)
                                .field("y", &Rect::y)
                                .field("w", &Rect::w)
                                .field("h", &Rect::h)
                                .build();
  return t;
}

const TypeInfo& Object::static_type() {
  static const TypeInfo t = [] {
    // Properties go through accessors, so setting "active" runs SetActive with its hooks and does
    // not just flip the flag.
    TypeInfo i = TypeBuilder<Object>("Object")
                     .property<std::string>(
                         "name", [](Object& o) { return o.name(); },
                         [](Object& o, std::string n) { o.set_name(std::move(n)); })
                     .property<bool>(
                         "active", [](Object& o) { return o.activeSelf(); },
                         [](Object& o, bool a) { o.SetActive(a); })
                     .property<std::string>(
                         "tag", [](Object& o) { return o.tag; },
                         [](Object& o, std::string v) { o.tag = std::move(v); })
                     .property<Vec3>(
                         "position", [](Object& o) { return o.transform.position; },
                         [](Object& o, Vec3 v) { o.transform.position = v; })
                     .property<Vec3>(
                         "rotation", [](Object& o) { return o.transform.rotation; },
                         [](Object& o, Vec3 v) { o.transform.rotation = v; })
                     .property<Vec3>(
                         "scale", [](Object& o) { return o.transform.scale; },
                         [](Object& o, Vec3 v) { o.transform.scale = v; })
                     .method("SetActive", &Object::SetActive)
                     .method("WorldPosition", &Object::world_position)
                     .build();
    // TypeBuilder fills in as_component but not as_object, so it is added to the finished table by
    // hand.
    i.as_object = [](void* p) { return static_cast<Object*>(p); };
    return i;
  }();
  return t;
}

// Component types name this table as their base, which is how "enabled" is found on them. It is
// set through set_enabled, not by writing the flag.
const TypeInfo& Component::static_type() {
  static const TypeInfo t = TypeBuilder<Component>("Component")
                                .property<bool>(
                                    "enabled", [](Component& c) { return c.enabled(); },
                                    [](Component& c, bool e) { c.set_enabled(e); })
                                .build();
  return t;
}

}  // namespace engine
